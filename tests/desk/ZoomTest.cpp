#include <gtest/gtest.h>

#include "desk/Zoom.h"

using namespace sarvello;

namespace {

// The waveform area of the design window: 724 pixels wide, 723 columns for the file.
ViewGeometry Area(int32_t width = 724) {
    ViewGeometry g;
    g.WaveAreaLeft = 20;
    g.WaveAreaRight = 20 + width;
    return g;
}

ViewState View(int16_t level, int32_t firstFrame = 0) {
    ViewState v;
    v.ZoomLevel = level;
    v.ViewFirstFrame = firstFrame;
    return v;
}

}  // namespace

TEST(Zoom, TablesRunOverElevenLevels) {
    for (size_t level = 1; level <= 11; ++level) {
        EXPECT_EQ(ZoomFramesPerPixel[level], 1 << (level - 1));
        // Labels fall on ticks, so the ruler may step from tick to tick.
        EXPECT_EQ(RulerLabelSeconds[level] % RulerTickSeconds[level], 0) << "level " << level;
    }
}

TEST(Zoom, InitialLevelIsFinestThatFitsButAtMostTen) {
    struct Case {
        uint32_t frames;
        int32_t width;
        int16_t level;
    } cases[] = {
        {0, 724, 1},
        {300, 724, 1},
        {723, 724, 1},
        {724, 724, 2},
        {100000, 724, 9},  // 128 x 723 = 92,544 is too few, 256 x 723 = 185,088 suffices
        {92544, 724, 8},
        {10000000, 724, 10},  // would need level 11, which only zooming out reaches
        {1, -5, 10},          // narrower than the margins: every product is negative, too small
        {0, 1, 1},            // zero columns: 0 frames is not more than 0
    };
    for (const auto& c : cases)
        EXPECT_EQ(InitialZoomLevel(c.frames, Area(c.width)), c.level) << c.frames << " frames, width " << c.width;
}

TEST(Zoom, ScrollBarSettings) {
    struct Case {
        uint32_t frames;
        int16_t level;
        int32_t first;
        int32_t page, position;
        bool applies;
    } cases[] = {
        {300, 1, 0, 10000, 0, true},       // the file fits: the thumb fills the track
        {100000, 9, 0, 10000, 0, true},    // fits at level 9 as well
        {0, 5, 0, 10000, 0, true},         // no file counts as one frame
        {100000, 1, 0, 72, 0, true},       // 10000 x 723 / 100000 = 72.3
        {100000, 1, 50000, 72, 5000, true},
        {100000, 3, 12345, 289, 1236, true},  // 4 x round(308.625)
        {300, 1, 10, 24100, 333, false},     // page above Max is ignored by the scroll bar
        {20000, 1, 5, 362, 2, true},          // 2.5 rounds to the even 2
        {20000, 1, 15, 362, 8, true},         // 7.5 rounds to the even 8
        {100000, 1, 200000, 72, 10000, true}, // beyond the end: the bar keeps its maximum
    };
    for (const auto& c : cases) {
        const ScrollBarSettings sb = UpdateScrollBar(View(c.level, c.first), c.frames, Area());
        EXPECT_EQ(sb.PageSize, c.page) << c.frames << "/" << c.level << "/" << c.first;
        EXPECT_EQ(sb.PageSizeApplies, c.applies) << c.frames << "/" << c.level << "/" << c.first;
        EXPECT_EQ(sb.Position, c.position) << c.frames << "/" << c.level << "/" << c.first;
        EXPECT_EQ(sb.SmallChange, ZoomFramesPerPixel[static_cast<size_t>(c.level)]);
        EXPECT_EQ(sb.LargeChange, 10 * ZoomFramesPerPixel[static_cast<size_t>(c.level)]);
    }
}

TEST(Zoom, ScrollPositionGivesFirstFrameOnAColumnBoundary) {
    struct Case {
        uint32_t frames;
        int16_t level;
        int32_t position;
        int32_t first;
    } cases[] = {
        {100000, 9, 10000, 100096},  // FPP x (N / FPP rounded): 256 x 391
        {100000, 1, 5000, 50000},
        {100000, 1, 0, 0},
        {1004, 4, 10000, 1008},  // 125.5 rounds to 126
        {1012, 4, 10000, 1008},  // 126.5 rounds to 126
        {0, 3, 7000, 0},
        {4000000000u, 1, 10000, 2147483647},  // beyond the signed range: saturated, no overflow
    };
    for (const auto& c : cases) {
        const int32_t first = ViewFirstFrameForPosition(View(c.level), c.frames, c.position);
        EXPECT_EQ(first, c.first) << c.frames << "/" << c.level << "/" << c.position;
    }
}

