/*
 * Converts between frames and window columns for the waveform and the overview strip, and tests
 * pointer positions against the areas and each cut line's hit zones. The clamp and part functions
 * turn a pointer frame into a drag target, a remembered click or the part to play.
 */
#include "desk/CutLineHits.h"

#include "desk/Zoom.h"

namespace sarvello {

namespace {

bool Between(int64_t v, int64_t lo, int64_t hi) { return lo <= v && v <= hi; }

}  // namespace

int32_t FrameX(const ViewState& view, const ViewGeometry& geometry, int64_t frame) {
    const int64_t offset = frame - view.ViewFirstFrame;
    // Example: ViewFirstFrame 100 at 4 frames per pixel puts frame 110 at 2.5 columns, rounded to
    // 2 past WaveAreaLeft.
    const double columns = static_cast<double>(offset) / static_cast<double>(FramesPerPixel(view));
    return SaturateInt32(int64_t{geometry.WaveAreaLeft} + RoundTiesEven(columns));
}

int32_t CutLineX(const ViewState& view, const PartTable& parts, const ViewGeometry& geometry, int cut) {
    if (cut < 0 || cut >= MaxPartSlots) return geometry.WaveAreaLeft;
    return FrameX(view, geometry, parts.CutFrames[PartTable::Slot(cut)]);
}

int32_t FrameAtX(const ViewState& view, const ViewGeometry& geometry, int32_t x) {
    const int64_t frame =
        int64_t{view.ViewFirstFrame} + int64_t{FramesPerPixel(view)} * (int64_t{x} - geometry.WaveAreaLeft);
    return SaturateInt32(frame);
}

int32_t OverviewX(const ViewGeometry& geometry, int64_t frame) {
    const double columns = static_cast<double>(frame) * geometry.OverviewPixelsPerFrame;
    return SaturateInt32(int64_t{geometry.WaveAreaLeft} + RoundTiesEven(columns));
}

bool InWaveArea(const ViewGeometry& g, int32_t x, int32_t y) {
    return g.WaveAreaLeft < x && x < g.WaveAreaRight && g.WaveAreaTop <= y && y <= g.WaveAreaBottom;
}

bool InOverviewStrip(const ViewGeometry& g, int32_t x, int32_t y) {
    // Thirteen rows, RulerBottom - 14 through RulerBottom - 2, widened so the subtraction cannot
    // overflow.
    return g.WaveAreaLeft < x && x < g.WaveAreaRight && int64_t{g.RulerBottom} - 14 <= y &&
           y <= int64_t{g.RulerBottom} - 2;
}

bool InCutZone(CutZone zone, int32_t lineX, const ViewGeometry& g, int32_t x, int32_t y) {
    const int64_t lx = lineX;
    const int64_t top = g.WaveAreaTop;
    const int64_t bottom = g.WaveAreaBottom;
    // WaveMidY counts from the area's top. Both bands stop 11 rows short of each end, where the
    // delete box and play button begin, sharing only their edge rows; the resize band lies inside
    // the grab band.
    const int64_t mid = top + g.WaveMidY;
    switch (zone) {
        case CutZone::GrabBand:
            return Between(x, lx - 5, lx + 5) && Between(y, top + 11, bottom - 11);
        case CutZone::ResizeBand:
            return Between(x, lx - 3, lx + 3) && Between(y, top + 11, bottom - 11);
        case CutZone::TickBox:
            return Between(x, lx, lx + 10) && Between(y, mid - 5, mid + 5);
        case CutZone::DeleteBox:
            return Between(x, lx - 5, lx + 5) && Between(y, top + 1, top + 11);
        case CutZone::PlayButton:
            return Between(x, lx, lx + 10) && Between(y, bottom - 11, bottom - 1);
    }
    return false;
}

int32_t ClampDragFrame(int32_t frame, uint32_t frameCount) {
    // The limit is an unsigned difference: below 10 frames it wraps and never bites.
    if (frame >= 0 && frameCount >= 10 && static_cast<uint32_t>(frame) >= frameCount - 10) {
        // Example: with 1000 frames, a drag to 995 stops at 990.
        return static_cast<int32_t>(frameCount - 10);
    }
    return frame;
}

int32_t ClampClickFrame(int32_t frame, uint32_t frameCount) {
    if (frame >= 0 && static_cast<uint32_t>(frame) > frameCount) {
        // frameCount itself is allowed; a count past the int32 range saturates.
        return SaturateInt32(int64_t{frameCount});
    }
    return frame;
}

int32_t PartAtClick(const PartTable& parts, int32_t frame) {
    int32_t part = 0;
    const int n = parts.Count();
    for (int i = 1; i <= n; ++i) {
        // The last match wins, and a part's final five frames fall outside it: with part 2 from
        // 1000 to 2000, frame 1996 does not pick it.
        if (parts.First(i) <= frame && int64_t{frame} < int64_t{parts.Last(i)} - 5) {
            part = i;
        }
    }
    return part;
}

}  // namespace sarvello
