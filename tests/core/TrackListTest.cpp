#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "core/parts/CutTimes.h"
#include "core/Error.h"
#include "core/tags/Id3v1.h"
#include "core/tags/PartTagTexts.h"
#include "core/parts/TrackList.h"
#include "GaplessFixture.h"
#include "core/mpeg/Layer3.h"
#include "support/OpenedStream.h"

namespace sarvello {
namespace {

using File = test::OpenedStream;

// 1000 frames of 1152 samples at 44100 Hz (26.1 s), with the source ID3v1
// tag given (or none), opened as the desktop program opens it.
File Opened(bool sourceTag) {
    if (!sourceTag) return test::OpenedStreamOf({.Frames = 1000});
    Id3v1Record record{};
    const std::string tag = "TAG";
    std::copy(tag.begin(), tag.end(), record.begin());
    const std::string comment = "source comment";
    std::copy(comment.begin(), comment.end(), record.begin() + id3v1::CommentOffset);
    record[id3v1::GenreOffset] = 17;  // Rock
    return test::OpenedStreamOf({.Frames = 1000, .SourceTag = record});
}

int64_t Seconds(double v) { return static_cast<int64_t>(v * TicksPerSecond); }

TEST(TrackList, TracksBecomeCutLinesAndRecords) {
    File s = Opened(true);
    s.parts.SelectedPart = 1;
    TrackList list;
    list.Album = "An Album Whose Name Runs Past Thirty Bytes";
    list.Year = "1999-05-01";
    list.Genre = "Synthwave";  // not an ID3v1 genre name: none
    list.Tracks = {{0, 3, 1, "Opening", "Ann"}, {Seconds(10.0), 5, 2, "Zweiter Titel \xC3\xA4", ""}};
    const auto warnings = ApplyTrackList(s.source, s.stream, s.parts, list);
    EXPECT_TRUE(warnings.empty());
    EXPECT_EQ(Cuts(s), (std::vector<int32_t>{0, 383}));  // 10 s / 26.12 ms = 382.8
    EXPECT_EQ(s.parts.PartLastFrame[2], 999);
    EXPECT_EQ(s.parts.SelectedPart, 0);

    const TagFields one = TagFieldsFromRecord(s.parts.PartTags[1]);
    EXPECT_EQ(one.Title, "Opening");
    EXPECT_EQ(one.Artist, "Ann");
    EXPECT_EQ(one.Album, "An Album Whose Name Runs Past ");  // 30 bytes
    EXPECT_EQ(one.Year, "1999");
    EXPECT_EQ(one.Genre, "");
    EXPECT_EQ(one.Track, "1");
    EXPECT_EQ(one.Comment, "source comment");  // kept from the source tag
    const TagFields two = TagFieldsFromRecord(s.parts.PartTags[2]);
    EXPECT_EQ(two.Title, "Zweiter Titel \xC3\xA4");  // Latin-1 in the record, UTF-8 here
    EXPECT_EQ(two.Artist, "");
    EXPECT_EQ(two.Track, "2");

    // The full texts reach tags that hold them.
    const TagFields full = PartTagTexts(s.parts, 1);
    EXPECT_EQ(full.Album, list.Album);
    EXPECT_EQ(full.Year, "1999-05-01");
    EXPECT_EQ(full.Genre, "Synthwave");
    EXPECT_EQ(full.Track, "1/2");
    // An edit in the tag panel wins over the imported text.
    TagFields edited = one;
    edited.Album = "Edited";
    ApplyTags(s.parts, 1, edited);
    EXPECT_EQ(PartTagTexts(s.parts, 1).Album, "Edited");
    EXPECT_EQ(PartTagTexts(s.parts, 1).Year, "1999-05-01");
}

TEST(TrackList, AudioBeforeTheFirstTrackIsAPartOfItsOwn) {
    File s = Opened(false);
    TrackList list;
    list.Tracks = {{Seconds(2.0), 1, 1, "A", ""}, {Seconds(4.0), 2, 2, "B", ""}};
    ApplyTrackList(s.source, s.stream, s.parts, list);
    EXPECT_EQ(Cuts(s), (std::vector<int32_t>{0, 77, 153}));
    EXPECT_FALSE(HasTagIdentifier(s.parts.PartTags[1]));  // the source has no tag
    EXPECT_EQ(TagFieldsFromRecord(s.parts.PartTags[2]).Title, "A");
    EXPECT_EQ(TagFieldsFromRecord(s.parts.PartTags[3]).Title, "B");
    // Numbered tracks: the audio before the first is no track of the list.
    EXPECT_EQ(PartTagTexts(s.parts, 1).Track, "");
    EXPECT_EQ(PartTagTexts(s.parts, 2).Track, "1/2");
    EXPECT_EQ(PartTagTexts(s.parts, 3).Track, "2/2");
}

// Each track's line keeps where its own sample lies from the frame's start,
// in the order of the times; the line before the first track has none.
TEST(TrackList, LinesKeepTheSampleOffsetOfTheirTimes) {
    File s = Opened(false);
    // Frame 77 starts at 88704 samples: 2 s (88200) lies 504 before it, and
    // 2.02 s (89082) 378 after; without an encoder tag there is no lead.
    const TrackList list = TimesTrackList({Seconds(4.0), 2'020 * TicksPerSecond / 1000, Seconds(2.0)});
    ApplyTrackList(s.source, s.stream, s.parts, list);
    EXPECT_EQ(Cuts(s), (std::vector<int32_t>{0, 77, 77, 153}));
    EXPECT_EQ((std::vector<int32_t>{s.parts.CutOffsets.begin() + 1, s.parts.CutOffsets.begin() + 5}),
              (std::vector<int32_t>{0, 88200 - 77 * 1152, 89082 - 77 * 1152, 176400 - 153 * 1152}));
}

TEST(TrackList, TracksPastTheEndAreDroppedWithAWarning) {
    File s = Opened(false);
    TrackList list;
    // 26.09 s is nearest to frame 999, the last; 26.12 s to frame 1000, past the end.
    list.Tracks = {{0, 1, 1, "", ""}, {Seconds(26.09), 2, 2, "", ""}, {Seconds(26.12), 7, 3, "", ""}};
    const auto warnings = ApplyTrackList(s.source, s.stream, s.parts, list);
    EXPECT_EQ(Cuts(s), (std::vector<int32_t>{0, 999}));
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("(line 7)"), std::string::npos) << warnings[0];
}

// A time in the encoder's padding lies past the audio as players give it: the
// part it would start holds no sample. lame's largest padding, 4095 samples,
// fills three and a half frames.
TEST(TrackList, TracksInTheEncoderPaddingAreDroppedToo) {
    test::FileParts f = test::WalkedFixtureParts("cbr_info.mp3");
    auto& data = f.Source.FileData;
    const auto lame = std::search(data.begin(), data.end(), std::begin("LAME"), std::end("LAME") - 1);
    ASSERT_NE(lame, data.end());
    const size_t trim = static_cast<size_t>(lame - data.begin()) + 21;
    const auto tag = SourceEncoderTagOf(f.Source, f.Stream);
    ASSERT_TRUE(tag);
    data[trim + 1] = static_cast<uint8_t>((data[trim + 1] & 0xF0) | 0x0F);
    data[trim + 2] = 0xFF;
    ASSERT_EQ(SourceEncoderTagOf(f.Source, f.Stream)->Padding, 4095);
    const int64_t played = int64_t{f.Stream.FrameCount} * 1152 - tag->Delay - 4095;
    EXPECT_EQ(PlayableEndTicks(f.Source, f.Stream), (played * TicksPerSecond + 22050) / 44100);

    PartTable parts;
    parts.PartCount = 1;
    const int64_t end = played * TicksPerSecond / 44100;
    const TrackList list = TimesTrackList({end - TicksPerSecond / 10, end + TicksPerSecond / 100});
    const auto warnings = ApplyTrackList(f.Source, f.Stream, parts, list);
    ASSERT_EQ(parts.PartCount, 2);
    EXPECT_EQ(parts.Cut(2), static_cast<int32_t>(f.Stream.FrameCount) - 7);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("past the end of the audio"), std::string::npos) << warnings[0];
}

TEST(TrackList, RefusalChangesNothing) {
    File s = Opened(true);
    s.parts.PartCount = 2;
    s.parts.CutFrames[2] = 500;
    const auto cutsBefore = s.parts.CutFrames;
    const auto tagsBefore = s.parts.PartTags;

    TrackList pastEnd;
    pastEnd.Tracks = {{Seconds(100.0), 1, 1, "x", ""}};
    EXPECT_THROW(ApplyTrackList(s.source, s.stream, s.parts, pastEnd), SarvelloError);

    File big = Opened(false);
    big.stream.FrameCount = 100000;
    TrackList many;
    for (int i = 0; i < 1000; ++i) many.Tracks.push_back({Seconds(i * 1.0), 0, 0, "t", ""});
    EXPECT_THROW(ApplyTrackList(big.source, big.stream, big.parts, many), SarvelloError);
    EXPECT_EQ(big.parts.PartCount, 1);

    EXPECT_EQ(s.parts.PartCount, 2);
    EXPECT_EQ(s.parts.CutFrames, cutsBefore);
    EXPECT_EQ(s.parts.PartTags, tagsBefore);
}

TEST(TrackList, TimesOnlyLeaveTheRecordsAlone) {
    File s = Opened(true);
    const auto tagsBefore = s.parts.PartTags;
    ApplyTrackList(s.source, s.stream, s.parts, TimesTrackList({Seconds(5.0), Seconds(1.0), Seconds(1.0)}));
    // In any order; equal times give an empty part.
    EXPECT_EQ(Cuts(s), (std::vector<int32_t>{0, 38, 38, 191}));
    EXPECT_EQ(s.parts.PartTags, tagsBefore);
    EXPECT_TRUE(s.parts.PartTexts.empty());
}

}  // namespace
}  // namespace sarvello