TEST(Zoom, ZoomInStopsAtLevelOneAndKeepsTheView) {
    ViewState s = View(5, 4096);
    EXPECT_TRUE(ZoomIn(s));
    EXPECT_EQ(s.ZoomLevel, 4);
    EXPECT_EQ(s.ViewFirstFrame, 4096);
    s.ZoomLevel = 1;
    EXPECT_FALSE(ZoomIn(s));
    EXPECT_EQ(s.ZoomLevel, 1);
}

TEST(Zoom, ZoomOut) {
    struct Case {
        const char* what;
        uint32_t frames;
        int16_t level;
        int32_t first;
        bool changed;
        int16_t newLevel;
        int32_t newFirst;
    } cases[] = {
        {"at level 11", 10000000, 11, 0, false, 11, 0},
        {"file fits", 300, 1, 0, false, 1, 0},
        {"exactly fits", 724, 1, 0, false, 1, 0},
        {"one frame more", 725, 1, 0, true, 2, 0},
        {"724.5 rounds to 724: fits", 1449, 2, 0, false, 2, 0},
        {"725.5 rounds to 726", 1451, 2, 0, true, 3, 0},
        {"rest still fills the area", 100000, 1, 0, true, 2, 0},
        {"near the end: end to the right edge", 100000, 1, 99500, true, 2, 100000 - 724 * 2},
        {"never negative", 1000, 1, 900, true, 2, 0},
    };
    for (const auto& c : cases) {
        ViewState s = View(c.level, c.first);
        EXPECT_EQ(ZoomOut(s, c.frames, Area()), c.changed) << c.what;
        EXPECT_EQ(s.ZoomLevel, c.newLevel) << c.what;
        EXPECT_EQ(s.ViewFirstFrame, c.newFirst) << c.what;
    }
}

// Away from the file's ends the frame under the pointer stays in its column,
// at every level in both directions.
TEST(Zoom, ZoomAroundKeepsTheFrameInThePointersColumn) {
    const uint32_t frames = 50000000;
    for (int16_t level = 2; level <= 10; ++level) {
        for (const bool in : {true, false}) {
            for (const int32_t column : {0, 1, 361, 722, 723}) {
                // A first frame of the old level that is not one of the new (coarser) level.
                const int32_t first = 20000000 + ZoomFramesPerPixel[static_cast<size_t>(level)];
                ViewState s = View(level, first);
                const int64_t anchor = first + int64_t{column} * FramesPerPixel(s);
                ASSERT_TRUE(in ? ZoomInAround(s, frames, Area(), column) : ZoomOutAround(s, frames, Area(), column));
                EXPECT_EQ(s.ZoomLevel, in ? level - 1 : level + 1);
                const int64_t fpp = FramesPerPixel(s);
                EXPECT_EQ(s.ViewFirstFrame % fpp, 0);
                const int64_t columnStart = s.ViewFirstFrame + column * fpp;
                EXPECT_LE(columnStart, anchor) << level << (in ? " in" : " out") << " at " << column;
                EXPECT_LT(anchor, columnStart + fpp) << level << (in ? " in" : " out") << " at " << column;
                // Zooming in halves the frames per column, so the frame keeps its exact place.
                if (in) {
                    EXPECT_EQ(columnStart, anchor);
                }
            }
        }
    }
}

TEST(Zoom, ZoomAroundStaysInsideTheFileAndRefusesAsZoomDoes) {
    struct Case {
        const char* what;
        uint32_t frames;
        int16_t level;
        int32_t first;
        int32_t column;
        bool in;
        bool changed;
        int16_t newLevel;
        int32_t newFirst;
    } cases[] = {
        {"in, column 100", 1000000, 5, 16000, 100, true, true, 4, 16800},
        {"out, column 100", 1000000, 4, 16800, 100, false, true, 5, 16000},
        {"out near the start: not before frame 0", 1000000, 3, 0, 500, false, true, 4, 0},
        {"out near the end: the end at the right edge", 100000, 1, 99000, 10, false, true, 2, 98554},
        {"out near the end, far right: anchored", 100000, 1, 99000, 700, false, true, 2, 98300},
        {"in with the end in view: anchored, the end leaves the view", 100000, 2, 98554, 10, true, true, 1, 98564},
        {"a column left of the area counts as the first", 1000000, 5, 16000, -50, true, true, 4, 16000},
        {"a column right of the area counts as the last", 1000000, 5, 16000, 5000, true, true, 4, 16000 + 723 * 8},
        {"in at level 1: refused", 1000000, 1, 5000, 300, true, false, 1, 5000},
        {"out at level 11: refused", 100000000, 11, 1024, 300, false, false, 11, 1024},
        {"out when the file fits: refused", 700, 1, 0, 300, false, false, 1, 0},
        {"without frames", 0, 3, 0, 300, true, true, 2, 0},
    };
    for (const auto& c : cases) {
        ViewState s = View(c.level, c.first);
        const bool changed = c.in ? ZoomInAround(s, c.frames, Area(), c.column) : ZoomOutAround(s, c.frames, Area(), c.column);
        EXPECT_EQ(changed, c.changed) << c.what;
        EXPECT_EQ(s.ZoomLevel, c.newLevel) << c.what;
        EXPECT_EQ(s.ViewFirstFrame, c.newFirst) << c.what;
    }
}

