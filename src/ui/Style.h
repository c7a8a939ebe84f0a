#pragma once
// Colours and fonts shared by the program's windows.

#include <QColor>
#include <QFont>
#include <QPalette>

class QWidget;

namespace sarvello {

// The window, the panels, the list and the About box.
QColor ShellPanelColor();
// Edit boxes, spin edits and the genre box.
QColor ShellEditColor();

// A light palette of the colours above with dark text. The windows paint
// their own backgrounds, so their text keeps its contrast only when its
// colour is theirs too, not a dark desktop theme's light one.
QPalette ShellPalette();
// Makes ShellPalette the application's, whatever the desktop theme gave.
void ApplyShellPalette();

// The window font: the system's sans at 11 pixels (8 points at 96 dpi).
QFont WindowFont();
QFont SansFont(int pixelSize, bool bold = false);
QFont SerifFont(int pixelSize, bool bold = false);
QFont ArialFont(int pixelSize, bool bold = false);

// Paints the widget's own background in the given colour.
void SetBackground(QWidget& w, const QColor& c);
// Base colour of an edit-like widget.
void SetEditBackground(QWidget& w);
void SetTextColor(QWidget& w, const QColor& c);

}  // namespace sarvello
