#include "desk/ViewGeometry.h"

namespace sarvello {

ViewGeometry ComputeViewGeometry(int32_t clientWidth, int32_t scrollBarTop, int32_t panelControlTop,
                                 int32_t channels, uint32_t frameCount) {
    ViewGeometry g;
    g.WaveAreaLeft = 20;
    g.WaveAreaRight = clientWidth - 40;
    g.MeterAreaLeft = clientWidth - 38;
    g.MeterAreaRight = clientWidth - 2;
    g.WaveAreaTop = 0;
    g.WaveAreaBottom = scrollBarTop - 32;
    g.RulerBottom = scrollBarTop - 1;
    g.MeterAreaBottom = panelControlTop - 1;

    // C++ integer division truncates toward zero, which is what a negative
    // height (a window squeezed below its minimum) must give.
    const int32_t h = g.WaveAreaBottom - g.WaveAreaTop;
    g.WaveMidY = h / 2;
    g.WaveQuarterY = h / 4;
    g.WaveThreeQuarterY = (3 * h) / 4;

    g.MeterYScale = static_cast<double>(g.MeterAreaBottom - g.WaveAreaTop - 2) / 32767.0;
    g.WaveYScale = static_cast<double>(h) / (channels < 2 ? 65534.0 : 131068.0);
    g.OverviewPixelsPerFrame =
        frameCount == 0 ? 1.0
                        : static_cast<double>(g.WaveAreaRight - g.WaveAreaLeft - 1) /
                              static_cast<double>(frameCount);
    return g;
}

}  // namespace sarvello
