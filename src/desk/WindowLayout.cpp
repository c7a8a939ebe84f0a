/*
 * Places the main window's controls from the bottom up: the status bar on the client's bottom
 * edge, the left, list and tag panels side by side above it, the control panel above them and the
 * scroll bar above that. DesignLayoutInput supplies the design sizes. ComputeWindowLayout keeps
 * each control's height and derives tops, lefts and widths. It then hands the scroll bar's and
 * control panel's tops to ComputeViewGeometry, which yields the drawing areas and the bitmap
 * sizes.
 */
#include "desk/WindowLayout.h"

namespace sarvello {

LayoutInput DesignLayoutInput(int32_t clientWidth, int32_t clientHeight) {
    LayoutInput in;
    in.ClientWidth = clientWidth;
    in.ClientHeight = clientHeight;
    in.StBar = {0, 0, 0, 19};
    in.PanelLeft = {2, 282, 207, 239};
    in.PanelTags = {522, 282, 260, 239};
    in.PanelList = {208, 282, 311, 239};
    in.PanelControl = {0, 238, 783, 43};
    in.SpdBtnInc = {726, 10, 25, 24};
    in.SpdBtnDec = {752, 10, 25, 24};
    in.ScrollBar = {5, 217, 782, 16};
    in.ProgressBar = {0, 4, 0, 19 - 4 - 2};
    in.StatusPanel0Width = 400;
    return in;
}

WindowLayout ComputeWindowLayout(const LayoutInput& in) {
    const int32_t W = in.ClientWidth;
    const int32_t H = in.ClientHeight;
    WindowLayout out;

    out.StBar = in.StBar;
    out.StBar.Top = H - in.StBar.Height;
    out.StBar.Left = 0;
    out.StBar.Width = W;

    out.PanelLeft = in.PanelLeft;
    // For an 800 x 600 client the status bar's top is 581, the panels' 341, the control panel's
    // 296 and the scroll bar's 278.
    out.PanelLeft.Top = out.StBar.Top - in.PanelLeft.Height - 1;
    out.PanelLeft.Left = 0;

    out.PanelTags = in.PanelTags;
    out.PanelTags.Top = out.PanelLeft.Top;
    out.PanelTags.Left = W - in.PanelTags.Width - 1;

    // The list's right edge meets the tag panel.
    out.PanelList = in.PanelList;
    out.PanelList.Top = out.PanelLeft.Top;
    out.PanelList.Left = out.PanelLeft.Left + out.PanelLeft.Width + 2;
    // The list starts 2 right of the left panel and ends at the tag panel's left edge: for width
    // 800, 209 + 330 = 539.
    out.PanelList.Width = out.PanelTags.Left - out.PanelLeft.Width - 2;
    out.ListView1Width = out.PanelList.Width;

    out.PanelControl = in.PanelControl;
    out.PanelControl.Top = out.PanelLeft.Top - in.PanelControl.Height - 2;
    out.PanelControl.Width = W;

    out.SpdBtnDec = in.SpdBtnDec;
    out.SpdBtnDec.Left = W - in.SpdBtnDec.Width - 2;
    out.SpdBtnInc = in.SpdBtnInc;
    out.SpdBtnInc.Left = out.SpdBtnDec.Left - in.SpdBtnInc.Width - 2;

    // Ends at WaveAreaRight.
    out.ScrollBar = in.ScrollBar;
    out.ScrollBar.Top = out.PanelControl.Top - in.ScrollBar.Height - 2;
    out.ScrollBar.Left = 5;
    // Width W - 45 from left 5 ends at W - 40, the waveform area's right edge.
    out.ScrollBar.Width = W - 45;

    out.ProgressBar = in.ProgressBar;
    out.ProgressBar.Left = in.StatusPanel0Width + 1;
    out.ProgressBar.Width = out.StBar.Width - out.ProgressBar.Left - 2;

    out.Geometry = ComputeViewGeometry(W, out.ScrollBar.Top, out.PanelControl.Top, in.Channels,
                                       in.FrameCount);
    const ViewGeometry& g = out.Geometry;
    out.WaveBitmapWidth = g.WaveAreaRight - g.WaveAreaLeft;
    out.WaveBitmapHeight = g.RulerBottom - g.WaveAreaTop;
    out.MeterBitmapWidth = g.MeterAreaRight - g.MeterAreaLeft;
    out.MeterBitmapHeight = g.MeterAreaBottom - g.WaveAreaTop;
    return out;
}

}  // namespace sarvello
