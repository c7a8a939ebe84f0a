#pragma once
#include <cstdint>
namespace sarvello {
struct ViewGeometry {
    int32_t WaveAreaLeft = 0, WaveAreaRight = 0, MeterAreaLeft = 0, MeterAreaRight = 0;
    int32_t WaveAreaTop = 0, WaveAreaBottom = 0, RulerBottom = 0, MeterAreaBottom = 0;
    int32_t WaveMidY = 0, WaveQuarterY = 0, WaveThreeQuarterY = 0;
    double OverviewPixelsPerFrame = 1.0, WaveYScale = 0.0, MeterYScale = 0.0;
};
// The geometry values of the layout from the client width, the scroll bar's top,
// the control panel's top, the channel count and the frame count.
ViewGeometry ComputeViewGeometry(int32_t clientWidth, int32_t scrollBarTop, int32_t panelControlTop,
                                 int32_t channels, uint32_t frameCount);
}
