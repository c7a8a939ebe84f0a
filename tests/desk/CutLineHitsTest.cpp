#include <gtest/gtest.h>

#include <limits>

#include "desk/CutLineHits.h"
#include "core/parts/PartTable.h"

namespace sarvello {
namespace {

ViewGeometry Geometry() {
    ViewGeometry g;
    g.WaveAreaLeft = 5;
    g.WaveAreaRight = 729;
    g.WaveAreaTop = 0;
    g.WaveAreaBottom = 185;
    g.WaveMidY = 92;
    g.RulerBottom = 216;
    g.OverviewPixelsPerFrame = 0.5;
    return g;
}

TEST(CutLineHits, ZonesAroundALineHaveInclusiveBounds) {
    const ViewGeometry g = Geometry();
    const int32_t line = 100;
    struct Case {
        CutZone zone;
        int32_t x, y;
        bool inside;
    };
    const Case cases[] = {
        // Grab band: 5 px either side, rows 11 .. bottom - 11.
        {CutZone::GrabBand, 95, 11, true},   {CutZone::GrabBand, 105, 174, true},
        {CutZone::GrabBand, 94, 50, false},  {CutZone::GrabBand, 106, 50, false},
        {CutZone::GrabBand, 100, 10, false}, {CutZone::GrabBand, 100, 175, false},
        // Resize-cursor band: 3 px either side, the same rows.
        {CutZone::ResizeBand, 97, 11, true},  {CutZone::ResizeBand, 103, 174, true},
        {CutZone::ResizeBand, 96, 50, false}, {CutZone::ResizeBand, 104, 50, false},
        // Tick box: right of the line, 5 rows around the middle.
        {CutZone::TickBox, 100, 87, true},  {CutZone::TickBox, 110, 97, true},
        {CutZone::TickBox, 99, 92, false},  {CutZone::TickBox, 111, 92, false},
        {CutZone::TickBox, 100, 86, false}, {CutZone::TickBox, 100, 98, false},
        // Delete box: 5 px either side, rows 1 .. 11 (row 11 shared with the grab band).
        {CutZone::DeleteBox, 95, 1, true},   {CutZone::DeleteBox, 105, 11, true},
        {CutZone::DeleteBox, 100, 0, false}, {CutZone::DeleteBox, 100, 12, false},
        {CutZone::DeleteBox, 94, 5, false},  {CutZone::DeleteBox, 106, 5, false},
        // Play button: right of the line, rows bottom - 11 .. bottom - 1.
        {CutZone::PlayButton, 100, 174, true},  {CutZone::PlayButton, 110, 184, true},
        {CutZone::PlayButton, 99, 180, false},  {CutZone::PlayButton, 111, 180, false},
        {CutZone::PlayButton, 100, 173, false}, {CutZone::PlayButton, 100, 185, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(InCutZone(c.zone, line, g, c.x, c.y), c.inside)
            << "zone " << static_cast<int>(c.zone) << " at " << c.x << "," << c.y;
    }
}

TEST(CutLineHits, AreasExcludeTheSideEdges) {
    const ViewGeometry g = Geometry();
    EXPECT_FALSE(InWaveArea(g, 5, 50));
    EXPECT_TRUE(InWaveArea(g, 6, 0));
    EXPECT_TRUE(InWaveArea(g, 728, 185));
    EXPECT_FALSE(InWaveArea(g, 729, 50));
    EXPECT_FALSE(InWaveArea(g, 100, 186));
    // Overview strip: RulerBottom - 14 .. RulerBottom - 2.
    EXPECT_TRUE(InOverviewStrip(g, 6, 202));
    EXPECT_TRUE(InOverviewStrip(g, 728, 214));
    EXPECT_FALSE(InOverviewStrip(g, 100, 201));
    EXPECT_FALSE(InOverviewStrip(g, 100, 215));
    EXPECT_FALSE(InOverviewStrip(g, 729, 210));
}

TEST(CutLineHits, PixelsAndFramesMapBothWays) {
    const ViewGeometry g = Geometry();
    ViewState s;
    s.ZoomLevel = 3;  // 4 frames per column
    PartTable parts;
    parts.CutFrames[1] = 10;  // 2.5 columns: ties go to the even neighbour
    parts.CutFrames[2] = 14;  // 3.5 columns
    parts.CutFrames[3] = 1000;
    EXPECT_EQ(CutLineX(s, parts, g, 1), 5 + 2);
    EXPECT_EQ(CutLineX(s, parts, g, 2), 5 + 4);
    EXPECT_EQ(CutLineX(s, parts, g, 3), 5 + 250);
    EXPECT_EQ(CutLineX(s, parts, g, MaxPartSlots), g.WaveAreaLeft);  // no such slot

    EXPECT_EQ(FrameAtX(s, g, 5), 0);
    EXPECT_EQ(FrameAtX(s, g, 6), 4);
    EXPECT_EQ(FrameAtX(s, g, 4), -4);  // left of the area at the file's start
    s.ViewFirstFrame = 1000;
    EXPECT_EQ(FrameAtX(s, g, 105), 1400);
    EXPECT_EQ(CutLineX(s, parts, g, 3), 5);
    // Far-off values saturate instead of wrapping.
    s.ZoomLevel = 11;
    s.ViewFirstFrame = std::numeric_limits<int32_t>::max() - 10;
    EXPECT_EQ(FrameAtX(s, g, 1000000), std::numeric_limits<int32_t>::max());

    EXPECT_EQ(OverviewX(g, 0), 5);
    EXPECT_EQ(OverviewX(g, 5), 5 + 2);  // 2.5 -> 2
    EXPECT_EQ(OverviewX(g, 7), 5 + 4);  // 3.5 -> 4
}

TEST(CutLineHits, DragAndClickFramesAreClampedNearTheEnd) {
    struct Case {
        int32_t frame;
        uint32_t frameCount;
        int32_t drag, click;
    };
    const Case cases[] = {
        {95, 100, 90, 95},   {90, 100, 90, 90},  {89, 100, 89, 89},  {101, 100, 90, 100},
        {100, 100, 90, 100}, {-5, 100, -5, -5},  {9, 10, 0, 9},
        // Fewer than 10 frames: the drag limit wraps and never bites.
        {3, 5, 3, 3},        {8, 5, 8, 5},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ClampDragFrame(c.frame, c.frameCount), c.drag) << c.frame << " of " << c.frameCount;
        EXPECT_EQ(ClampClickFrame(c.frame, c.frameCount), c.click) << c.frame << " of " << c.frameCount;
    }
}

TEST(CutLineHits, ClickFindsThePartUnlessInItsLastSixFrames) {
    // Parts 0..99, 100..199 and 200..299 of a file of 300 frames.
    PartTable s;
    s.PartCount = 3;
    s.PartFirstFrame[1] = 0;
    s.PartLastFrame[1] = 99;
    s.PartFirstFrame[2] = 100;
    s.PartLastFrame[2] = 199;
    s.PartFirstFrame[3] = 200;
    s.PartLastFrame[3] = 299;
    const std::pair<int32_t, int32_t> cases[] = {
        {0, 1}, {93, 1}, {94, 0}, {99, 0}, {100, 2}, {193, 2}, {194, 0}, {293, 3}, {294, 0}, {-1, 0}, {400, 0},
    };
    for (auto [frame, part] : cases) EXPECT_EQ(PartAtClick(s, frame), part) << frame;

    // Two lines moved (cut lines 0, 50, 100): parts 0..49, 50..99, 100..299.
    s.PartLastFrame[1] = 49;
    s.PartFirstFrame[2] = 50;
    s.PartLastFrame[2] = 99;
    s.PartFirstFrame[3] = 100;
    EXPECT_EQ(PartAtClick(s, 120), 3);
    s.PartCount = 5000;  // a damaged count never reads past the table
    EXPECT_EQ(PartAtClick(s, 120), 3);
}

}  // namespace
}  // namespace sarvello
