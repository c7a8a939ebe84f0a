#include "core/PeakWorkPlan.h"

#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "GaplessFixture.h"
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
        // With a CRC the field and the main data follow its two bytes.
        {"MPEG-1 with CRC", {0xFF, 0xFA, 0x90, 0x64, 0xAA, 0xAA, 0x01, 0x00}, 0, true, 2, 417 - 4 - 2 - 32},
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
        EXPECT_EQ(reach->FrameLength - reach->MainDataOffset, c.mainData);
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

namespace {

// A stream as IndexedStream makes it, with the version and channels the
// header says, as the open sequence leaves them.
State DescribedStream(std::initializer_list<uint8_t> header, int length, uint32_t n,
                      const std::vector<std::pair<uint32_t, int>>& begins = {}) {
    State st = IndexedStream(header, length, n, begins);
    st.Decoder.MpegVersion = ((st.FileData[1] >> 3) & 3) == 3 ? MpegVersionId::Mpeg1 : MpegVersionId::Mpeg2;
    st.Channels = (st.FileData[3] >> 6) == 3 ? 1 : 2;
    return st;
}

constexpr std::initializer_list<uint8_t> Mpeg1Mono = {0xFF, 0xFB, 0x90, 0xC4};     // 417 bytes
constexpr std::initializer_list<uint8_t> Mpeg2Stereo = {0xFF, 0xF3, 0x80, 0x44};   // 64 kbit/s 22.05 kHz, 208 bytes
constexpr std::initializer_list<uint8_t> Mpeg2Mono = {0xFF, 0xF3, 0x80, 0xC4};

}  // namespace

TEST(PeakWorkPlan, ReservoirPiecesWalkBackThroughTheAreasNearestFirst) {
    // MPEG-2.5 stereo at 8 kHz: 123 bytes of main data per frame.
    State st = IndexedStream(Mpeg25Stereo, 144, 10, {{5, 255}});
    const auto pieces = ReservoirPieces(st, 5, 255);
    ASSERT_TRUE(pieces);
    const std::vector<ReservoirPiece> expected = {{4, 4 * 144 + 21, 123}, {3, 3 * 144 + 21, 123}, {2, 3 * 144 - 9, 9}};
    EXPECT_EQ(*pieces, expected);
    EXPECT_EQ(ReservoirPieces(st, 5, 0), std::vector<ReservoirPiece>{});
    // Past the stream's start, or through a frame that cannot be read.
    EXPECT_FALSE(ReservoirPieces(st, 2, 247));
    st.FileData[3 * 144 + 1] = 0xFD;
    EXPECT_FALSE(ReservoirPieces(st, 5, 255));
}

TEST(PeakWorkPlan, GaplessWarmUpCopiesAGranuleBackAfterACarrierInPhase) {
    struct Case {
        const char* what;
        std::initializer_list<uint8_t> header;
        int length;
        uint32_t first;
        bool statesDelay;
        uint32_t silent;
        bool carrier;
        uint32_t copyFirst;
    } cases[] = {
        {"start of a trimmed source", Mpeg1Joint, 417, 0, true, 0, false, 0},
        {"start of an untrimmed source", Mpeg1Joint, 417, 0, false, 1, false, 0},
        {"untrimmed MPEG-1 mono", Mpeg1Mono, 417, 0, false, 2, false, 0},
        {"untrimmed MPEG-2 mono", Mpeg2Mono, 208, 0, false, 4, false, 0},
        // Frame 1 follows frame 0 as in the stream: nothing but the copy.
        {"MPEG-1 second frame", Mpeg1Joint, 417, 1, true, 0, false, 0},
        {"MPEG-2 third frame", Mpeg2Stereo, 208, 2, true, 0, false, 0},
        {"MPEG-1 stereo", Mpeg1Joint, 417, 40, true, 0, true, 39},
        {"MPEG-1 stereo, odd", Mpeg1Joint, 417, 41, true, 0, true, 40},
        // Two warm-up frames; odd frames get a third.
        {"MPEG-1 mono, even", Mpeg1Mono, 417, 40, true, 0, true, 39},
        {"MPEG-1 mono, odd", Mpeg1Mono, 417, 41, true, 1, true, 40},
        {"MPEG-2 stereo, odd", Mpeg2Stereo, 208, 41, true, 0, true, 39},
        {"MPEG-2 stereo, even", Mpeg2Stereo, 208, 40, true, 1, true, 38},
        // Phase 4: three warm-up frames match 3 (mod 4), four match 0; the
        // others cannot be matched within four.
        {"MPEG-2 mono, 3 mod 4", Mpeg2Mono, 208, 43, true, 0, true, 41},
        {"MPEG-2 mono, 0 mod 4", Mpeg2Mono, 208, 44, true, 1, true, 42},
        {"MPEG-2 mono, 1 mod 4", Mpeg2Mono, 208, 45, true, 0, true, 43},
        {"MPEG-2 mono, 2 mod 4", Mpeg2Mono, 208, 46, true, 0, true, 44},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const State st = DescribedStream(c.header, c.length, 60);
        const GaplessWarmUp plan = PlanGaplessWarmUp(st, c.first, c.statesDelay);
        EXPECT_EQ(plan.SilentFrames, c.silent);
        EXPECT_EQ(plan.Carrier, c.carrier);
        EXPECT_EQ(plan.CopyFirst, c.copyFirst);
        EXPECT_EQ(plan.CopyEnd, c.first);
        EXPECT_LE(plan.Frames(), MaxGaplessWarmUpFrames);
        EXPECT_TRUE(plan.ReservoirBytes.empty());  // no frame here reaches back
    }
}

