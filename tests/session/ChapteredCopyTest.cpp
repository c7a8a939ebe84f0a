#include "session/ChapteredCopy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/ScratchFolder.h"
#include "core/parts/SplitModes.h"
#include "session/OpenPipeline.h"

using namespace sarvello;

namespace {

// A copy of sample.mp3 (no tag of its own) as show.mp3, opened without the
// peak pass and cut into three equal parts, the second not ticked.
void OpenShow(Session& s, const ScratchFolder& dir) {
    std::filesystem::copy_file(std::string(SARVELLO_TEST_DATA) + "/sample.mp3", dir.File("show.mp3"));
    AudioEngine engine;
    engine.Init();
    OpenOptions options;
    options.PeakPass = false;
    RunOpenPipeline(s, dir.File("show.mp3"), engine, {}, options);
    SplitIntoEqualParts(s.Parts, s.Stream.FrameCount, 3);
    s.Parts.PartUsed[PartTable::Slot(2)] = 0;
}

std::vector<std::string> Ids(const std::vector<Chapter>& chapters) {
    std::vector<std::string> ids;
    for (const Chapter& c : chapters) ids.push_back(c.Id);
    return ids;
}

}  // namespace

// The copy holds the ticked parts' chapters in front of the source's bytes,
// reports its progress up to 100 and leaves the source as it was; in place,
// the source itself gets them.
TEST(SaveWithChapters, WritesTheTickedPartsAsChaptersOfACopyOrOfTheFileItself) {
    ScratchFolder dir;
    Session s;
    OpenShow(s, dir);
    const std::vector<uint8_t> source = ReadBytes(dir.File("show.mp3"));
    std::vector<double> progress;
    ChapteredCopyOptions options;
    options.Progress = [&](double p) { progress.push_back(p); };

    const std::vector<Chapter> chapters = SaveWithChapters(s, dir.File("copy.mp3"), options);

    EXPECT_EQ(Ids(chapters), (std::vector<std::string>{"chp0", "chp1"}));
    // Part 2, not ticked, lies between the two.
    ASSERT_EQ(chapters.size(), 2u);
    EXPECT_LT(chapters[0].EndMs, chapters[1].StartMs);
    std::vector<uint8_t> expected = ChapteredTag(s.Source, chapters).Flatten();
    expected.insert(expected.end(), source.begin(), source.end());
    EXPECT_EQ(ReadBytes(dir.File("copy.mp3")), expected);
    EXPECT_EQ(ReadBytes(dir.File("show.mp3")), source);
    ASSERT_FALSE(progress.empty());
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_GT(progress.front(), 0.0);
    EXPECT_DOUBLE_EQ(progress.back(), 100.0);

    options.InPlace = true;
    SaveWithChapters(s, dir.File("show.mp3"), options);
    EXPECT_EQ(ReadBytes(dir.File("show.mp3")), expected);
    EXPECT_EQ(dir.List(), (std::vector<std::string>{"copy.mp3", "show.mp3"}));
}

// Each refusal and each stop leaves the folder as it was: the source and an
// earlier file at the target untouched, no temporary file.
TEST(SaveWithChapters, ARefusalOrAStopLeavesNothingBehind) {
    ScratchFolder dir;
    Session s;
    OpenShow(s, dir);
    std::filesystem::create_symlink("show.mp3", dir.File("link.mp3"));
    WriteText(dir.File("old.mp3"), "an earlier file");
    const std::vector<uint8_t> source = ReadBytes(dir.File("show.mp3"));
    const std::string itself = "\" is the MP3 file itself; chapters are written over it only when that is asked "
                               "for. Choose another name.";
    int asked = 0;
    // Stops at the n-th question: before the first byte, before the audio
    // (the tag written), before the rename (the audio written).
    const auto stopAt = [&asked](int n) -> std::function<bool()> {
        return [&asked, n] { return ++asked >= n; };
    };
    struct Case {
        const char* what;
        std::string target;
        bool inPlace;
        bool ticked;
        std::function<bool()> stopped;
        std::string message;
    };
    const Case cases[] = {
        {"the source by its name", dir.File("show.mp3"), false, true, {}, "\"" + dir.File("show.mp3") + itself},
        {"the source through a link", dir.File("link.mp3"), false, true, {}, "\"" + dir.File("link.mp3") + itself},
        {"in place into another file", dir.File("old.mp3"), true, true, {},
         "\"" + dir.File("old.mp3") + "\" is not the MP3 file \"" + dir.File("show.mp3") +
             "\"; chapters are written in place only into the file itself."},
        {"no ticked part", dir.File("old.mp3"), false, false, {},
         "No ticked part holds frames, so there is no chapter to write."},
        {"stopped before the first byte", dir.File("old.mp3"), false, true, stopAt(1),
         "Interrupted: nothing was written."},
        {"stopped before the audio", dir.File("old.mp3"), false, true, stopAt(2),
         "Interrupted: nothing was written."},
        {"stopped before the rename", dir.File("old.mp3"), false, true, stopAt(3),
         "Interrupted: nothing was written."},
        {"stopped in place", dir.File("show.mp3"), true, true, stopAt(3), "Interrupted: nothing was written."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        asked = 0;
        for (int p = 1; p <= 3; ++p) s.Parts.PartUsed[PartTable::Slot(p)] = c.ticked && p != 2 ? 1 : 0;
        ChapteredCopyOptions options;
        options.InPlace = c.inPlace;
        options.Stopped = c.stopped;
        try {
            SaveWithChapters(s, c.target, options);
            ADD_FAILURE() << "written";
        } catch (const SarvelloError& e) {
            EXPECT_EQ(e.what(), c.message);
        }
        EXPECT_EQ(dir.List(), (std::vector<std::string>{"link.mp3", "old.mp3", "show.mp3"}));
        EXPECT_EQ(ReadBytes(dir.File("show.mp3")), source);
        EXPECT_EQ(ReadText(dir.File("old.mp3")), "an earlier file");
    }
}
