/*
 * Checks that LabelFileText output reads back through ReadLabelFile to the same cut frames and
 * titles. It also checks the exact line layout, how titles are flattened into one field, the cue
 * sheet limit of 99 tracks, and WriteCutLineFile's refusal to write over the open MP3. Opened
 * builds an in-memory stream of a given frame size, rate and frame count. The fixture adds a real
 * source file in a per-test temporary directory, so path checks see actual links.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/parts/CutTimes.h"
#include "core/Error.h"
#include "core/tags/Id3v1.h"
#include "core/parts/PartTable.h"
#include "core/tags/PartTagTexts.h"
#include "core/parts/TrackList.h"
#include "formats/CueSheetWriter.h"
#include "formats/CutLineFile.h"
#include "formats/LabelFileReader.h"
#include "formats/LabelFileWriter.h"
#include "support/OpenedStream.h"

namespace sarvello {
namespace {

using File = test::OpenedStream;

File Opened(int32_t spf, int32_t rate, uint32_t frames) {
    return test::OpenedStreamOf({.Path = "/music/set.mp3", .Frames = frames, .SamplesPerFrame = spf, .SampleRate = rate});
}

std::vector<std::string> Titles(const File& s) {
    std::vector<std::string> titles;
    // Parts are numbered from 1 to PartCount.
    for (int p = 1; p <= s.parts.PartCount; ++p) titles.push_back(PartTagTexts(s.parts, p).Title);
    return titles;
}

TEST(LabelFileWriter, ExportedFileImportsToTheSameCutLinesAndTitles) {
    struct Stream {
        int32_t spf, rate;
    };
    // 44.1 and 48 kHz MPEG-1, 22.05 kHz MPEG-2, 8 kHz MPEG-2.5; files of
    // several hours, so that times reach large values.
    for (Stream st : {Stream{1152, 44100}, Stream{1152, 48000}, Stream{576, 22050}, Stream{576, 8000}}) {
        // 600000 frames run to several hours at these rates, so written times reach large values.
        File s = Opened(st.spf, st.rate, 600000);
        // The most parts a table holds, at uneven frames; a few empty parts.
        std::vector<int32_t> cuts{0};
        // Steps of 599 outweigh the remainder term, which is at most 576, so cuts rise (k = 1
        // gives 600, k = 2 gives 1202), while every hundredth cut repeats the one before to leave
        // an empty part.
        for (int k = 1; k < MaxParts; ++k) cuts.push_back(k % 100 == 0 ? cuts.back() : k * 599 + (k * k) % 577);
        TrackList list;
        for (size_t k = 0; k < cuts.size(); ++k) {
            TrackListEntry t;
            // Each start is the exact tick of its cut frame, lead samples included, so the round
            // trip must land on the same frame.
            t.StartTicks = FrameStartTicks(s.stream, AudioLeadSamples(s.source, s.stream), cuts[k]);
            // Multi-byte UTF-8 and titles over thirty characters must come back whole, and every
            // third part has no title.
            if (k % 3 == 0) t.Title = "Part " + std::to_string(k) + " \xE2\x99\xAB Caf\xC3\xA9";
            if (k % 3 == 1) t.Title = "A title longer than the thirty characters of a record";
            list.Tracks.push_back(t);
        }
        ApplyTrackList(s.source, s.stream, s.parts, list);
        // Makes sure the list applied exactly before it is exported.
        ASSERT_EQ(Cuts(s), cuts);

        const std::string text = LabelFileText(s.source, s.stream, s.parts);
        File again = Opened(st.spf, st.rate, 600000);
        // Reads the six-decimal text into a fresh stream of the same form, so any rounding that
        // moves a cut by a frame shows up.
        ApplyTrackList(again.source, again.stream, again.parts, ReadLabelFile(text));
        EXPECT_EQ(Cuts(again), cuts) << st.spf << "/" << st.rate;
        EXPECT_EQ(Titles(again), Titles(s)) << st.spf << "/" << st.rate;
    }
}

TEST(LabelFileWriter, FileLayout) {
    File s = Opened(1152, 44100, 1000);
    ASSERT_TRUE(AddCutLine(s.parts, s.stream.FrameCount, 383));
    // The same cut added twice leaves an empty middle part, written as a point label whose start
    // equals its end.
    ASSERT_TRUE(AddCutLine(s.parts, s.stream.FrameCount, 383));
    ApplyTags(s.parts, 1, TagFields{.Title = "Intro"});
    // Frame 383 starts at 10.004898 s, frame 1000 (the end) at 26.122449 s.
    EXPECT_EQ(LabelFileText(s.source, s.stream, s.parts),
              "0.000000\t10.004898\tIntro\n"
              "10.004898\t10.004898\t\n"
              "10.004898\t26.122449\t\n");
}

TEST(LabelFileWriter, TitlesKeepTheLineForm) {
    // A line end or tab in a title would end the line or the field early.
    const struct {
        const char* title;
        const char* label;
    } cases[] = {
        {"Two\tfields", "Two fields"},
        {"Two\nlines", "Two lines"},
        {"Mac\rline", "Mac line"},
        {"  padded\t", "padded"},
        {"\\backslash first", "\\backslash first"},
        {"\t\r\n", ""},
        {"Caf\xC3\xA9", "Caf\xC3\xA9"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LabelText(c.title), c.label) << c.title;
        File s = Opened(1152, 44100, 1000);
        ASSERT_TRUE(AddCutLine(s.parts, s.stream.FrameCount, 100));
        // Sets the raw title directly as well as through ApplyTags, so the writer sees the tabs
        // and line ends unaltered.
        s.parts.PartTexts.resize(MaxPartSlots);
        ApplyTags(s.parts, 2, TagFields{.Title = c.title});
        s.parts.PartTexts[2].Title = c.title;
        const TrackList back = ReadLabelFile(LabelFileText(s.source, s.stream, s.parts));
        // One cut at frame 100 gives two parts, and the titled one is the second.
        ASSERT_EQ(back.Tracks.size(), 2u) << c.title;
        EXPECT_EQ(back.Tracks[1].Title, c.label) << c.title;
    }
}

TEST(CueSheetWriter, MoreThan99PartsAreRefusedPointingToLabelFiles) {
    File s = Opened(1152, 44100, 10000);
    // Cuts every 50 frames below 9900 give 99 parts, exactly what a sheet holds, so the cut at
    // 9900 makes the hundredth.
    for (int32_t f = 1; f < MaxCueTracks; ++f) ASSERT_TRUE(AddCutLine(s.parts, s.stream.FrameCount, f * 50));
    EXPECT_NE(CueSheetText(s.source, s.stream, s.parts).find("TRACK 99 AUDIO"), std::string::npos);
    ASSERT_TRUE(AddCutLine(s.parts, s.stream.FrameCount, 9900));
    try {
        CueSheetText(s.source, s.stream, s.parts);
        ADD_FAILURE() << "a sheet of 100 tracks was written";
    } catch (const SarvelloError& e) {
        EXPECT_STREQ(e.what(), "A cue sheet holds at most 99 tracks, and the table has 100 parts: export the cut "
                               "lines as a label file instead.");
    }
}

class CutLineFileExport : public ::testing::Test {
protected:
    void SetUp() override {
        // Each test gets a directory named after itself, cleared first so leftovers from an
        // earlier run cannot interfere.
        dir = std::filesystem::temp_directory_path() /
              ("sarvello-export-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        s = Opened(1152, 44100, 1000);
        s.source.SourcePath = (dir / "set.mp3").string();
        // The source holds "audio" so later checks can prove it was not overwritten.
        std::ofstream(s.source.SourcePath) << "audio";
        ASSERT_TRUE(AddCutLine(s.parts, s.stream.FrameCount, 383));
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    static std::string Contents(const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }

    std::filesystem::path dir;
    File s;
};

TEST_F(CutLineFileExport, WritesEitherTypeThatReadsBack) {
    for (CutLineFileKind kind : {CutLineFileKind::CueSheet, CutLineFileKind::LabelFile}) {
        const std::string path = (dir / (kind == CutLineFileKind::CueSheet ? "t.cue" : "t.txt")).string();
        WriteCutLineFile(path, kind, s.source, s.stream, s.parts);
        std::vector<std::string> notes;
        File again = Opened(1152, 44100, 1000);
        // The written file is read back into a fresh stream and must give the same cuts.
        ApplyTrackList(again.source, again.stream, again.parts, ReadCutLineFile(path, kind, s.source.SourcePath, notes));
        EXPECT_EQ(Cuts(again), Cuts(s));
        // A label file starts "0.000" because the first part starts at time zero.
        EXPECT_EQ(Contents(path).substr(0, 5), kind == CutLineFileKind::CueSheet ? "FILE " : "0.000");
    }
}

TEST_F(CutLineFileExport, NeverWritesOverTheSourceFile) {
    namespace fs = std::filesystem;
    fs::create_symlink(s.source.SourcePath, dir / "link.cue");
    // A symbolic link, a hard link and a path through "sub/.." all name the source, and each must
    // be recognised as the same file.
    fs::create_hard_link(s.source.SourcePath, dir / "hard.txt");
    fs::create_directories(dir / "sub");
    // The same file by its own path, another spelling of it, a symbolic and a hard link.
    for (const fs::path& p : {fs::path(s.source.SourcePath), dir / "sub" / ".." / "set.mp3", dir / "link.cue",
                              dir / "hard.txt"}) {
        for (CutLineFileKind kind : {CutLineFileKind::CueSheet, CutLineFileKind::LabelFile}) {
            try {
                WriteCutLineFile(p.string(), kind, s.source, s.stream, s.parts);
                ADD_FAILURE() << p << " was written";
            } catch (const SarvelloError& e) {
                EXPECT_NE(std::string(e.what()).find("is the open MP3 file itself"), std::string::npos) << e.what();
            }
            // Checked after every attempt, so a write that threw midway would still be caught.
            EXPECT_EQ(Contents(s.source.SourcePath), "audio") << p;
        }
    }
    // The link itself is left in place rather than being replaced by a written file.
    EXPECT_TRUE(fs::is_symlink(dir / "link.cue"));
    // A path that does not exist is not the source.
    EXPECT_FALSE(SameFile((dir / "other.cue").string(), s.source.SourcePath));
}

// A table a cue sheet cannot hold is refused as a cue sheet first, whatever
// the name, and written as a label file.
TEST_F(CutLineFileExport, ACueSheetOfTooManyPartsIsRefusedAndALabelFileWritten) {
    // Cuts at multiples of 5 up to 495, with the fixture's cut at 383, give 99 cuts and so 100
    // parts.
    for (int32_t f = 2; f <= MaxCueTracks; ++f) ASSERT_TRUE(AddCutLine(s.parts, s.stream.FrameCount, f * 5));
    ASSERT_EQ(s.parts.Count(), MaxCueTracks + 1);
    const std::string refusal = "A cue sheet holds at most 99 tracks, and the table has 100 parts: export the cut "
                                "lines as a label file instead.";
    // The source path itself gets the track-count refusal, so that check comes before the
    // same-file check.
    for (const std::string& name : {(dir / "many.cue").string(), s.source.SourcePath}) {
        try {
            WriteCutLineFile(name, CutLineFileKind::CueSheet, s.source, s.stream, s.parts);
            ADD_FAILURE() << name << " was written";
        } catch (const SarvelloError& e) {
            EXPECT_EQ(e.what(), refusal);
        }
    }
    // No partial cue sheet is left behind.
    EXPECT_FALSE(std::filesystem::exists(dir / "many.cue"));
    EXPECT_EQ(Contents(s.source.SourcePath), "audio");
    // A label file has no track limit, so the same table is written.
    WriteCutLineFile((dir / "many.txt").string(), CutLineFileKind::LabelFile, s.source, s.stream, s.parts);
    EXPECT_TRUE(std::filesystem::exists(dir / "many.txt"));
}

}  // namespace
}  // namespace sarvello
