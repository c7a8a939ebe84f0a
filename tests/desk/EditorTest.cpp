#include "desk/Editor.h"

#include <gtest/gtest.h>

#include <functional>

#include "core/tags/Id3v1.h"

using namespace sarvello;

// Closing the file takes the view with it; the split mode and the settings
// are the user's and stay.
TEST(Editor, CloseFileTakesTheViewAndKeepsTheModes) {
    Editor e;
    EXPECT_EQ(e.View.ZoomLevel, 1);
    e.Work.FileLoaded = true;
    e.Work.Parts.PartCount = 2;
    e.Work.Settings.SilencePause = 400;
    e.View.ZoomLevel = 5;
    e.View.ViewFirstFrame = 64;
    e.Modes.ModeBySilence = true;

    CloseEditorFile(e);

    EXPECT_FALSE(e.Work.FileLoaded);
    EXPECT_EQ(e.Work.Parts.PartCount, 0);
    EXPECT_EQ(e.View.ZoomLevel, 1);
    EXPECT_EQ(e.View.ViewFirstFrame, 0);
    EXPECT_TRUE(e.Modes.ModeBySilence);
    EXPECT_EQ(e.Work.Settings.SilencePause, 400);
}

namespace {

// An open file of 1000 frames of 26 ms as one part, its history started.
Editor OpenEditor() {
    Editor e;
    e.Work.FileLoaded = true;
    e.Work.Stream.FrameCount = 1000;
    e.Work.Stream.FrameDuration = 0.026;
    e.Work.Stream.DurationSeconds = 26.0;
    SetSinglePart(e.Work.Parts, 1000);
    e.History.Start(e.Work.Parts);
    return e;
}

PrepareResult PrepareEqualParts(Editor& e, int32_t n) {
    e.Modes = SplitModeChoice{};
    e.Modes.ModeByParts = true;
    PrepareInput in;
    in.Parts = n;
    return PrepareParts(e, in);
}

}  // namespace

// Each command that changes the table is one step that Undo takes back and
// Redo brings again; a command that changes nothing is no step. Each case
// says whether its command did what it was asked.
TEST(Editor, CommandsAreUndoableSteps) {
    struct Case {
        const char* what;
        std::function<bool(Editor&)> command;
        int32_t partsAfter;
        bool step;
    };
    const Case cases[] = {
        {"prepare three parts", [](Editor& e) { return PrepareEqualParts(e, 3).Outcome == PrepareOutcome::Prepared; }, 3, true},
        {"place a line", [](Editor& e) { return PlaceCutLine(e, 700); }, 3, true},
        {"place a line too near the end", [](Editor& e) { return !PlaceCutLine(e, 995); }, 2, false},
        {"delete the line of part 2", [](Editor& e) { return DeleteCutLine(e, 2); }, 1, true},
        {"delete the line of a part that is not there", [](Editor& e) { return !DeleteCutLine(e, 7); }, 2, false},
        {"clear", [](Editor& e) { return ClearCutLines(e); }, 1, true},
        {"untick part 1", [](Editor& e) { TickPart(e, 1, false); return true; }, 2, true},
        {"set a title on part 2", [](Editor& e) { return SetPartTags(e, 2, {.Title = "Two"}, true) == 2; }, 2, true},
        {"set without typing", [](Editor& e) { return SetPartTags(e, 2, {.Title = "Two"}, false) == 0; }, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Editor e = OpenEditor();
        ASSERT_EQ(PrepareEqualParts(e, 2).Outcome, PrepareOutcome::Prepared);
        const PartTable before = e.Work.Parts;
        const bool couldUndo = e.History.CanUndo();
        EXPECT_TRUE(c.command(e));
        EXPECT_EQ(e.Work.Parts.PartCount, c.partsAfter);
        if (!c.step) {
            EXPECT_EQ(e.Work.Parts.CutFrames, before.CutFrames);
            continue;
        }
        const PartTable after = e.Work.Parts;
        ASSERT_TRUE(UndoEdit(e));
        EXPECT_EQ(e.Work.Parts.PartCount, before.PartCount);
        EXPECT_EQ(e.Work.Parts.CutFrames, before.CutFrames);
        EXPECT_EQ(e.Work.Parts.PartUsed, before.PartUsed);
        EXPECT_EQ(e.Work.Parts.PartTags, before.PartTags);
        EXPECT_EQ(e.History.CanUndo(), couldUndo);
        ASSERT_TRUE(RedoEdit(e));
        EXPECT_EQ(e.Work.Parts.CutFrames, after.CutFrames);
        EXPECT_EQ(e.Work.Parts.PartUsed, after.PartUsed);
        EXPECT_EQ(e.Work.Parts.PartTags, after.PartTags);
    }
}

// Texts set on "Original File" are the record every new layout starts from
// (each part keeping its own track number), and a placed line passes on the
// record of the part it splits; the next file starts afresh.
TEST(Editor, OriginalFileTextsStartEveryNewLayout) {
    Editor e = OpenEditor();
    const TagFields texts{.Title = "Abendwind", .Artist = "Ann", .Track = "9"};
    ASSERT_EQ(SetPartTags(e, 1, texts, true), 1);
    ASSERT_TRUE(e.OriginalTexts.has_value());
    ASSERT_EQ(PrepareEqualParts(e, 3).Outcome, PrepareOutcome::Prepared);
    EXPECT_EQ(e.Work.Parts.SelectedPart, 0);
    for (int p = 1; p <= 3; ++p) {
        SCOPED_TRACE(p);
        const TagFields shown = TagFieldsFromRecord(e.Work.Parts.Tag(p));
        EXPECT_EQ(shown.Title, "Abendwind");
        EXPECT_EQ(shown.Artist, "Ann");
    }
    EXPECT_EQ(TagFieldsFromRecord(e.Work.Parts.Tag(1)).Track, "9");
    EXPECT_NE(TagFieldsFromRecord(e.Work.Parts.Tag(2)).Track, "9");

    // A part's own texts go with the layout they were given in.
    ASSERT_EQ(SetPartTags(e, 2, {.Title = "Own", .Artist = "Ann"}, true), 2);
    ASSERT_EQ(PrepareEqualParts(e, 4).Outcome, PrepareOutcome::Prepared);
    for (int p = 1; p <= 4; ++p) EXPECT_EQ(TagFieldsFromRecord(e.Work.Parts.Tag(p)).Title, "Abendwind") << p;

    Editor placed = OpenEditor();
    ASSERT_EQ(SetPartTags(placed, 1, texts, true), 1);
    ASSERT_TRUE(PlaceCutLine(placed, 400));
    EXPECT_EQ(TagFieldsFromRecord(placed.Work.Parts.Tag(2)).Title, "Abendwind");
    // Prepare in Visual Splitting places nothing and keeps every record.
    ASSERT_EQ(SetPartTags(placed, 2, {.Title = "Own"}, true), 2);
    placed.Modes = SplitModeChoice{};
    PrepareInput visual;
    ASSERT_EQ(PrepareParts(placed, visual).Outcome, PrepareOutcome::Prepared);
    EXPECT_EQ(TagFieldsFromRecord(placed.Work.Parts.Tag(2)).Title, "Own");

    CloseEditorFile(e);
    EXPECT_FALSE(e.OriginalTexts.has_value());
    EXPECT_FALSE(e.History.CanUndo());
}
