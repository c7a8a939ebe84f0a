/*
 * Tests the table of per-frame rows and the summary lines a frame viewer shows. Frames are found
 * and walked with a FrameViewerData attached, and the walk records each indexed frame's offset,
 * header bytes and global gains into it. PrepareViewer must come before the walk for anything
 * beyond offsets to be kept. Rows then lays the recorded data out as ten text columns against the
 * frame index, and SummaryLines describes tags and frame totals.
 */
#include <gtest/gtest.h>

#include "StreamBytes.h"
#include "core/mpeg/FrameViewerData.h"
#include "core/mpeg/SourceAnalysis.h"

using namespace sarvello;
using sarvello::test::FileParts;
using sarvello::test::SourceWith;
using sarvello::test::StreamBytes;

namespace {

// Walks synthetic bytes as the analysis does, with the viewer prepared first so its rows fill.
FileParts WalkedWithViewer(const std::vector<uint8_t>& bytes, uint32_t frameCount, FrameViewerData& viewer) {
    FileParts s;
    s.Source = SourceWith(bytes);
    FindFirstFrame(s.Source, s.Stream);
    s.Stream.FrameCount = frameCount;
    AllocateFrameTables(frameCount, s.Frames, s.Peaks);
    viewer.PrepareViewer();
    WalkFrames(s.Source, s.Stream, s.Frames, &viewer);
    return s;
}

}  // namespace

TEST(FrameViewerData, RowsOfAShortFile) {
    // Three frames, the third within the last 50 bytes: FrameCount 3, two indexed.
    StreamBytes b;
    b.Frame({0xFF, 0xFB, 0x90, 0x64}, 417).Frame({0xFF, 0xFA, 0x92, 0x64}, 418).Frame({0xFF, 0xFB, 0x90, 0x64}, 40);
    FrameViewerData viewer;
    const FileParts s = WalkedWithViewer(b.bytes, 3, viewer);
    ASSERT_EQ(s.Frames.IndexedFrameCount, 2);
    const auto rows = viewer.Rows(s.Frames, s.Stream.FrameCount);
    // Rows gives a fixed 1001 rows, far more than the file's three frames. Rows past the frame
    // count stay empty.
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
    FileParts s;
    s.Source = SourceWith(b.bytes);
    FindFirstFrame(s.Source, s.Stream);
    s.Stream.FrameCount = 2;
    AllocateFrameTables(2, s.Frames, s.Peaks);
    // Gains a previous file left in the shared decoder state. For a mono stream, the
    // second-channel columns show them unchanged.
    s.Stream.Decoder.FrameGains = {9, 8, 7, 6};  // left by an earlier file
    FrameViewerData viewer;
    viewer.PrepareViewer();
    WalkFrames(s.Source, s.Stream, s.Frames, &viewer);
    const auto rows = viewer.Rows(s.Frames, s.Stream.FrameCount);
    // Columns 7 and 9 are gain21 and gain22.
    EXPECT_EQ(rows[1][7], "8");
    EXPECT_EQ(rows[1][9], "6");
    // 0x11 filler: gain11 at bit 39 reads 0x88, gain12 at bit 98 reads 0x44.
    EXPECT_EQ(rows[1][6], "136");
    EXPECT_EQ(rows[1][8], "68");
}

TEST(FrameViewerData, WithoutPreparationOnlyOffsetsShow) {
    FileParts s;
    s.Source = SourceWith(StreamBytes().Mpeg1Frames(3).bytes);
    FindFirstFrame(s.Source, s.Stream);
    s.Stream.FrameCount = 3;
    AllocateFrameTables(3, s.Frames, s.Peaks);
    FrameViewerData viewer;
    // The walk with an unprepared viewer still yields offsets and distances, but no header or gain
    // columns.
    WalkFrames(s.Source, s.Stream, s.Frames, &viewer);  // rows are ignored before PrepareViewer
    const auto rows = viewer.Rows(s.Frames, s.Stream.FrameCount);
    EXPECT_EQ(rows[1][0], "417");
    EXPECT_EQ(rows[1][1], "417");
    EXPECT_EQ(rows[1][2], "");
    // Row indices below zero and past the table; the test only requires these calls to return.
    viewer.RecordViewerRow(-1, s.Source, s.Frames.ScanOffset, s.Stream.Decoder.FrameGains);
    viewer.RecordViewerRow(5000, s.Source, s.Frames.ScanOffset, s.Stream.Decoder.FrameGains);
}

TEST(FrameViewerData, SummaryLines) {
    SourceFile source;
    source.HasId3v1 = true;
    source.HasId3v2 = true;
    source.Id3v2Size = 267;
    StreamInfo s;
    s.FirstFrameOffset = 684;
    s.FrameCount = 78;
    FrameIndex frames;
    frames.IndexedFrameCount = 77;
    s.FrameDuration = 1152.0 / 44100.0;
    s.Decoder.FrameLength = 418;
    FrameViewerData viewer;
    // "Real Frames" is the stream's FrameCount and "Count Frames" the indexed count. The frame
    // time is printed at full double precision.
    EXPECT_EQ(viewer.SummaryLines(source, s, frames), (std::vector<std::string>{
                                          "TagV1.", "TagV2.", "TAGV.2 Size - 267", "First Frame Pos - 684",
                                          "Real Frames - 78", "Count Frames-77", "FrameTime - 0.026122448979591838",
                                          "FrameLength - 418"}));
    // Without tags the three tag lines drop out, leaving five lines that start with the first
    // frame position.
    source.HasId3v1 = source.HasId3v2 = false;
    s.FrameDuration = 0.072;
    const auto lines = viewer.SummaryLines(source, s, frames);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], "First Frame Pos - 684");
    EXPECT_EQ(lines[3], "FrameTime - 0.072");
    // The ten column titles run from the frame position to gain22.
    EXPECT_EQ(FrameViewerData::ColumnTitles[0], std::string("FrmPos"));
    EXPECT_EQ(FrameViewerData::ColumnTitles[9], std::string("gain22"));
}
