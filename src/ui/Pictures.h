#pragma once
// The small pictures of the main window (button glyphs and the backgrounds of
// the status text and the time display), drawn rather than loaded.

#include <QIcon>
#include <QPixmap>

namespace sarvello {

QIcon PlayGlyph();
QIcon StopGlyph();
QIcon SplitGlyph();
QIcon ClearGlyph();
QIcon PrepareGlyph();
// A recessed display plate of the given logical size, drawn at the device
// pixel ratio of the screen it is for.
QPixmap DisplayPlate(int width, int height, double ratio = 1.0);

}  // namespace sarvello
