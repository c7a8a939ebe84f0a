#pragma once
// The small pictures drawn on cut lines, made in code (ARGB32; alpha 0 is transparent).
//
// Each picture is a design in logical pixels, drawn at a device pixel ratio:
// at 1 it is the plain bitmap of the size named, at r it has r times as many
// pixels each way (rounded up) and devicePixelRatio r, so its slanted edges
// are as fine as the screen's text rather than doubled pixels. A ratio below
// 1 or not finite counts as 1, one above 8 as 8, as the canvas takes it.

#include <QImage>

namespace sarvello {

QImage ImageCheckOn(double ratio = 1.0);   // 13 x 13: a tick box with a blue tick
QImage ImageCheckOff(double ratio = 1.0);  // 13 x 13: the empty tick box
QImage ImagePlay(double ratio = 1.0);      // 10 x 10: a green triangle pointing right, transparent around it
QImage ImageDelete(double ratio = 1.0);    // 10 x 10: a red square with a white cross

}  // namespace sarvello
