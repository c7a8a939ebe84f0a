#pragma once
// What plays and from where: the desktop's editor holds it; the status line,
// the level meter and the auto-scroll read it.

#include <cstdint>

namespace sarvello {

struct PlaybackState {
    bool Playing = false;
    int32_t PlayingPart = 0;  // 0: the file from a clicked point
    uint32_t PlayFrame = 0;   // the frame now heard
};

// Where playback starts and runs, and how fast.
struct PlayPosition {
    int64_t StartBytePos = 0;
    int64_t PlayBytePos = 0;  // what the engine plays now
    double PlayFrequency = 0.0;
    double RateStep = 0.0;   // Hz per step of the rate bar
    int32_t ClickFrame = 0;  // where a click on the waveform plays from
};

}  // namespace sarvello