// Every frame the part file decodes before and at the part's first frame
// finds the main data it reaches back into, byte for byte as in the source:
// the carrier's area, the copies' areas and the first frame's area laid end to
// end, the way a decoder's reservoir holds them.
TEST(PeakWorkPlan, GaplessWarmUpHoldsTheReservoirOfEveryCutOfTheFixtures) {
    for (const char* name : {"mono22_deep.mp3", "vbr.mp3", "crc.mp3", "mono.mp3", "mono8k.mp3", "mpeg2_22k.mp3"}) {
        SCOPED_TRACE(name);
        const State st = test::WalkedFixture(name);
        // The source's main data end to end, and where each frame's area starts in it.
        std::vector<uint8_t> stream;
        std::vector<size_t> areaAt;
        std::vector<int32_t> begins;
        for (uint32_t k = 0; k < st.FrameCount; ++k) {
            const auto reach = ReadLayer3Reach(st.FileData, st.FrameOffsets[k], 0);
            ASSERT_TRUE(reach);
            areaAt.push_back(stream.size());
            begins.push_back(reach->MainDataBegin);
            const auto from = st.FileData.begin() + st.FrameOffsets[k] + reach->MainDataOffset;
            stream.insert(stream.end(), from, st.FileData.begin() + st.FrameOffsets[k] + reach->FrameLength);
        }
        size_t deepest = 0;  // frames the deepest carrier gathers bytes from
        for (uint32_t a = 1; a + 1 < st.FrameCount; ++a) {
            SCOPED_TRACE(a);
            const GaplessWarmUp plan = PlanGaplessWarmUp(st, a, true);
            ASSERT_LE(plan.Frames(), MaxGaplessWarmUpFrames);
            if (!plan.Carrier) {
                ASSERT_EQ(plan.CopyFirst, 0u);
                continue;
            }
            // The reservoir as the part file fills it: the carrier's bytes,
            // then the areas of the copies and of the first frame.
            std::vector<uint8_t> part = plan.ReservoirBytes;
            part.insert(part.end(), stream.begin() + static_cast<std::ptrdiff_t>(areaAt[plan.CopyFirst]),
                        stream.begin() + static_cast<std::ptrdiff_t>(areaAt[a + 1]));
            const size_t carrierBytes = plan.ReservoirBytes.size();
            for (uint32_t k = plan.CopyFirst; k <= a; ++k) {
                const size_t at = carrierBytes + areaAt[k] - areaAt[plan.CopyFirst];
                const auto back = static_cast<size_t>(begins[k]);
                ASSERT_GE(at, back) << "frame " << k << " reaches before the carrier's bytes";
                EXPECT_TRUE(std::equal(part.begin() + static_cast<std::ptrdiff_t>(at - back),
                                       part.begin() + static_cast<std::ptrdiff_t>(at),
                                       stream.begin() + static_cast<std::ptrdiff_t>(areaAt[k] - back)))
                    << "frame " << k;
            }
            const auto pieces = ReservoirPieces(st, plan.CopyFirst, static_cast<int32_t>(carrierBytes));
            ASSERT_TRUE(pieces);
            deepest = std::max(deepest, pieces->size());
        }
        if (std::string(name) == "mono22_deep.mp3") {
            EXPECT_GE(deepest, 8u);
        }
    }
}
