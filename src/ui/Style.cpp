/*
 * Supplies the program's fixed colours, its fonts and small palette helpers. ShellPalette builds a
 * light palette from the panel and edit colours, and ApplyShellPalette installs it for the whole
 * application. The font functions give ordered lists of font families with a style hint and a size
 * in pixels. SetBackground, SetEditBackground and SetTextColor change palette roles on a single
 * widget in place.
 */
#include "ui/Style.h"

#include <QApplication>
#include <QPalette>
#include <QWidget>

namespace sarvello {

QColor ShellPanelColor() { return QColor(235, 228, 215); }
QColor ShellEditColor() { return QColor(251, 244, 231); }

QPalette ShellPalette() {
    const QColor panel = ShellPanelColor();
    const QColor text(Qt::black);
    // Every role of every group is set, so a theme's palette resolves none of them.
    QPalette p(text, panel, panel.lighter(115), panel.darker(160), panel.darker(125), text, Qt::white,
               ShellEditColor(), panel);
    // The active and inactive groups share the same blue highlight, so a selection keeps its
    // colour when the window loses focus.
    const QColor highlight(0, 84, 166);
    for (auto group : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(group, QPalette::Highlight, highlight);
        p.setColor(group, QPalette::HighlightedText, Qt::white);
    }
    // A disabled selection falls back to a darker shade of the panel colour with black text.
    p.setColor(QPalette::Disabled, QPalette::Highlight, panel.darker(125));
    p.setColor(QPalette::Disabled, QPalette::HighlightedText, text);
    // Disabled text still reads (about 4.5:1 on the panel), as the design's grey captions do.
    const QColor disabled(100, 100, 100);
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, disabled);
    // These roles are not among the nine the constructor takes, so they are set here, for all
    // groups at once.
    p.setColor(QPalette::AlternateBase, panel.lighter(104));
    p.setColor(QPalette::ToolTipBase, QColor(255, 255, 225));
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::PlaceholderText, QColor(110, 110, 110));
    p.setColor(QPalette::Link, QColor(0, 0, 192));
    p.setColor(QPalette::LinkVisited, QColor(96, 0, 128));
    return p;
}

void ApplyShellPalette() { QApplication::setPalette(ShellPalette()); }

namespace {
QFont MakeFont(const QStringList& families, QFont::StyleHint hint, int pixelSize, bool bold) {
    // The families are tried in order, and the first one installed is used. The style hint selects
    // a generic font when none of them is installed.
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
    // Without auto-fill the widget would not paint its Window colour and would show its parent's
    // background instead.
    w.setAutoFillBackground(true);
}

void SetEditBackground(QWidget& w) {
    QPalette p = w.palette();
    // Only the Base role is changed, which edit-like widgets paint themselves, so no auto-fill is
    // needed here.
    p.setColor(QPalette::Base, ShellEditColor());
    w.setPalette(p);
}

void SetTextColor(QWidget& w, const QColor& c) {
    QPalette p = w.palette();
    // All three text roles are set because labels draw with WindowText, buttons with ButtonText
    // and edits with Text.
    p.setColor(QPalette::WindowText, c);
    p.setColor(QPalette::ButtonText, c);
    p.setColor(QPalette::Text, c);
    w.setPalette(p);
}

}  // namespace sarvello
