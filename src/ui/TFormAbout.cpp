/*
 * Builds the modal About box at fixed positions. It holds the program picture, the product name
 * drawn twice in bold Arial as a navy title over a silver copy, and an OK button that accepts the
 * dialog. The box grows when it is shown on a 120 dpi screen.
 */
#include "ui/TFormAbout.h"

#include <QPixmap>

#include "ui/ProgramPicture.h"
#include "ui/Style.h"

namespace sarvello {

TFormAbout::TFormAbout(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowCloseButtonHint) {
    setObjectName("FormAbout");
    setWindowTitle("About Sarvello");
    setModal(true);
    setFont(WindowFont());
    SetBackground(*this, ShellPanelColor());
    resize(376, 286);

    ImageAbout.setObjectName("ImageAbout");
    ImageAbout.setPixmap(QPixmap::fromImage(ProgramPicture()));
    ImageAbout.setGeometry(24, 24, 48, 48);

    const QString name = "Sarvello 2.3";
    Lab0.setObjectName("Lab0");
    Lab0.setText(name);
    Lab0.setFont(ArialFont(23, true));
    SetTextColor(Lab0, QColor(192, 192, 192));
    Lab0.adjustSize();
    Lab0.move(97, 35);

    Lab1.setObjectName("Lab1");
    Lab1.setText(name);
    Lab1.setFont(ArialFont(23, true));
    SetTextColor(Lab1, QColor(0, 0, 128));
    Lab1.adjustSize();
    Lab1.move(96, 34);
    // Raising the navy label keeps it over its silver copy, so only the offset edge of the copy
    // shows as a shadow.
    Lab1.raise();

    BtnOK.setObjectName("BtnOK");
    BtnOK.setText("OK");
    BtnOK.setGeometry(150, 236, 75, 25);
    // As the default button, OK also answers the Enter key.
    BtnOK.setDefault(true);
    connect(&BtnOK, &QPushButton::clicked, this, &QDialog::accept);
}

void TFormAbout::showEvent(QShowEvent* event) {
    // At 120 dpi the designed size is too small for the scaled text.
    if (logicalDpiX() == 120) resize(430, 320);
    // The resize happens before the base event, so the dialog appears at its final size.
    QDialog::showEvent(event);
}

}  // namespace sarvello
