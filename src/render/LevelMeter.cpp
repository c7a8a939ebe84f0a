#include "render/LevelMeter.h"

#include <algorithm>

#include "desk/Zoom.h"

namespace sarvello {

namespace {

QRgb Shade(int r, int g, int b) { return qRgb(std::clamp(r, 0, 255), std::clamp(g, 0, 255), std::clamp(b, 0, 255)); }

constexpr QRgb Light = 0xff8c8c8cu;  // (140, 140, 140)
constexpr QRgb Dark = 0xff554e41u;   // (85, 78, 65)

// Bar height in pixels of the frame's largest sample; 0 when the table has no such entry.
int32_t BarHeight(const std::vector<int16_t>& peaks, uint32_t frame, double scale) {
    if (frame >= peaks.size()) return 0;
    return ClampCoordinate(RoundTiesEven(peaks[frame] * scale));
}

}  // namespace

void DrawLevelMeter(Canvas& bitmap, const PeakTable& peaks, const PlaybackState& playback, const ViewGeometry& geometry,
                    int32_t windowOuterHeight) {
    const int32_t w = bitmap.Width();
    const int32_t h = bitmap.Height();
    const int32_t half = w / 2;
    const int32_t quarter = w / 4;

    // Each half darkens from its outer columns toward its centre; this also covers the
    // previous bars. Columns 0 and half keep what they had.
    for (int32_t c = 1; c <= quarter; ++c) {
        bitmap.SetPenColor(Shade(185 - 10 * c, 178 - 10 * c, 165 - 10 * c));
        for (const int32_t x : {c, half - c, half + c, w - c}) bitmap.Line(x, 0, x, h);
    }

    // Scale marks at every tenth of the height: a dark line between two light ones.
    const int64_t meterHeight = int64_t{geometry.MeterAreaBottom} - geometry.WaveAreaTop;
    for (int64_t i = 0; i <= 10; ++i) {
        const int32_t y = ClampCoordinate(meterHeight * i / 10);
        bitmap.SetPenColor(Light);
        bitmap.Line(3, y - 1, w - 3, y - 1);
        bitmap.Line(3, y + 1, w - 3, y + 1);
        bitmap.SetPenColor(Dark);
        bitmap.Line(3, y, w - 3, y);
    }

    bitmap.SetPenColor(Dark);
    bitmap.Line(half, 2, half, h - 2);
    bitmap.SetPenColor(Light);
    bitmap.Line(half + 1, 2, half + 1, h - 2);
    bitmap.Line(half - 1, 2, half - 1, h - 2);

    if (playback.Playing) {
        const int32_t left = BarHeight(peaks.PeakMaxLeft, playback.PlayFrame, geometry.MeterYScale);
        const int32_t right = BarHeight(peaks.PeakMaxRight, playback.PlayFrame, geometry.MeterYScale);
        // Brightest in the two middle columns of each bar, darkest at its edges.
        for (int32_t k = 1; k <= 6; ++k) {
            bitmap.SetPenColor(Shade(165 + 15 * k, 158 + 15 * k, 145 + 15 * k));
            bitmap.Line(k + 2, h, k + 2, h - left);
            bitmap.Line(15 - k, h, 15 - k, h - left);
            bitmap.Line(k + 21, h, k + 21, h - right);
            bitmap.Line(34 - k, h, 34 - k, h - right);
        }
    }

    const int32_t n = windowOuterHeight >= TallWindowHeight ? 99 : 49;
    bitmap.SetPenColor(Dark);
    for (int32_t k = 1; k <= n; ++k) {
        const auto y = static_cast<int32_t>(int64_t{h} * k / (n + 1));
        bitmap.Line(4, y, half - 4, y);
        bitmap.Line(half + 4, y, w - 4, y);
    }
}

}  // namespace sarvello