TEST(Zoom, LastFirstFramePutsTheEndAtTheRightEdge) {
    EXPECT_EQ(LastViewFirstFrame(View(1), 100000, Area()), 100000 - 723);
    EXPECT_EQ(LastViewFirstFrame(View(2), 100000, Area()), 98554);  // (100000 - 723 * 2) on a column boundary
    EXPECT_EQ(LastViewFirstFrame(View(1), 700, Area()), 0);         // the file fits
    EXPECT_EQ(LastViewFirstFrame(View(1), 0, Area()), 0);
    EXPECT_EQ(LastViewFirstFrame(View(3), 100000, Area(0)), 100000);  // no columns: one counts
}

TEST(Zoom, AutoZoomInWithoutFileRunsDownToLevelOne) {
    ViewState s = View(5);
    int steps = 0;
    while (AutoZoomInNeeded(s, 0, Area()) && steps < 20) {
        ZoomIn(s);
        ++steps;
    }
    EXPECT_EQ(steps, 4);
    EXPECT_EQ(s.ZoomLevel, 1);
}

TEST(Zoom, AutoZoomInOnlyWhenFileFitsHalfTheColumns) {
    EXPECT_TRUE(AutoZoomInNeeded(View(2), 722, Area()));   // 722 < 2 x 0.5 x 723
    EXPECT_FALSE(AutoZoomInNeeded(View(2), 723, Area()));  // not less
    EXPECT_FALSE(AutoZoomInNeeded(View(1), 10, Area()));   // already the finest level
}

TEST(Zoom, AutoScrollJumpsOnlyInsideItsBand) {
    // 724 columns at level 1: the view jumps when the cursor is 624 to 633 frames in.
    struct Case {
        int16_t level;
        int32_t first;
        uint32_t play;
        bool jumps;
    } cases[] = {
        {1, 1000, 1623, false}, {1, 1000, 1624, true}, {1, 1000, 1633, true},
        {1, 1000, 1634, false}, {1, 1000, 900, false},  {3, 4000, 4000 + 4 * 624, true},
        {3, 4000, 4000 + 4 * 634 - 1, true},             {3, 4000, 4000 + 4 * 634, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AutoScrollPosition(View(c.level, c.first), 100000, c.play, Area()).has_value(), c.jumps)
            << c.level << "/" << c.play;
    }
}

TEST(Zoom, AutoScrollPutsThePlayPosition32ColumnsFromTheLeft) {
    ViewState s = View(1, 1000);
    uint32_t play = 1624;
    EXPECT_EQ(AutoScrollFirstFrame(s, play), 1592);
    EXPECT_EQ(AutoScrollPosition(s, 100000, play, Area()), 159);  // 10000 x 1592 / 100000 = 159.2

    // The scroll bar's handler then aligns the view to the column grid.
    s.ZoomLevel = 3;
    s.ViewFirstFrame = 0;
    play = 4 * 624 + 1;
    EXPECT_EQ(AutoScrollFirstFrame(s, play), 4 * 624 + 1 - 128);
    const auto position = AutoScrollPosition(s, 100000, play, Area());
    ASSERT_TRUE(position.has_value());
    EXPECT_EQ(ViewFirstFrameForPosition(s, 100000, *position) % 4, 0);
}

TEST(Zoom, AutoScrollNearTheStartAndWithoutFrames) {
    // A narrow area puts the band near frame 0: the view may not go negative.
    const ViewState s = View(1, 0);
    EXPECT_EQ(AutoScrollPosition(s, 100000, 0, Area(95)), 0);
    EXPECT_EQ(AutoScrollFirstFrame(s, 0), 0);
    // No frames: no fraction of the file to scroll to, and no division by zero.
    EXPECT_FALSE(AutoScrollPosition(s, 0, 0, Area(95)).has_value());
}

TEST(Zoom, StrayLevelsNeverIndexOutsideTheTables) {
    ViewState s = View(0);
    EXPECT_EQ(FramesPerPixel(s), 1);
    s.ZoomLevel = 40;
    EXPECT_EQ(FramesPerPixel(s), 1024);
    EXPECT_FALSE(ZoomOut(s, 100000, Area()));
    EXPECT_TRUE(ZoomIn(s));
    EXPECT_EQ(s.ZoomLevel, 11);
}
