#pragma once
// The view onto the file's frames: the zoom level and the first frame shown
// (Zoom.h holds its arithmetic).

#include <cstdint>

namespace sarvello {

struct ViewState {
    int16_t ZoomLevel = 1;  // 1..11
    int32_t ViewFirstFrame = 0;
};

}  // namespace sarvello
