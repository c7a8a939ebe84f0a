#pragma once
// What plays: the desktop program holds it; the status line, the level meter
// and the auto-scroll read it.

#include <cstdint>

namespace sarvello {

struct PlaybackState {
    bool Playing = false;
    int32_t PlayingPart = 0;  // 0: the file from a clicked point
    uint32_t PlayFrame = 0;   // the frame now heard
};

}  // namespace sarvello
