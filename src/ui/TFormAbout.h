#pragma once
// The About box: the program picture and the product name with its version.

#include <QDialog>
#include <QLabel>
#include <QPushButton>

namespace sarvello {

class TFormAbout : public QDialog {
    Q_OBJECT
public:
    explicit TFormAbout(QWidget* owner);

    QLabel ImageAbout{this};
    QLabel Lab0{this};  // silver shadow, one pixel right and down
    QLabel Lab1{this};
    QPushButton BtnOK{this};

protected:
    void showEvent(QShowEvent* event) override;
};

}  // namespace sarvello
