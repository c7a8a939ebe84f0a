#include "session/TrackListImport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/Error.h"
#include "support/ScratchFolder.h"
#include "core/parts/CutTimes.h"
#include "core/parts/SplitModes.h"
#include "core/tags/PartTagTexts.h"
#include "session/OpenPipeline.h"
#include "support/Id3v2Bytes.h"

using namespace sarvello;

namespace {

const std::string Sample = std::string(SARVELLO_TEST_DATA) + "/sample.mp3";

// Opens a file without the peak pass, as the command line opens it for a list.
void Open(Session& s, const std::string& path) {
    AudioEngine engine;
    engine.Init();
    OpenOptions options;
    options.PeakPass = false;
    RunOpenPipeline(s, path, engine, {}, options);
}

std::vector<int32_t> Cuts(const PartTable& parts) {
    return {parts.CutFrames.begin() + 1, parts.CutFrames.begin() + 1 + parts.PartCount};
}

std::vector<std::string> Titles(const PartTable& parts) {
    std::vector<std::string> titles;
    for (int p = 1; p <= parts.PartCount; ++p) titles.push_back(PartTagTexts(parts, p).Title);
    return titles;
}

// sample.mp3 (about 10 s, no tag of its own) behind a tag of two chapters.
std::string ChapteredSample(const ScratchFolder& dir) {
    std::vector<uint8_t> bytes = test::TagOf({test::Chap("c0", 0, 4000, "Hello"), test::Chap("c1", 4000, 10000, "World")});
    const std::vector<uint8_t> audio = ReadBytes(Sample);
    bytes.insert(bytes.end(), audio.begin(), audio.end());
    const std::string path = dir.File("show.mp3");
    WriteText(path, std::string(bytes.begin(), bytes.end()));
    return path;
}

constexpr const char* SkippedLine = "Line 1 of the timestamp list begins with no time and was skipped.";

}  // namespace

// Each source gives a cut line 4 s into sample.mp3 (frame 154, after the
// lead of 1105 samples), its titles as the parts' own, and what the user
// should be told: the reader's notes first, then the tracks dropped.
TEST(ImportTrackList, EachSourceGivesItsCutLinesTitlesAndNotes) {
    ScratchFolder dir;
    WriteText(dir.File("sheet.cue"), "FILE \"other.mp3\" MP3\n  TRACK 01 AUDIO\n    TITLE \"Hello\"\n"
                                     "    INDEX 01 00:00:00\n  TRACK 02 AUDIO\n    TITLE \"World\"\n"
                                     "    INDEX 01 00:04:00\n");
    WriteText(dir.File("labels.txt"), "0\t4\tHello\n4\t10\tWorld\n");
    // Named like a cue sheet: the kind given wins over the name.
    WriteText(dir.File("labels.cue"), "0\t4\tHello\n4\t10\tWorld\n");
    WriteText(dir.File("notes.txt"), "Chapters:\n0:00 Hello\n0:04 World\n59:00 Too late\n");
    const std::string show = ChapteredSample(dir);
    struct Case {
        const char* what;
        std::string file;
        TrackListSource from;
        std::vector<std::string> titles;
        std::vector<std::string> notes;  // "..." ends a note that is checked up to there
    };
    const Case cases[] = {
        {"a cue sheet by its name", Sample, TrackListFile{dir.File("sheet.cue")}, {"Hello", "World"},
         {"The cue sheet names the file \"other.mp3\"; its times are used for \"sample.mp3\"."}},
        {"a label file told by its text", Sample, TrackListFile{dir.File("labels.txt")}, {"Hello", "World"}, {}},
        {"a label file by the kind given", Sample, TrackListFile{dir.File("labels.cue"), CutLineFileKind::LabelFile},
         {"Hello", "World"}, {}},
        {"a timestamp list told by its text", Sample, TrackListFile{dir.File("notes.txt")}, {"Hello", "World"},
         {SkippedLine, "The track at 59:00:000 (line 4) starts at or past the end of the audio (..."}},
        {"the file's own chapters", show, OwnChapters{}, {"Hello", "World"}, {}},
        {"start times", Sample, StartTimes{{4 * TicksPerSecond}}, {"", ""}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Session s;
        Open(s, c.file);
        std::vector<std::string> notes;
        ImportTrackList(s, c.from, notes);
        EXPECT_EQ(Cuts(s.Parts), (std::vector<int32_t>{0, 154}));
        EXPECT_EQ(Titles(s.Parts), c.titles);
        ASSERT_EQ(notes.size(), c.notes.size()) << ::testing::PrintToString(notes);
        for (size_t i = 0; i < notes.size(); ++i) {
            const std::string& want = c.notes[i];
            if (want.ends_with("...")) {
                EXPECT_TRUE(notes[i].starts_with(want.substr(0, want.size() - 3))) << notes[i];
            } else {
                EXPECT_EQ(notes[i], want);
            }
        }
    }
}

// A list that cannot be read or placed leaves the table as it was; the notes
// of a list that was read stay for the user, as the command line prints them.
TEST(ImportTrackList, ARefusalLeavesTheTableAndKeepsTheNotesOfWhatWasRead) {
    ScratchFolder dir;
    WriteText(dir.File("late.txt"), "Chapters:\n59:00 Too late\n");
    WriteText(dir.File("broken.cue"), "TRACK 01 AUDIO\n");
    struct Case {
        const char* what;
        TrackListSource from;
        std::string message;  // its start
        std::vector<std::string> notes;
    };
    const Case cases[] = {
        {"a missing file", TrackListFile{dir.File("missing.txt")}, "Cannot open \"" + dir.File("missing.txt") + "\".",
         {}},
        {"a sheet that cannot be read", TrackListFile{dir.File("broken.cue")}, "The cue sheet is malformed", {}},
        {"no chapters", OwnChapters{}, "The file has no chapters: its ID3v2 tag holds no CHAP frame.", {}},
        {"no track within the audio", TrackListFile{dir.File("late.txt")},
         "No track starts within the audio, so no cut line was placed.", {SkippedLine}},
        {"no start time within the audio", StartTimes{{60 * TicksPerSecond}},
         "No track starts within the audio, so no cut line was placed.", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Session s;
        Open(s, Sample);
        SplitIntoEqualParts(s.Parts, s.Stream.FrameCount, 3);
        s.Parts.SelectedPart = 2;
        const PartTable before = s.Parts;
        std::vector<std::string> notes;
        try {
            ImportTrackList(s, c.from, notes);
            ADD_FAILURE() << "imported";
        } catch (const SarvelloError& e) {
            EXPECT_TRUE(std::string(e.what()).starts_with(c.message)) << e.what();
        }
        EXPECT_EQ(notes, c.notes);
        EXPECT_EQ(Cuts(s.Parts), Cuts(before));
        EXPECT_EQ(s.Parts.SelectedPart, 2);
        EXPECT_EQ(s.Parts.PartTags, before.PartTags);
    }
}
