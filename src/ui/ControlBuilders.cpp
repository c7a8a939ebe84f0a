/*
 * Gives the main window's controls an object name and a geometry, and sets the look of panels,
 * speed buttons, spin edits and edit boxes.
 */
#include "ui/ControlBuilders.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QToolButton>

#include "ui/Style.h"

namespace sarvello {

const LayoutInput& Design() {
    // Built once, on the first call, from DesignLayoutInput(0, 0), and shared by every later call.
    static const LayoutInput design = DesignLayoutInput(0, 0);
    return design;
}

void Apply(QWidget& w, const LayoutRect& r) { w.setGeometry(r.Left, r.Top, r.Width, r.Height); }

void Place(QWidget& w, const char* name, int left, int top, int width, int height) {
    w.setObjectName(name);
    w.setGeometry(left, top, width, height);
}

void PlaceLabel(QLabel& l, const char* name, const QString& text, int left, int top) {
    l.setObjectName(name);
    l.setText(text);
    // The size comes from the text in the label's current font, so a font set afterwards leaves it
    // sized for the old one.
    l.adjustSize();
    l.move(left, top);
}

void MakeSpeedButton(QToolButton& b, const char* name, const QString& caption, const QString& hint, int left,
                     int top, int width, int height) {
    Place(b, name, left, top, width, height);
    b.setText(caption);
    b.setToolTip(hint);
    b.setAutoRaise(false);
    b.setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
}

void MakeSpeedButton(QToolButton& b, const char* name, const QString& caption, const QString& hint,
                     const LayoutRect& r) {
    MakeSpeedButton(b, name, caption, hint, r.Left, r.Top, r.Width, r.Height);
}

void MakePanel(QFrame& f, const char* name, const LayoutRect& r) {
    f.setObjectName(name);
    Apply(f, r);
    f.setFrameStyle(QFrame::Panel | QFrame::Sunken);
    f.setLineWidth(1);
    SetBackground(f, ShellPanelColor());
}

void MakeSpinEdit(QSpinBox& s, const char* name, int min, int max, int step, int value, int left, int top,
                  int width) {
    // Spin edits and edit boxes share a fixed height of 21.
    Place(s, name, left, top, width, 21);
    s.setRange(min, max);
    s.setSingleStep(step);
    s.setValue(value);
    // A read-only inner edit leaves the arrows as the only way to change the value; if no inner
    // edit is found, typing stays possible.
    if (QLineEdit* edit = s.findChild<QLineEdit*>()) edit->setReadOnly(true);
    SetEditBackground(s);
}

void MakeEdit(QLineEdit& e, const char* name, int left, int top, int width) {
    Place(e, name, left, top, width, 21);
    SetEditBackground(e);
}

}  // namespace sarvello
