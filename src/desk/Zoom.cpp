/*
 * Maps the view's zoom level and first frame to and from the scroll bar, picks a new file's zoom
 * level and moves the view on zoom and during playback. Frames per pixel always come from
 * ZoomFramesPerPixel through ValidZoomLevel, and columns from the waveform area's width. ZoomIn
 * and ZoomOut are the only writers of the level; ZoomInAround and ZoomOutAround call them and then
 * place the first frame.
 */
#include "desk/Zoom.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace sarvello {

namespace {

int64_t WaveWidth(const ViewGeometry& g) {
    return static_cast<int64_t>(g.WaveAreaRight) - g.WaveAreaLeft;
}

}  // namespace

int64_t RoundTiesEven(double value) {
    if (std::isnan(value)) return 0;
    // Doubles at or beyond 2^63 do not fit; saturate instead of invoking undefined behaviour.
    constexpr double limit = 9223372036854775808.0;
    if (value >= limit) return std::numeric_limits<int64_t>::max();
    if (value < -limit) return std::numeric_limits<int64_t>::min();
    // std::nearbyint rounds in the current rounding mode, ties to even under the default one: 2.5
    // gives 2, 3.5 gives 4.
    return static_cast<int64_t>(std::nearbyint(value));
}

int32_t SaturateInt32(int64_t value) {
    if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

int16_t ValidZoomLevel(int16_t level) {
    if (level < MinZoomLevel) return MinZoomLevel;
    if (level > MaxZoomLevel) return MaxZoomLevel;
    return level;
}

int32_t FramesPerPixel(const ViewState& view) {
    return ZoomFramesPerPixel[static_cast<size_t>(ValidZoomLevel(view.ZoomLevel))];
}

int16_t InitialZoomLevel(uint32_t frameCount, const ViewGeometry& geometry) {
    // With 739 columns and 10000 frames, level 4 holds 8 * 739 = 5912 frames, too few, and level 5
    // holds 11824, so the loop stops at 5.
    const int64_t columns = WaveWidth(geometry) - 1;
    int16_t level = MinZoomLevel;
    for (;;) {
        // The product is a 32-bit signed value: a window narrower than its margins
        // makes it negative, which counts as too few columns.
        const int64_t fpp = ZoomFramesPerPixel[static_cast<size_t>(level)];
        const auto product = static_cast<int32_t>(fpp * columns);
        if (!(static_cast<int64_t>(frameCount) > static_cast<int64_t>(product) && level < MaxInitialZoomLevel))
            break;
        ++level;
    }
    return level;
}

ScrollBarSettings UpdateScrollBar(const ViewState& view, uint32_t frameCount, const ViewGeometry& geometry) {
    // An empty file counts as one frame, so the divisions below never divide by zero.
    const int64_t n = frameCount == 0 ? 1 : static_cast<int64_t>(frameCount);
    const int64_t columns = WaveWidth(geometry) - 1;
    const int64_t fpp = FramesPerPixel(view);

    ScrollBarSettings out;
    int64_t page = 0;
    if (n <= fpp * columns && view.ViewFirstFrame == 0) {
        page = ScrollBarMax;  // the thumb fills the track
    } else {
        // With 739 columns, 16 frames per pixel and 100000 frames: 16 * 10000 * 739 / 100000 =
        // 1182.4, so the page is 1182.
        page = RoundTiesEven(static_cast<double>(fpp * ScrollBarMax * columns) / static_cast<double>(n));
    }
    out.PageSize = SaturateInt32(page);
    // A file shorter than the window, viewed from a later frame, gives a page above ScrollBarMax.
    out.PageSizeApplies = page >= 0 && page <= ScrollBarMax;

    // The position is ScrollBarMax * first / n rounded to a multiple of fpp: first 50000 of 100000
    // at fpp 16 gives 312.5, which ties to 312, so the position is 4992.
    const int64_t steps =
        RoundTiesEven(static_cast<double>(int64_t{ScrollBarMax} * view.ViewFirstFrame) / static_cast<double>(fpp * n));
    int64_t position = fpp * steps;
    if (position < 0) position = 0;
    if (position > ScrollBarMax) position = ScrollBarMax;
    out.Position = static_cast<int32_t>(position);

    out.SmallChange = static_cast<int32_t>(fpp);
    out.LargeChange = static_cast<int32_t>(10 * fpp);
    return out;
}

int32_t ViewFirstFrameForPosition(const ViewState& view, uint32_t frameCount, int32_t position) {
    const int64_t fpp = FramesPerPixel(view);
    const int64_t product = static_cast<int64_t>(frameCount) * position;
    // With 100000 frames, fpp 16 and position 4992: 499200000 / 160000 = 3120 steps, so the first
    // frame is 49920.
    const int64_t steps = RoundTiesEven(static_cast<double>(product) / static_cast<double>(fpp * ScrollBarMax));
    return SaturateInt32(fpp * steps);
}

bool ZoomIn(ViewState& view) {
    if (view.ZoomLevel <= MinZoomLevel) return false;
    view.ZoomLevel = ValidZoomLevel(static_cast<int16_t>(view.ZoomLevel - 1));
    return true;
}

bool ZoomOut(ViewState& view, uint32_t frameCount, const ViewGeometry& geometry) {
    const int64_t width = WaveWidth(geometry);
    const auto n = static_cast<int64_t>(frameCount);
    if (view.ZoomLevel >= MaxZoomLevel) return false;
    if (RoundTiesEven(static_cast<double>(n) / FramesPerPixel(view)) <= width) return false;

    view.ZoomLevel = ValidZoomLevel(static_cast<int16_t>(view.ZoomLevel + 1));
    const int64_t fpp = FramesPerPixel(view);
    // With 100000 frames, width 740 and first 60000, zooming from 32 to 64 frames per pixel leaves
    // 40000 / 64 = 625 columns, fewer than 740, so first becomes 100000 - 47360 = 52640.
    if (RoundTiesEven(static_cast<double>(n - view.ViewFirstFrame) / static_cast<double>(fpp)) < width) {
        // Put the file's end at the right edge rather than leave blank columns.
        const int64_t first = n - width * fpp;
        view.ViewFirstFrame = first < 0 ? 0 : SaturateInt32(first);
    }
    return true;
}

int32_t LastViewFirstFrame(const ViewState& view, uint32_t frameCount, const ViewGeometry& geometry) {
    const int64_t fpp = FramesPerPixel(view);
    const int64_t columns = std::max<int64_t>(1, WaveWidth(geometry));
    // Division truncates: 100000 frames, 740 columns and fpp 64 give (100000 - 47296) / 64 = 823,
    // times 64 = 52672.
    const int64_t last = (int64_t{frameCount} - (columns - 1) * fpp) / fpp * fpp;
    return SaturateInt32(std::max<int64_t>(0, last));
}

namespace {

bool ZoomAround(ViewState& view, uint32_t frameCount, const ViewGeometry& geometry, int32_t column, bool in) {
    const int64_t columns = std::max<int64_t>(1, WaveWidth(geometry));
    const int64_t at = std::clamp<int64_t>(column, 0, columns - 1);
    const int64_t anchor = int64_t{view.ViewFirstFrame} + at * FramesPerPixel(view);
    if (!(in ? ZoomIn(view) : ZoomOut(view, frameCount, geometry))) return false;
    const int64_t fpp = FramesPerPixel(view);
    // Rounded down to a column boundary, the anchor still falls in its column.
    const int64_t first = std::clamp<int64_t>(anchor - at * fpp, 0, LastViewFirstFrame(view, frameCount, geometry));
    view.ViewFirstFrame = SaturateInt32(first / fpp * fpp);
    return true;
}

}  // namespace

bool ZoomInAround(ViewState& view, uint32_t frameCount, const ViewGeometry& geometry, int32_t column) {
    return ZoomAround(view, frameCount, geometry, column, true);
}

bool ZoomOutAround(ViewState& view, uint32_t frameCount, const ViewGeometry& geometry, int32_t column) {
    return ZoomAround(view, frameCount, geometry, column, false);
}

bool AutoZoomInNeeded(const ViewState& view, uint32_t frameCount, const ViewGeometry& geometry) {
    const double columns = static_cast<double>(WaveWidth(geometry) - 1);
    // With 739 columns at 16 frames per pixel, fewer than 5912 frames qualify.
    return static_cast<double>(frameCount) < FramesPerPixel(view) * 0.5 * columns && view.ZoomLevel > MinZoomLevel;
}

int32_t AutoScrollFirstFrame(const ViewState& view, uint32_t playFrame) {
    // At 16 frames per pixel the view starts 512 frames before the play frame, clamped to 0.
    const int64_t first = static_cast<int64_t>(playFrame) - 32 * int64_t{FramesPerPixel(view)};
    return first < 0 ? 0 : SaturateInt32(first);
}

std::optional<int32_t> AutoScrollPosition(const ViewState& view, uint32_t frameCount, uint32_t playFrame,
                                          const ViewGeometry& geometry) {
    const int64_t fpp = FramesPerPixel(view);
    const int64_t width = WaveWidth(geometry);
    const int64_t d = static_cast<int64_t>(playFrame) - view.ViewFirstFrame;
    // With 740 columns at 16 frames per pixel, only a play frame 10240 to 10399 frames past the
    // first frame qualifies.
    if (!(fpp * (width - 100) <= d && d < fpp * (width - 90))) return std::nullopt;
    // Without frames there is no fraction of the file to scroll to.
    if (frameCount == 0) return std::nullopt;
    const int64_t first = AutoScrollFirstFrame(view, playFrame);
    const int64_t position =
        RoundTiesEven(static_cast<double>(int64_t{ScrollBarMax} * first) / static_cast<double>(frameCount));
    return SaturateInt32(position);
}

}  // namespace sarvello
