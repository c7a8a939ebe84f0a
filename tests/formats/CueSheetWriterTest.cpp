#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/tags/Id3v1.h"
#include "core/tags/PartTagTexts.h"
#include "core/parts/PartTable.h"
#include "core/parts/TrackList.h"
#include "formats/CueSheetReader.h"
#include "formats/CueSheetWriter.h"
#include "support/OpenedStream.h"

namespace sarvello {
namespace {

// What the cue sheet writer reads.
using File = test::OpenedStream;

File Opened(int32_t spf, int32_t rate, uint32_t frames) {
    return test::OpenedStreamOf(
        {.Path = "/music/Live \"Set\".mp3", .Frames = frames, .SamplesPerFrame = spf, .SampleRate = rate});
}

TEST(CueSheetWriter, ExportedSheetImportsToTheSameCutLines) {
    for (auto [spf, rate] : {std::pair{1152, 44100}, std::pair{576, 22050}, std::pair{576, 8000}}) {
        File s = Opened(spf, rate, 200000);
        // Cut lines at awkward frames, one empty part, one past 99 minutes.
        for (int32_t f : {1, 2, 3, 997, 997, 45678, 199980}) ASSERT_TRUE(AddCutLine(s.parts, s.stream.FrameCount, f));
        ApplyTags(s.parts, 2, TagFields{.Title = "Say \"hi\"\tnow", .Artist = "Ann"});
        // Backslashes next to quotes and at the end must not close a text early.
        ApplyTags(s.parts, 3, TagFields{.Title = "back\\\"slash\\", .Artist = "\"Odd"});
        const std::vector<int32_t> before = Cuts(s);

        const std::string text = CueSheetText(s.source, s.stream, s.parts);
        File again = Opened(spf, rate, 200000);
        const CueSheet sheet = ReadCueSheet(text);
        EXPECT_EQ(sheet.FileName, "Live \"Set\".mp3");
        ApplyTrackList(again.source, again.stream, again.parts, sheet.Tracks);
        EXPECT_EQ(Cuts(again), before) << spf << "/" << rate << "\n" << text;
        EXPECT_EQ(TagFieldsFromRecord(again.parts.PartTags[2]).Title, "Say \"hi\" now");
        EXPECT_EQ(TagFieldsFromRecord(again.parts.PartTags[3]).Title, "back\\ \"slash\\ ");
        EXPECT_EQ(TagFieldsFromRecord(again.parts.PartTags[3]).Artist, "\"Odd");
        EXPECT_EQ(TagFieldsFromRecord(again.parts.PartTags[2]).Artist, "Ann");
        EXPECT_EQ(TagFieldsFromRecord(again.parts.PartTags[2]).Track, "2");
    }
}

// A line placed at a time can lie so near the middle between two frame
// starts that the time rounded to 1/75 s passes it; the sheet still reads back
// to the same frames.
TEST(CueSheetWriter, LinesPlacedAtTimesReadBackToTheirFrames) {
    for (auto [spf, rate] : {std::pair{1152, 44100}, std::pair{1152, 48000}, std::pair{576, 22050}, std::pair{576, 8000}}) {
        File s = Opened(spf, rate, 20000);
        std::vector<int64_t> times;
        // 0.220 s sits 0.46 frames into frame 9 at 44.1 kHz; its 1/75 s step reads as frame 10.
        for (int64_t k = 1; k <= 98; ++k) times.push_back(k * 2'203'627 + 660'000 + (k * 7919) % 123'457);
        ApplyTrackList(s.source, s.stream, s.parts, TimesTrackList(times));
        ASSERT_EQ(s.parts.PartCount, 99);
        const std::vector<int32_t> before = Cuts(s);
        File again = Opened(spf, rate, 20000);
        ApplyTrackList(again.source, again.stream, again.parts, ReadCueSheet(CueSheetText(s.source, s.stream, s.parts)).Tracks);
        EXPECT_EQ(Cuts(again), before) << spf << "/" << rate;
    }
    File s = Opened(1152, 44100, 2000);
    ApplyTrackList(s.source, s.stream, s.parts, TimesTrackList({220 * 3000}));
    EXPECT_NE(CueSheetText(s.source, s.stream, s.parts).find("INDEX 01 00:00:16"), std::string::npos);
}

TEST(CueSheetWriter, SheetLayout) {
    File s = Opened(1152, 44100, 1000);
    ASSERT_TRUE(AddCutLine(s.parts, s.stream.FrameCount, 383));
    EXPECT_EQ(CueSheetText(s.source, s.stream, s.parts),
              "FILE \"Live \\\"Set\\\".mp3\" MP3\n"
              "  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
              "  TRACK 02 AUDIO\n    INDEX 01 00:10:00\n");
}

}  // namespace
}  // namespace sarvello
