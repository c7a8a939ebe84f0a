#pragma once
// The program's picture (About box and window icon), drawn rather than loaded.

#include <QImage>

namespace sarvello {

// A 48 x 48 picture: a waveform on a dark tile, split by a cut line.
QImage ProgramPicture();

}  // namespace sarvello
