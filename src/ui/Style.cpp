#include "ui/Style.h"

#include <QPalette>
#include <QWidget>

namespace sarvello {

QColor ShellPanelColor() { return QColor(235, 228, 215); }
QColor ShellEditColor() { return QColor(251, 244, 231); }

namespace {
QFont MakeFont(const QStringList& families, QFont::StyleHint hint, int pixelSize, bool bold) {
    QFont f;
    f.setFamilies(families);
    f.setStyleHint(hint);
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    return f;
}
}  // namespace

QFont SansFont(int pixelSize, bool bold) {
    return MakeFont({"Microsoft Sans Serif", "Nimbus Sans", "Liberation Sans", "DejaVu Sans"},
                    QFont::SansSerif, pixelSize, bold);
}

QFont SerifFont(int pixelSize, bool bold) {
    return MakeFont({"Times New Roman", "Nimbus Roman", "Liberation Serif", "DejaVu Serif"},
                    QFont::Serif, pixelSize, bold);
}

QFont ArialFont(int pixelSize, bool bold) {
    return MakeFont({"Arial", "Nimbus Sans", "Liberation Sans", "DejaVu Sans"}, QFont::SansSerif,
                    pixelSize, bold);
}

QFont WindowFont() { return SansFont(11); }

void SetBackground(QWidget& w, const QColor& c) {
    QPalette p = w.palette();
    p.setColor(QPalette::Window, c);
    w.setPalette(p);
    w.setAutoFillBackground(true);
}

void SetEditBackground(QWidget& w) {
    QPalette p = w.palette();
    p.setColor(QPalette::Base, ShellEditColor());
    w.setPalette(p);
}

void SetTextColor(QWidget& w, const QColor& c) {
    QPalette p = w.palette();
    p.setColor(QPalette::WindowText, c);
    p.setColor(QPalette::ButtonText, c);
    p.setColor(QPalette::Text, c);
    w.setPalette(p);
}

}  // namespace sarvello
