#pragma once
// Pixel and frame arithmetic of the waveform editor: where a cut line stands on
// screen, which frame lies under the pointer, and the small hit zones around
// each line (grab band, resize-cursor band, tick box, delete box, play
// button). All positions are client coordinates of the main window. Reads the
// view (ViewState) and, for cut lines and parts, the part table.

#include <cstdint>

#include "core/parts/PartTable.h"
#include "desk/ViewState.h"
#include "desk/ViewGeometry.h"

namespace sarvello {

// Column of frame f in the waveform area (rounded, ties to even), saturated
// to the 32-bit range.
int32_t FrameX(const ViewState& view, const ViewGeometry& geometry, int64_t frame);

// Column of cut line `cut` in the waveform area. A slot outside the table
// gives the area's left edge.
int32_t CutLineX(const ViewState& view, const PartTable& parts, const ViewGeometry& geometry, int cut);

// Frame under column x: ViewFirstFrame + frames per pixel x (x - WaveAreaLeft),
// not rounded; negative left of the area when the view starts at frame 0.
// Saturated to the 32-bit range.
int32_t FrameAtX(const ViewState& view, const ViewGeometry& geometry, int32_t x);

// Column of frame f in the overview strip.
int32_t OverviewX(const ViewGeometry& geometry, int64_t frame);

bool InWaveArea(const ViewGeometry& geometry, int32_t x, int32_t y);
bool InOverviewStrip(const ViewGeometry& geometry, int32_t x, int32_t y);

enum class CutZone { GrabBand, ResizeBand, TickBox, DeleteBox, PlayButton };
// Whether (x, y) lies in the given zone of a line drawn at column lineX
// (all bounds inclusive).
bool InCutZone(CutZone zone, int32_t lineX, const ViewGeometry& geometry, int32_t x, int32_t y);

// Where a dragged line may go: at most FrameCount - 10. A negative frame is
// left alone (sorting makes it 0), and a file of fewer than 10 frames sets no
// limit.
int32_t ClampDragFrame(int32_t frame, uint32_t frameCount);

// The frame a release remembers: at most FrameCount; negative frames stay.
int32_t ClampClickFrame(int32_t frame, uint32_t frameCount);

// The part a click at `frame` plays: the highest i with
// PartFirstFrame[i] <= frame < PartLastFrame[i] - 5, or 0 when none.
int32_t PartAtClick(const PartTable& parts, int32_t frame);

}  // namespace sarvello
