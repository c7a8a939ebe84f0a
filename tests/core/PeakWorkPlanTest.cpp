#include "core/analysis/PeakWorkPlan.h"

#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "IndexedStream.h"

using namespace sarvello;

namespace sarvello {
void PrintTo(const PeakRun& r, std::ostream* os) {
    *os << "{" << r.WarmUpFrame << "," << r.FirstFrame << "," << r.EndFrame << "}";
}
}  // namespace sarvello

using namespace sarvello::test;

TEST(PeakWorkPlan, WarmUpCoversTheReservoirTwoFramesBackThenAMarginOnASixteenFrameGrid) {
    struct Case {
        const char* what;
        std::initializer_list<uint8_t> header;
        int length;
        uint32_t first;
        std::vector<std::pair<uint32_t, int>> begins;
        uint32_t expected;
    } cases[] = {
        // Frame 50 needs nothing: start at 50, two more, on the grid: 48.
        {"no reservoir", Mpeg1Joint, 417, 52, {}, 48},
        // One byte from frame 49 (381 main data bytes): 49, 47, grid 32.
        {"one byte back", Mpeg1Joint, 417, 52, {{50, 1}}, 32},
        {"two frames back", Mpeg1Joint, 417, 52, {{50, 382}}, 32},
        // The reservoir of later frames does not matter, only frame first-2's.
        {"later frames", Mpeg1Joint, 417, 52, {{51, 511}, {52, 511}}, 48},
        // 379 bytes per CRC frame: 379 are one frame, 380 two.
        {"CRC, one frame", Mpeg1JointCrc, 417, 68, {{66, 379}}, 48},
        {"CRC, two frames", Mpeg1JointCrc, 417, 68, {{66, 380}}, 48},
        {"CRC, three frames", Mpeg1JointCrc, 417, 67, {{65, 380}}, 48},
        // MPEG-2.5 at 8 kHz: 123 bytes per frame, 255 reach three frames back.
        {"deep reservoir", Mpeg25Stereo, 144, 37, {{35, 255}}, 16},
        {"deep reservoir, near the start", Mpeg25Stereo, 144, 7, {{5, 255}}, 0},
        {"first frames", Mpeg1Joint, 417, 2, {}, 0},
        {"on the grid already", Mpeg1Joint, 417, 36, {}, 32},
        {"just below the grid", Mpeg1Joint, 417, 35, {}, 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const FileParts st = IndexedStream(c.header, c.length, 100, c.begins);
        EXPECT_EQ(WarmUpStartFrame(st.Source, st.Frames, 0, c.first), c.expected);
    }
}

TEST(PeakWorkPlan, WarmUpStartsFromTheBeginningWhenTheFramesBeforeCannotBeRead) {
    FileParts st = IndexedStream(Mpeg1Joint, 417, 100, {{60, 511}});
    const auto warmUp = [&](uint32_t first) { return WarmUpStartFrame(st.Source, st.Frames, 0, first); };
    // Not indexed (or beyond the index): no position to start from.
    st.Frames.IndexedFrameCount = 40;
    EXPECT_EQ(warmUp(40), 0u);
    EXPECT_EQ(warmUp(39), 32u);
    st.Frames.IndexedFrameCount = 1000;  // more than FrameOffsets holds
    EXPECT_EQ(warmUp(100), 0u);
    EXPECT_EQ(warmUp(99), 80u);
    // A frame in the walk-back that is not Layer III, or an offset outside the data.
    st.Source.FileData[59 * 417 + 1] = 0xFD;
    EXPECT_EQ(warmUp(62), 0u);
    st.Frames.FrameOffsets[60] = -5;
    EXPECT_EQ(warmUp(62), 0u);
}

TEST(PeakWorkPlan, RunsCoverEveryFrameOnceFromTheGivenStarts) {
    FileParts st = IndexedStream(Mpeg1Joint, 417, 100);
    st.Frames.IndexedFrameCount = 90;
    const std::vector<PeakRun> runs = PeakRunsAt(st.Source, st.Stream, st.Frames, {70, 0, 30, 30, 95, 100, 150, 89});
    const std::vector<PeakRun> expected = {{0, 0, 30}, {16, 30, 70}, {64, 70, 89}, {80, 89, 100}};
    EXPECT_EQ(runs, expected);

    EXPECT_EQ(PeakRunsAt(st.Source, st.Stream, st.Frames, {}), (std::vector<PeakRun>{{0, 0, 100}}));
    st.Stream.FrameCount = 0;
    EXPECT_TRUE(PeakRunsAt(st.Source, st.Stream, st.Frames, {10}).empty());
    EXPECT_TRUE(PlanPeakRuns(st.Source, st.Stream, st.Frames, 4, 1).empty());
}

TEST(PeakWorkPlan, PlanHandsOutLongRunsFirstAndShortOnesLast) {
    const FileParts st = IndexedStream(Mpeg1Joint, 417, 100);
    struct Case {
        uint32_t workers, minFrames;
        std::vector<uint32_t> lengths;
    } cases[] = {
        // A quarter of what remains each time, down to 10 frames.
        {2, 10, {25, 18, 14, 10, 10, 10, 13}},
        {2, 1, {25, 18, 14, 10, 8, 6, 4, 3, 3, 2, 1, 1, 1, 1, 1, 1, 1}},
        {4, 10, {12, 11, 10, 10, 10, 10, 10, 10, 17}},
        {2, 40, {40, 60}},
        {2, 51, {100}},
        {1, 1, {100}},
        {0, 0, {100}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.workers << " workers, runs of at least " << c.minFrames);
        std::vector<uint32_t> lengths;
        uint32_t next = 0;
        for (const PeakRun& r : PlanPeakRuns(st.Source, st.Stream, st.Frames, c.workers, c.minFrames)) {
            EXPECT_EQ(r.FirstFrame, next);
            EXPECT_LE(r.WarmUpFrame, r.FirstFrame);
            lengths.push_back(r.EndFrame - r.FirstFrame);
            next = r.EndFrame;
        }
        EXPECT_EQ(next, 100u);
        EXPECT_EQ(lengths, c.lengths);
    }
}

