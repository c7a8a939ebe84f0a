#pragma once
// The small pictures drawn on cut lines, made once in code (ARGB32; alpha 0 is transparent).

#include <QImage>

namespace sarvello {

const QImage& ImageCheckOn();   // 13 x 13: a tick box with a blue tick
const QImage& ImageCheckOff();  // 13 x 13: the empty tick box
const QImage& ImagePlay();      // 10 x 10: a green triangle pointing right, transparent around it
const QImage& ImageDelete();    // 10 x 10: a red square with a white cross

}  // namespace sarvello
