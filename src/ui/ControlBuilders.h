#pragma once
// How the main window's controls are made: a name and a place at the design
// position, the look of a panel, a speed button, a spin edit and an edit box.

#include <QString>

#include "desk/WindowLayout.h"

class QFrame;
class QLabel;
class QLineEdit;
class QSpinBox;
class QToolButton;
class QWidget;

namespace sarvello {

// The controls' design positions, the same the layout tests start from; the
// window's layout then fits them to the window.
const LayoutInput& Design();

void Apply(QWidget& w, const LayoutRect& r);
void Place(QWidget& w, const char* name, int left, int top, int width, int height);
// A label sized to its text in the font it has now.
void PlaceLabel(QLabel& l, const char* name, const QString& text, int left, int top);
void MakeSpeedButton(QToolButton& b, const char* name, const QString& caption, const QString& hint, int left,
                     int top, int width, int height);
void MakeSpeedButton(QToolButton& b, const char* name, const QString& caption, const QString& hint,
                     const LayoutRect& r);
// A sunken frame in the panel colour.
void MakePanel(QFrame& f, const char* name, const LayoutRect& r);
// A spin edit whose value changes only through its arrows.
void MakeSpinEdit(QSpinBox& s, const char* name, int min, int max, int step, int value, int left, int top,
                  int width);
void MakeEdit(QLineEdit& e, const char* name, int left, int top, int width);

}  // namespace sarvello
