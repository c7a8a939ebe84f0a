/*
 * Maps between frames, screen columns and scroll-bar positions for the waveform view. The zoom
 * level indexes ZoomFramesPerPixel after ValidZoomLevel clamps it. The wave area width less one
 * gives the column count. The scroll bar works on a 0 to ScrollBarMax scale in proportion to the
 * frame count. RoundTiesEven and SaturateInt32 keep each double-to-integer and 64-to-32-bit step
 * defined.
 */
#include "core/Zoom.h"

#include <cmath>
#include <limits>

namespace sarvello {

namespace {

// Subtracted in 64 bits, so the result cannot overflow; it is negative when the right edge lies
// left of the left edge.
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
    // Under the default rounding mode nearbyint rounds halves to even: 2.5 gives 2 and 3.5 gives
    // 4.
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

int32_t FramesPerPixel(const State& state) {
    return ZoomFramesPerPixel[static_cast<size_t>(ValidZoomLevel(state.ZoomLevel))];
}

int16_t InitialZoomLevel(uint32_t frameCount, const ViewGeometry& geometry) {
    const int64_t columns = WaveWidth(geometry) - 1;
    // Steps up from MinZoomLevel until the frames fit in the columns at that level or
    // MaxInitialZoomLevel is reached.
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

ScrollBarSettings UpdateScrollBar(const State& state, const ViewGeometry& geometry) {
    const int64_t n = state.FrameCount == 0 ? 1 : static_cast<int64_t>(state.FrameCount);
    const int64_t columns = WaveWidth(geometry) - 1;
    const int64_t fpp = FramesPerPixel(state);

    ScrollBarSettings out;
    int64_t page = 0;
    // The thumb is full only when every frame fits and the view starts at frame 0. Otherwise page
    // = fpp × ScrollBarMax × columns / n: with fpp 2, 500 columns and n 4000 it is ScrollBarMax /
    // 4. A file that fits but is scrolled away from 0 gives more than ScrollBarMax, so
    // PageSizeApplies is false.
    if (n <= fpp * columns && state.ViewFirstFrame == 0) {
        page = ScrollBarMax;  // the thumb fills the track
    } else {
        page = RoundTiesEven(static_cast<double>(fpp * ScrollBarMax * columns) / static_cast<double>(n));
    }
    out.PageSize = SaturateInt32(page);
    out.PageSizeApplies = page >= 0 && page <= ScrollBarMax;

    // Position is ScrollBarMax × ViewFirstFrame / (fpp × n), rounded, then multiplied by fpp and
    // clamped to 0 through ScrollBarMax.
    const int64_t steps =
        RoundTiesEven(static_cast<double>(int64_t{ScrollBarMax} * state.ViewFirstFrame) / static_cast<double>(fpp * n));
    int64_t position = fpp * steps;
    if (position < 0) position = 0;
    if (position > ScrollBarMax) position = ScrollBarMax;
    out.Position = static_cast<int32_t>(position);

    out.SmallChange = static_cast<int32_t>(fpp);
    out.LargeChange = static_cast<int32_t>(10 * fpp);
    return out;
}

int32_t ViewFirstFrameForPosition(const State& state, int32_t position) {
    const int64_t fpp = FramesPerPixel(state);
    // The inverse mapping: FrameCount × position / (fpp × ScrollBarMax), rounded and multiplied by
    // fpp, so the first frame lands on a multiple of fpp.
    const int64_t product = static_cast<int64_t>(state.FrameCount) * position;
    const int64_t steps = RoundTiesEven(static_cast<double>(product) / static_cast<double>(fpp * ScrollBarMax));
    return SaturateInt32(fpp * steps);
}

bool ZoomIn(State& state) {
    // At the finest level nothing changes; ViewFirstFrame is never moved by zooming in.
    if (state.ZoomLevel <= MinZoomLevel) return false;
    state.ZoomLevel = ValidZoomLevel(static_cast<int16_t>(state.ZoomLevel - 1));
    return true;
}

bool ZoomOut(State& state, const ViewGeometry& geometry) {
    const int64_t width = WaveWidth(geometry);
    const auto n = static_cast<int64_t>(state.FrameCount);
    if (state.ZoomLevel >= MaxZoomLevel) return false;
    // Refuses a coarser level once the whole file already fits at the current one: n 1000 at fpp 2
    // needs 500 columns, so a width of 600 returns false.
    if (RoundTiesEven(static_cast<double>(n) / FramesPerPixel(state)) <= width) return false;

    state.ZoomLevel = ValidZoomLevel(static_cast<int16_t>(state.ZoomLevel + 1));
    const int64_t fpp = FramesPerPixel(state);
    // When the frames from ViewFirstFrame on no longer fill the width at the new level, the view
    // is pulled back to n − width × fpp, or to 0 when that is negative.
    if (RoundTiesEven(static_cast<double>(n - state.ViewFirstFrame) / static_cast<double>(fpp)) < width) {
        // Put the file's end at the right edge rather than leave blank columns.
        const int64_t first = n - width * fpp;
        state.ViewFirstFrame = first < 0 ? 0 : SaturateInt32(first);
    }
    return true;
}

bool AutoZoomInNeeded(const State& state, const ViewGeometry& geometry) {
    const double columns = static_cast<double>(WaveWidth(geometry) - 1);
    // True when the file fills less than half the columns at the current level and a finer level
    // exists.
    return static_cast<double>(state.FrameCount) < FramesPerPixel(state) * 0.5 * columns &&
           state.ZoomLevel > MinZoomLevel;
}

int32_t AutoScrollFirstFrame(const State& state) {
    // Places the play frame 32 columns in from the left edge at the current zoom.
    const int64_t first = static_cast<int64_t>(state.PlayFrame) - 32 * int64_t{FramesPerPixel(state)};
    return first < 0 ? 0 : SaturateInt32(first);
}

std::optional<int32_t> AutoScrollPosition(const State& state, const ViewGeometry& geometry) {
    const int64_t fpp = FramesPerPixel(state);
    const int64_t width = WaveWidth(geometry);
    const int64_t d = static_cast<int64_t>(state.PlayFrame) - state.ViewFirstFrame;
    // Scrolls only while the play frame lies between 100 and 90 columns short of the right edge:
    // with fpp 4 and width 800, d must be in [2800, 2840).
    if (!(fpp * (width - 100) <= d && d < fpp * (width - 90))) return std::nullopt;
    // Without frames there is no fraction of the file to scroll to.
    if (state.FrameCount == 0) return std::nullopt;
    const int64_t first = AutoScrollFirstFrame(state);
    // The new first frame as a fraction of the file on the scroll bar's scale, ScrollBarMax ×
    // first / FrameCount.
    const int64_t position =
        RoundTiesEven(static_cast<double>(int64_t{ScrollBarMax} * first) / static_cast<double>(state.FrameCount));
    return SaturateInt32(position);
}

}  // namespace sarvello
