#pragma once
// Placement of the main window's controls. The window has no layout manager:
// every position follows from the client size and the current sizes of the
// panels and buttons, so the whole computation is a pure function that the
// desktop program applies to its widgets.

#include <cstdint>

#include "desk/ViewGeometry.h"

namespace sarvello {

struct LayoutRect {
    int32_t Left = 0, Top = 0, Width = 0, Height = 0;
    friend bool operator==(const LayoutRect&, const LayoutRect&) = default;
};

// The controls as they stand before the layout; only the fields the layout
// reads matter (mostly heights and widths), the rest is carried over.
struct LayoutInput {
    int32_t ClientWidth = 0, ClientHeight = 0;
    LayoutRect StBar, PanelLeft, PanelTags, PanelList, PanelControl;
    LayoutRect SpdBtnInc, SpdBtnDec, ScrollBar, ProgressBar;
    int32_t StatusPanel0Width = 400;
    int32_t Channels = 0;
    uint32_t FrameCount = 0;
};

// Design sizes of the main window's controls (client coordinates).
LayoutInput DesignLayoutInput(int32_t clientWidth, int32_t clientHeight);

struct WindowLayout {
    LayoutRect StBar, PanelLeft, PanelTags, PanelList, PanelControl;
    LayoutRect SpdBtnInc, SpdBtnDec, ScrollBar, ProgressBar;
    int32_t ListView1Width = 0;
    // May come out zero or negative for a window far below its minimum size;
    // whoever allocates the bitmaps clamps them.
    int32_t WaveBitmapWidth = 0, WaveBitmapHeight = 0;
    int32_t MeterBitmapWidth = 0, MeterBitmapHeight = 0;
    ViewGeometry Geometry;
};

WindowLayout ComputeWindowLayout(const LayoutInput& in);

}  // namespace sarvello
