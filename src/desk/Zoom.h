#pragma once
// The view onto the file's frames: zoom levels, the scroll bar's arithmetic,
// the first zoom level of a newly opened file and the playback auto-scroll.
// Reads the view (ViewState) and the file's frame count; ZoomIn and ZoomOut
// write the view.

#include <array>
#include <cstdint>
#include <optional>

#include "desk/ViewState.h"
#include "desk/ViewGeometry.h"

namespace sarvello {

inline constexpr int16_t MinZoomLevel = 1;
inline constexpr int16_t MaxZoomLevel = 11;
// The highest level the initial choice may pick; level 11 is reached only by zooming out.
inline constexpr int16_t MaxInitialZoomLevel = 10;

// Indexed by zoom level 1..11; entry 0 is unused.
inline constexpr std::array<int32_t, 12> ZoomFramesPerPixel{0, 1, 2, 4, 8, 16, 32, 64, 128, 256, 512, 1024};
// Seconds between labelled ruler ticks and between small ticks, per zoom level.
inline constexpr std::array<int32_t, 12> RulerLabelSeconds{0, 5, 10, 10, 20, 60, 60, 120, 300, 600, 1200, 2400};
inline constexpr std::array<int32_t, 12> RulerTickSeconds{0, 1, 1, 1, 2, 5, 10, 10, 30, 60, 120, 240};

// The scroll bar runs from 0 to this; position p stands for the fraction p / Max of the file.
inline constexpr int32_t ScrollBarMax = 10000;

// Round to nearest, ties to even, saturated to the 64-bit range (NaN gives 0).
int64_t RoundTiesEven(double value);
// A 64-bit value clamped to the signed 32-bit range.
int32_t SaturateInt32(int64_t value);

// The zoom level clamped to 1..11, so that a stray value never indexes outside the tables.
int16_t ValidZoomLevel(int16_t level);
// Frames per pixel column at the view's zoom level.
int32_t FramesPerPixel(const ViewState& view);

// The finest level at which frameCount frames fit the waveform's columns, at most level 10.
int16_t InitialZoomLevel(uint32_t frameCount, const ViewGeometry& geometry);

struct ScrollBarSettings {
    int32_t PageSize = 0;
    int32_t Position = 0;  // kept within 0..ScrollBarMax, as the scroll bar keeps it
    int32_t SmallChange = 0;
    int32_t LargeChange = 0;
    // False when PageSize is outside 0..ScrollBarMax: the scroll bar keeps its old page size.
    bool PageSizeApplies = true;
};

// Page size, position and steps of the scroll bar for the current view.
// When Position differs from the scroll bar's current one, the caller runs its
// change handler (ViewFirstFrameForPosition and a redraw).
ScrollBarSettings UpdateScrollBar(const ViewState& view, uint32_t frameCount, const ViewGeometry& geometry);

// The view's first frame for a scroll bar position: always a multiple of the frames per pixel.
int32_t ViewFirstFrameForPosition(const ViewState& view, uint32_t frameCount, int32_t position);

// Zoom in one level; false at level 1 (nothing changes).
bool ZoomIn(ViewState& view);
// Zoom out one level, moving the view so the file's end stays at the right edge
// when it would otherwise leave blank columns; false when already at level 11 or
// when the whole file fits at this level (nothing changes).
bool ZoomOut(ViewState& view, uint32_t frameCount, const ViewGeometry& geometry);

// The last first frame a scroll goes to: the one that puts the file's end at
// the right edge, on a column boundary; 0 when the whole file fits.
int32_t LastViewFirstFrame(const ViewState& view, uint32_t frameCount, const ViewGeometry& geometry);

// Zoom one level in or out around the waveform's column `column` (0 at its left
// edge, clamped to the columns there are): the frame shown in that column stays
// in it. The view is bounded as a scroll bounds it, so near the file's start
// or end the frame may move instead of showing columns outside the file. The
// levels and refusals are those of ZoomIn and ZoomOut; false, and nothing
// changes, when they refuse.
bool ZoomInAround(ViewState& view, uint32_t frameCount, const ViewGeometry& geometry, int32_t column);
bool ZoomOutAround(ViewState& view, uint32_t frameCount, const ViewGeometry& geometry, int32_t column);

// Whether the paint handler should zoom in by itself: the whole file would fit
// into half of the columns and the level is above 1.
bool AutoZoomInNeeded(const ViewState& view, uint32_t frameCount, const ViewGeometry& geometry);

// The playback timer's auto-scroll: when the play position has come to 90..100
// pixels before the right edge, the new scroll bar position; otherwise nothing.
// The caller then sets ViewFirstFrame = AutoScrollFirstFrame(view, playFrame) and
// moves the scroll bar, whose change handler aligns the view and redraws.
std::optional<int32_t> AutoScrollPosition(const ViewState& view, uint32_t frameCount, uint32_t playFrame,
                                          const ViewGeometry& geometry);
// The view's first frame after an auto-scroll jump: 32 columns before the play position.
int32_t AutoScrollFirstFrame(const ViewState& view, uint32_t playFrame);

}  // namespace sarvello
