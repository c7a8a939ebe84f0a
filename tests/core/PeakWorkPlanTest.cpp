#include "core/PeakWorkPlan.h"

#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "StreamBytes.h"

using namespace sarvello;
using sarvello::test::StreamBytes;

namespace sarvello {
void PrintTo(const PeakRun& r, std::ostream* os) {
    *os << "{" << r.WarmUpFrame << "," << r.FirstFrame << "," << r.EndFrame << "}";
}
}  // namespace sarvello

namespace {

// `n` frames of one header and length, indexed like the walk does, with the
// main_data_begin of each frame set from `begins` (0 where not given).
State IndexedStream(std::initializer_list<uint8_t> header, int length, uint32_t n,
                    const std::vector<std::pair<uint32_t, int>>& begins = {}) {
    StreamBytes bytes;
    for (uint32_t i = 0; i < n; ++i) bytes.Frame(header, length, 0x00);
    State st = test::StateWith(bytes.bytes);
    const bool mpeg1 = ((st.FileData[1] >> 3) & 3) == 3;
    const size_t field = (st.FileData[1] & 1) == 0 ? 6 : 4;
    for (const auto& [frame, begin] : begins) {
        const size_t at = size_t{frame} * static_cast<size_t>(length) + field;
        if (mpeg1) {
            st.FileData[at] = static_cast<uint8_t>(begin >> 1);
            st.FileData[at + 1] = static_cast<uint8_t>((begin & 1) << 7);
        } else {
            st.FileData[at] = static_cast<uint8_t>(begin);
        }
    }
    st.FrameCount = n;
    st.IndexedFrameCount = static_cast<int32_t>(n);
    for (uint32_t i = 0; i < n; ++i) st.FrameOffsets.push_back(static_cast<int32_t>(i) * length);
    return st;
}

constexpr std::initializer_list<uint8_t> Mpeg1Joint = {0xFF, 0xFB, 0x90, 0x64};     // 128 kbit/s, 417 bytes
constexpr std::initializer_list<uint8_t> Mpeg1JointCrc = {0xFF, 0xFA, 0x90, 0x64};  // the same with CRC
constexpr std::initializer_list<uint8_t> Mpeg25Stereo = {0xFF, 0xE3, 0x28, 0x04};   // 16 kbit/s 8 kHz, 144 bytes

}  // namespace

TEST(PeakWorkPlan, ReadsMainDataBeginAndTheReservoirBytesOfAFrame) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        int32_t freeFormat;
        bool readable;
        int32_t begin, mainData;
    } cases[] = {
        // 9 bits across two bytes: 1 0110 1011 = 363.
        {"MPEG-1 stereo", {0xFF, 0xFB, 0x90, 0x64, 0xB5, 0x80}, 0, true, 363, 417 - 4 - 32},
        {"MPEG-1 stereo, largest", {0xFF, 0xFB, 0x90, 0x64, 0xFF, 0xFF}, 0, true, 511, 381},
        // With a CRC the field follows its two bytes; the reservoir count
        // loses four bytes, as the decoder counts it.
        {"MPEG-1 with CRC", {0xFF, 0xFA, 0x90, 0x64, 0xAA, 0xAA, 0x01, 0x00}, 0, true, 2, 417 - 4 - 32 - 4},
        {"MPEG-1 mono, padded", {0xFF, 0xFB, 0x92, 0xC4, 0x00, 0x80}, 0, true, 1, 418 - 4 - 17},
        {"MPEG-2 stereo, 8 bits", {0xFF, 0xF3, 0x80, 0x44, 0xFF, 0x80}, 0, true, 255, 208 - 4 - 17},
        {"MPEG-2.5 8 kHz", {0xFF, 0xE3, 0x28, 0x04, 0x7B, 0x00}, 0, true, 123, 144 - 4 - 17},
        {"free format with its length", {0xFF, 0xFB, 0x00, 0x64, 0x00, 0x00}, 653, true, 0, 653 - 4 - 32},
        {"free format, length unknown", {0xFF, 0xFB, 0x00, 0x64, 0x00, 0x00}, 0, false, 0, 0},
        {"Layer II", {0xFF, 0xFD, 0x90, 0x64, 0x00, 0x00}, 0, false, 0, 0},
        {"reserved version", {0xFF, 0xEB, 0x90, 0x64, 0x00, 0x00}, 0, false, 0, 0},
        {"bitrate index 15", {0xFF, 0xFB, 0xF0, 0x64, 0x00, 0x00}, 0, false, 0, 0},
        {"no sync", {0xFE, 0xFB, 0x90, 0x64, 0x00, 0x00}, 0, false, 0, 0},
        {"side information cut off", {0xFF, 0xFB, 0x90, 0x64, 0x00}, 0, false, 0, 0},
        {"header cut off", {0xFF, 0xFB, 0x90}, 0, false, 0, 0},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Side information is read in full: pad the frame out unless the case
        // is about data that ends early.
        const bool cut = std::string(c.what).find("cut off") != std::string::npos;
        if (!cut) c.bytes.resize(60, 0);
        const auto reach = ReadLayer3Reach(c.bytes, 0, c.freeFormat);
        ASSERT_EQ(reach.has_value(), c.readable);
        if (!reach) continue;
        EXPECT_EQ(reach->MainDataBegin, c.begin);
        EXPECT_EQ(reach->MainDataBytes, c.mainData);
    }
    const std::vector<uint8_t> frame = {0xFF, 0xFB, 0x90, 0x64, 0x00, 0x00};
    EXPECT_FALSE(ReadLayer3Reach(frame, -1, 0).has_value());
    EXPECT_FALSE(ReadLayer3Reach(frame, 3, 0).has_value());
}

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
        // 377 bytes per CRC frame: 377 are one frame, 378 two.
        {"CRC, one frame", Mpeg1JointCrc, 417, 68, {{66, 377}}, 48},
        {"CRC, two frames", Mpeg1JointCrc, 417, 68, {{66, 378}}, 48},
        {"CRC, three frames", Mpeg1JointCrc, 417, 67, {{65, 378}}, 48},
        // MPEG-2.5 at 8 kHz: 123 bytes per frame, 255 reach three frames back.
        {"deep reservoir", Mpeg25Stereo, 144, 37, {{35, 255}}, 16},
        {"deep reservoir, near the start", Mpeg25Stereo, 144, 7, {{5, 255}}, 0},
        {"first frames", Mpeg1Joint, 417, 2, {}, 0},
        {"on the grid already", Mpeg1Joint, 417, 36, {}, 32},
        {"just below the grid", Mpeg1Joint, 417, 35, {}, 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        State st = IndexedStream(c.header, c.length, 100, c.begins);
        EXPECT_EQ(WarmUpStartFrame(st, c.first), c.expected);
    }
}

