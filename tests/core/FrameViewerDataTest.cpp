#include <gtest/gtest.h>

#include "StreamBytes.h"
#include "core/FrameViewerData.h"
#include "core/SourceAnalysis.h"

using namespace sarvello;
using sarvello::test::StateWith;
using sarvello::test::StreamBytes;

namespace {

State WalkedWithViewer(const std::vector<uint8_t>& bytes, uint32_t frameCount, FrameViewerData& viewer) {
    State s = StateWith(bytes);
    FindFirstFrame(s);
    s.FrameCount = frameCount;
    AllocateFrameTables(s);
    viewer.PrepareViewer();
    WalkFrames(s, &viewer);
    return s;
}

}  // namespace

TEST(FrameViewerData, RowsOfAShortFile) {
    // Three frames, the third within the last 50 bytes: FrameCount 3, two indexed.
    StreamBytes b;
    b.Frame({0xFF, 0xFB, 0x90, 0x64}, 417).Frame({0xFF, 0xFA, 0x92, 0x64}, 418).Frame({0xFF, 0xFB, 0x90, 0x64}, 40);
    FrameViewerData viewer;
    const State s = WalkedWithViewer(b.bytes, 3, viewer);
    ASSERT_EQ(s.IndexedFrameCount, 2);
    const auto rows = viewer.Rows(s);
    ASSERT_EQ(rows.size(), 1001u);
    using Row = std::array<std::string, 10>;
    // The 0x11 filler gives gain11 0x22, gain21 0x11, gain12 0x88, gain22 0x44.
    EXPECT_EQ(rows[0], (Row{"0", "417", "255", "251", "144", "100", "34", "17", "136", "68"}));
    // The second frame (with CRC): its distance runs to the unindexed third frame's 0.
    EXPECT_EQ(rows[1], (Row{"417", "-417", "255", "250", "146", "100", "34", "17", "136", "68"}));
    // The third frame was not reached: offset 0, nothing recorded, no successor.
    EXPECT_EQ(rows[2], (Row{"0", "", "0", "0", "0", "0", "0", "0", "0", "0"}));
    // Frames the file does not have.
    EXPECT_EQ(rows[3], Row{});
    EXPECT_EQ(rows[1000], Row{});
}

TEST(FrameViewerData, MonoLeavesTheSecondChannelGainsAsTheyWere) {
    StreamBytes b;
    b.Frame({0xFF, 0xFB, 0x90, 0xC4}, 417).Frame({0xFF, 0xFB, 0x90, 0xC4}, 417);
    State s = StateWith(b.bytes);
    FindFirstFrame(s);
    s.FrameCount = 2;
    AllocateFrameTables(s);
    s.Decoder.FrameGains = {9, 8, 7, 6};  // left by an earlier file
    FrameViewerData viewer;
    viewer.PrepareViewer();
    WalkFrames(s, &viewer);
    const auto rows = viewer.Rows(s);
    EXPECT_EQ(rows[1][7], "8");
    EXPECT_EQ(rows[1][9], "6");
    // 0x11 filler: gain11 at bit 39 reads 0x88, gain12 at bit 98 reads 0x44.
    EXPECT_EQ(rows[1][6], "136");
    EXPECT_EQ(rows[1][8], "68");
}

TEST(FrameViewerData, WithoutPreparationOnlyOffsetsShow) {
    State s = StateWith(StreamBytes().Mpeg1Frames(3).bytes);
    FindFirstFrame(s);
    s.FrameCount = 3;
    AllocateFrameTables(s);
    FrameViewerData viewer;
    WalkFrames(s, &viewer);  // rows are ignored before PrepareViewer
    const auto rows = viewer.Rows(s);
    EXPECT_EQ(rows[1][0], "417");
    EXPECT_EQ(rows[1][1], "417");
    EXPECT_EQ(rows[1][2], "");
    viewer.RecordViewerRow(-1, s);
    viewer.RecordViewerRow(5000, s);
}

TEST(FrameViewerData, SummaryLines) {
    State s;
    s.HasId3v1 = true;
    s.HasId3v2 = true;
    s.Id3v2Size = 267;
    s.FirstFrameOffset = 684;
    s.FrameCount = 78;
    s.IndexedFrameCount = 77;
    s.FrameDuration = 1152.0 / 44100.0;
    s.Decoder.FrameLength = 418;
    FrameViewerData viewer;
    EXPECT_EQ(viewer.SummaryLines(s), (std::vector<std::string>{
                                          "TagV1.", "TagV2.", "TAGV.2 Size - 267", "First Frame Pos - 684",
                                          "Real Frames - 78", "Count Frames-77", "FrameTime - 0.026122448979591838",
                                          "FrameLength - 418"}));
    s.HasId3v1 = s.HasId3v2 = false;
    s.FrameDuration = 0.072;
    const auto lines = viewer.SummaryLines(s);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], "First Frame Pos - 684");
    EXPECT_EQ(lines[3], "FrameTime - 0.072");
    EXPECT_EQ(FrameViewerData::ColumnTitles[0], std::string("FrmPos"));
    EXPECT_EQ(FrameViewerData::ColumnTitles[9], std::string("gain22"));
}
