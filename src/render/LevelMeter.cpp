#include "render/LevelMeter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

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

// The shading step c (1 to quarter) of column x: the largest c whose lines at
// c, half - c, half + c and w - c cover it, as the later line wins; 0 for a
// column no line covers (0 and half).
int32_t ShadingStep(int64_t x, int32_t w) {
    const int64_t half = w / 2, quarter = w / 4;
    int64_t step = 0;
    for (const int64_t c : {x, half - x, x - half, int64_t{w} - x})
        if (c >= 1 && c <= quarter) step = std::max(step, c);
    return static_cast<int32_t>(step);
}

// The columns a line from a to b covers, leaving out b, as [from, to).
struct Span {
    double from, to;
};
Span Between(int32_t a, int32_t b) {
    if (a <= b) return {static_cast<double>(a), static_cast<double>(b)};
    return {static_cast<double>(b) + 1, static_cast<double>(a) + 1};
}

// A horizontal line one logical pixel tall whose top is at logical y, which
// may fall inside a pixel: on a screen of more pixels it starts at the device
// row where y falls rather than at the top of a whole logical pixel.
void Row(Canvas& bitmap, Span columns, double y, QRgb color) {
    bitmap.FillDevice(bitmap.ToDevice(columns.from), bitmap.ToDevice(y), bitmap.ToDevice(columns.to),
                      bitmap.ToDevice(y + 1), color);
}

}  // namespace

void DrawLevelMeter(Canvas& bitmap, const PeakTable& peaks, const PlaybackState& playback, const ViewGeometry& geometry,
                    int32_t windowOuterHeight) {
    const int32_t w = bitmap.Width();
    const int32_t h = bitmap.Height();
    const int32_t half = w / 2;
    const double ratio = bitmap.Ratio();

    // Each half darkens from its outer columns toward its centre; this also covers the
    // previous bars. Columns 0 and half keep what they had. Each device column takes
    // the shade at its own place, between those of the two nearest logical columns,
    // so the steps are as fine as the screen; at 1x a column is its own shade.
    const int64_t deviceWidth = bitmap.ToDevice(w), deviceHeight = bitmap.ToDevice(h);
    for (int64_t d = 0; d < deviceWidth; ++d) {
        const double u = (static_cast<double>(d) + 0.5) / ratio;
        const auto x = static_cast<int64_t>(std::floor(u));
        const int32_t own = ShadingStep(x, w);
        if (own == 0) continue;
        const double offset = u - (static_cast<double>(x) + 0.5);
        const int32_t next = ShadingStep(offset < 0 ? x - 1 : x + 1, w);
        const double c = next == 0 ? own : own + std::abs(offset) * (next - own);
        const auto shade = [c](int at0) { return static_cast<int>(std::lround(at0 - 10.0 * c)); };
        bitmap.FillDevice(d, 0, d + 1, deviceHeight, Shade(shade(185), shade(178), shade(165)));
    }

    // Scale marks at every tenth of the height, at their exact place: a dark line
    // between two light ones.
    const int64_t meterHeight = int64_t{geometry.MeterAreaBottom} - geometry.WaveAreaTop;
    const Span marks = Between(3, w - 3);
    for (int64_t i = 0; i <= 10; ++i) {
        const double y = static_cast<double>(meterHeight * i) / 10.0;
        Row(bitmap, marks, y - 1, Light);
        Row(bitmap, marks, y + 1, Light);
        Row(bitmap, marks, y, Dark);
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

    // Segment lines, evenly spaced at the device's resolution.
    const int32_t n = windowOuterHeight >= TallWindowHeight ? 99 : 49;
    const Span leftSegments = Between(4, half - 4), rightSegments = Between(half + 4, w - 4);
    for (int32_t k = 1; k <= n; ++k) {
        const double y = static_cast<double>(int64_t{h} * k) / (n + 1);
        Row(bitmap, leftSegments, y, Dark);
        Row(bitmap, rightSegments, y, Dark);
    }
}

}  // namespace sarvello