TEST(PeakWorkPlan, WarmUpStartsFromTheBeginningWhenTheFramesBeforeCannotBeRead) {
    State st = IndexedStream(Mpeg1Joint, 417, 100, {{60, 511}});
    // Not indexed (or beyond the index): no position to start from.
    st.IndexedFrameCount = 40;
    EXPECT_EQ(WarmUpStartFrame(st, 40), 0u);
    EXPECT_EQ(WarmUpStartFrame(st, 39), 32u);
    st.IndexedFrameCount = 1000;  // more than FrameOffsets holds
    EXPECT_EQ(WarmUpStartFrame(st, 100), 0u);
    EXPECT_EQ(WarmUpStartFrame(st, 99), 80u);
    // A frame in the walk-back that is not Layer III, or an offset outside the data.
    st.FileData[59 * 417 + 1] = 0xFD;
    EXPECT_EQ(WarmUpStartFrame(st, 62), 0u);
    st.FrameOffsets[60] = -5;
    EXPECT_EQ(WarmUpStartFrame(st, 62), 0u);
}

TEST(PeakWorkPlan, RunsCoverEveryFrameOnceFromTheGivenStarts) {
    State st = IndexedStream(Mpeg1Joint, 417, 100);
    st.IndexedFrameCount = 90;
    const std::vector<PeakRun> runs = PeakRunsAt(st, {70, 0, 30, 30, 95, 100, 150, 89});
    const std::vector<PeakRun> expected = {{0, 0, 30}, {16, 30, 70}, {64, 70, 89}, {80, 89, 100}};
    EXPECT_EQ(runs, expected);

    EXPECT_EQ(PeakRunsAt(st, {}), (std::vector<PeakRun>{{0, 0, 100}}));
    st.FrameCount = 0;
    EXPECT_TRUE(PeakRunsAt(st, {10}).empty());
    EXPECT_TRUE(PlanPeakRuns(st, 4, 1).empty());
}

TEST(PeakWorkPlan, PlanHandsOutLongRunsFirstAndShortOnesLast) {
    State st = IndexedStream(Mpeg1Joint, 417, 100);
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
        for (const PeakRun& r : PlanPeakRuns(st, c.workers, c.minFrames)) {
            EXPECT_EQ(r.FirstFrame, next);
            EXPECT_LE(r.WarmUpFrame, r.FirstFrame);
            lengths.push_back(r.EndFrame - r.FirstFrame);
            next = r.EndFrame;
        }
        EXPECT_EQ(next, 100u);
        EXPECT_EQ(lengths, c.lengths);
    }
}
