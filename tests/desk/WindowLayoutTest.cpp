/*
 * Checks the window layout worked out from the client size and panel sizes. ComputeWindowLayout
 * places the status bar, panels, control panel, scroll bar, speed buttons and progress bar, and
 * derives the bitmap sizes and a ViewGeometry. ComputeViewGeometry takes the client width, the
 * scroll bar's top, the control panel's top, the channel count and the frame count. From these it
 * yields the waveform and meter areas, the centre lines and the drawing scales, and the tests
 * check them for the design size, a resized client, tiny sizes and empty files.
 */
#include <gtest/gtest.h>

#include "desk/ViewGeometry.h"
#include "desk/WindowLayout.h"

namespace sarvello {
namespace {

TEST(WindowLayout, WorkedExampleTwoChannels) {
    LayoutInput in = DesignLayoutInput(784, 543);
    in.Channels = 2;
    in.FrameCount = 1000;
    const WindowLayout l = ComputeWindowLayout(in);
    const ViewGeometry& g = l.Geometry;

    // In the 784 wide client the waveform area runs from 20 to 784 - 40, and the meter from 746 to
    // 784 - 2, which is 36 pixels, the meter bitmap's width.
    EXPECT_EQ(g.WaveAreaLeft, 20);
    EXPECT_EQ(g.WaveAreaRight, 744);
    EXPECT_EQ(g.MeterAreaLeft, 746);
    EXPECT_EQ(g.MeterAreaRight, 782);
    // The status bar is the bottom 19 rows: 543 - 19 = 524.
    EXPECT_EQ(l.StBar, (LayoutRect{0, 524, 784, 19}));
    EXPECT_EQ(l.PanelLeft.Top, 284);
    EXPECT_EQ(l.PanelLeft.Left, 0);
    EXPECT_EQ(l.PanelTags.Left, 523);
    EXPECT_EQ(l.PanelTags.Top, 284);
    EXPECT_EQ(l.PanelList.Left, 209);
    EXPECT_EQ(l.PanelList.Width, 314);
    EXPECT_EQ(l.PanelList.Top, 284);
    EXPECT_EQ(l.ListView1Width, 314);
    // The list ends exactly where the tag panel begins.
    EXPECT_EQ(l.PanelList.Left + l.PanelList.Width, l.PanelTags.Left);
    // The control panel starts 285 rows above the status bar and the panels below it 240 rows
    // above, as the 1280 x 737 test repeats with 433 and 478.
    EXPECT_EQ(l.PanelControl, (LayoutRect{0, 239, 784, 43}));
    EXPECT_EQ(l.SpdBtnDec.Left, 757);
    EXPECT_EQ(l.SpdBtnInc.Left, 730);
    EXPECT_EQ(l.SpdBtnDec.Top, 10);
    // The scroll bar sits 18 rows above the control panel (221 = 239 - 18), and the waveform's
    // bottom 32 rows above the scroll bar, at 189.
    EXPECT_EQ(l.ScrollBar, (LayoutRect{5, 221, 739, 16}));
    // The scroll bar ends at the waveform area's right edge.
    EXPECT_EQ(l.ScrollBar.Left + l.ScrollBar.Width, g.WaveAreaRight);
    EXPECT_EQ(g.WaveAreaTop, 0);
    EXPECT_EQ(g.WaveAreaBottom, 189);
    EXPECT_EQ(g.RulerBottom, 220);
    EXPECT_EQ(g.MeterAreaBottom, 238);
    EXPECT_EQ(l.ProgressBar.Left, 401);
    EXPECT_EQ(l.ProgressBar.Width, 381);
    EXPECT_EQ(l.ProgressBar.Top, 4);
    EXPECT_EQ(l.ProgressBar.Height, 13);
    EXPECT_EQ(l.WaveBitmapWidth, 724);
    EXPECT_EQ(l.WaveBitmapHeight, 220);
    EXPECT_EQ(g.WaveMidY, 94);
    EXPECT_EQ(g.WaveQuarterY, 47);
    EXPECT_EQ(g.WaveThreeQuarterY, 141);
    EXPECT_EQ(l.MeterBitmapWidth, 36);
    EXPECT_EQ(l.MeterBitmapHeight, 238);
    // The meter scale spreads 32767 over its bitmap height less two, 236. The wave scale spreads
    // 65534 per channel over 189 rows. The overview puts 1000 frames on 723 columns, one fewer
    // than the bitmap width.
    EXPECT_DOUBLE_EQ(g.MeterYScale, 236.0 / 32767.0);
    EXPECT_DOUBLE_EQ(g.WaveYScale, 189.0 / 131068.0);
    EXPECT_DOUBLE_EQ(g.OverviewPixelsPerFrame, 723.0 / 1000.0);
}

TEST(ViewGeometry, CentreLinesTruncateTowardZero) {
    // scrollBarTop - 32 is the height h of the trace area (WaveAreaTop is 0).
    struct Case {
        int32_t h, mid, quarter, threeQuarter;
    };
    // The three-quarter line is 3h divided by 4, not three times h divided by 4, and every
    // division truncates toward zero, so a height of -5 gives -2, -1 and -3.
    const Case cases[] = {
        {189, 94, 47, 141},  // odd h
        {190, 95, 47, 142},  // 3 x (190 div 4) would give 141
        {-5, -2, -1, -3},    // a window squeezed below its minimum
        {-1, 0, 0, 0},
        {0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const ViewGeometry g = ComputeViewGeometry(800, c.h + 32, 300, 2, 10);
        EXPECT_EQ(g.WaveAreaBottom, c.h) << c.h;
        EXPECT_EQ(g.WaveMidY, c.mid) << c.h;
        EXPECT_EQ(g.WaveQuarterY, c.quarter) << c.h;
        EXPECT_EQ(g.WaveThreeQuarterY, c.threeQuarter) << c.h;
    }
}

TEST(ViewGeometry, ScalesFollowChannelsAndFrameCount) {
    struct Case {
        int32_t channels;
        uint32_t frames;
        double waveYScale, overview;
    };
    // Client 784 wide: 723 columns; h = 189.
    const Case cases[] = {
        {0, 0, 189.0 / 65534.0, 1.0},  // before any file: one-channel divisor, no division by 0
        {1, 0, 189.0 / 65534.0, 1.0},
        {1, 723, 189.0 / 65534.0, 1.0},
        {2, 1446, 189.0 / 131068.0, 0.5},
        {2, 4000000000u, 189.0 / 131068.0, 723.0 / 4000000000.0},  // unsigned count kept unsigned
    };
    for (const Case& c : cases) {
        // The other arguments match the worked example: 221 is the scroll bar's top and 239 the
        // control panel's.
        const ViewGeometry g = ComputeViewGeometry(784, 221, 239, c.channels, c.frames);
        EXPECT_DOUBLE_EQ(g.WaveYScale, c.waveYScale) << c.channels << " " << c.frames;
        EXPECT_DOUBLE_EQ(g.OverviewPixelsPerFrame, c.overview) << c.channels << " " << c.frames;
    }
}

TEST(WindowLayout, TracksClientSizeAndPanelSizes) {
    // A maximised 1280 x 737 client and a tag panel made wider than designed:
    // the list shrinks so that it still meets the tag panel.
    LayoutInput in = DesignLayoutInput(1280, 737);
    in.PanelTags.Width = 300;
    const WindowLayout l = ComputeWindowLayout(in);
    EXPECT_EQ(l.StBar.Top, 718);
    EXPECT_EQ(l.PanelLeft.Top, 478);
    EXPECT_EQ(l.PanelTags.Left, 979);
    EXPECT_EQ(l.PanelList.Left + l.PanelList.Width, l.PanelTags.Left);
    EXPECT_EQ(l.PanelControl.Top, 433);
    EXPECT_EQ(l.SpdBtnDec.Left + l.SpdBtnDec.Width, 1278);
    EXPECT_EQ(l.ScrollBar.Top, 415);
    EXPECT_EQ(l.ScrollBar.Left + l.ScrollBar.Width, l.Geometry.WaveAreaRight);
    EXPECT_EQ(l.ProgressBar.Width, 1280 - 401 - 2);
    EXPECT_EQ(l.WaveBitmapHeight, l.ScrollBar.Top - 1);
    EXPECT_EQ(l.MeterBitmapHeight, l.PanelControl.Top - 1);
    EXPECT_EQ(l.MeterBitmapWidth, 36);
}

TEST(WindowLayout, TinyClientGivesNonPositiveBitmapsWithoutFailing) {
    const WindowLayout l = ComputeWindowLayout(DesignLayoutInput(30, 100));
    EXPECT_LE(l.WaveBitmapWidth, 0);
    EXPECT_LT(l.WaveBitmapHeight, 0);
    EXPECT_LT(l.Geometry.WaveAreaBottom, 0);
    EXPECT_DOUBLE_EQ(l.Geometry.OverviewPixelsPerFrame, 1.0);
}

}  // namespace
}  // namespace sarvello
