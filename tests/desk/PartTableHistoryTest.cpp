#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/parts/PartTable.h"
#include "core/tags/Id3v1.h"
#include "core/tags/PartTagTexts.h"
#include "desk/PartTableHistory.h"

namespace sarvello {
namespace {

constexpr uint32_t Frames = 1000;

// The table of a file of 1000 frames, open as one part, with a tag record in every slot.
PartTable OpenFile() {
    PartTable t;
    t.PartCount = 1;
    t.PartUsed[1] = 1;
    for (auto& tag : t.PartTags) tag[3] = 'T';
    DerivePartBounds(t, Frames);
    return t;
}

// Parts whose first frames are `cuts`, in order; the flags stay in their slots.
void SetCuts(PartTable& t, std::initializer_list<int32_t> cuts) {
    t.PartCount = static_cast<int32_t>(cuts.size());
    std::copy(cuts.begin(), cuts.end(), t.CutFrames.begin() + 1);
    DerivePartBounds(t, Frames);
}

std::vector<int32_t> Cuts(const PartTable& t) {
    return {t.CutFrames.begin() + 1, t.CutFrames.begin() + 1 + t.PartCount};
}

// The whole table, every slot, as a comparable value.
PartTableSnapshot Table(const PartTable& t) { return PartTableSnapshot(t); }

TEST(PartTableHistory, UndoRestoresEverySlotAndRedoTheStepAgain) {
    PartTable t = OpenFile();
    PartTableHistory h;
    h.Start(t);

    // Steps of every kind the program records, each as it leaves the table.
    std::vector<PartTableSnapshot> tables{Table(t)};
    auto step = [&](const std::function<void()>& change) {
        change();
        ASSERT_TRUE(h.Record(t));
        tables.push_back(Table(t));
    };
    step([&] {  // Prepare
        SetCuts(t, {0, 250, 500, 750});
        for (size_t i = 1; i <= 4; ++i) t.PartUsed[i] = 1;
    });
    step([&] { t.PartSaved[2] = 1; t.PartUsed[3] = 0; });  // a tick, after a split wrote part 2
    step([&] {                                             // double click: a new slot, then sorted
        t.PartUsed[5] = 1;
        SetCuts(t, {0, 250, 500, 600, 750});
    });
    step([&] { SetCuts(t, {0, 500, 600, 700, 750}); });  // a drag across a neighbour
    step([&] {                                           // delete box on line 4; leaves a stale slot above
        t.CutFrames[4] = t.CutFrames[5];
        t.PartUsed[4] = t.PartUsed[5];
        t.PartSaved[4] = t.PartSaved[5];
        t.PartCount = 4;
        DerivePartBounds(t, Frames);
    });
    step([&] { t.PartTags[2][3] = 'X'; t.PartCount = 3; DerivePartBounds(t, Frames); });  // an import
    step([&] { t.PartUsed[1] = 1; t.PartSaved[1] = 0; SetCuts(t, {0}); });            // Clear
    ASSERT_EQ(h.UndoCount(), 7u);

    for (size_t i = tables.size() - 1; i > 0; --i) {
        ASSERT_TRUE(h.Undo(t, Frames));
        EXPECT_TRUE(Table(t) == tables[i - 1]) << "undo to table " << i - 1;
        // The derived bounds follow the restored cut lines.
        PartTable derived = t;
        DerivePartBounds(derived, Frames);
        EXPECT_EQ(derived.PartFirstFrame, t.PartFirstFrame);
        EXPECT_EQ(derived.PartLastFrame, t.PartLastFrame);
    }
    EXPECT_FALSE(h.Undo(t, Frames));
    EXPECT_EQ(Cuts(t), std::vector<int32_t>{0});
    EXPECT_EQ(t.PartLastFrame[1], 999);

    for (size_t i = 1; i < tables.size(); ++i) {
        ASSERT_TRUE(h.Redo(t, Frames));
        EXPECT_TRUE(Table(t) == tables[i]) << "redo to table " << i;
    }
    EXPECT_FALSE(h.Redo(t, Frames));
    EXPECT_EQ(h.UndoCount(), 7u);
}

TEST(PartTableHistory, WhatMakesAStep) {
    struct Case {
        const char* what;
        std::function<void(PartTable&)> change;
        bool step;
    };
    const Case cases[] = {
        {"a cut line", [](PartTable& t) { SetCuts(t, {0, 400}); }, true},
        {"a used flag", [](PartTable& t) { t.PartUsed[2] = 0; }, true},
        {"a saved flag", [](PartTable& t) { t.PartSaved[1] = 1; }, true},
        {"a tag typed and set", [](PartTable& t) { t.PartTags[2][3] = 'Z'; }, true},
        {"the source's record", [](PartTable& t) { t.PartTags[0][3] = 'Z'; }, true},
        {"a slot above the parts", [](PartTable& t) { t.CutFrames[7] = 3; }, true},
        {"a cut line's sample offset", [](PartTable& t) { t.CutOffsets[2] = -300; }, true},
        {"the selection", [](PartTable& t) { t.SelectedPart = 2; }, false},
        {"full-length texts", [](PartTable& t) { t.PartTexts.resize(3); }, false},
        {"the count of written files", [](PartTable& t) { t.WrittenPartCount = 4; }, false},
        {"nothing", [](PartTable&) {}, false},
    };
    for (const Case& c : cases) {
        PartTable t = OpenFile();
        SetCuts(t, {0, 500});
        t.PartUsed[2] = 1;
        PartTableHistory h;
        h.Start(t);
        c.change(t);
        EXPECT_EQ(h.Record(t), c.step) << c.what;
        EXPECT_EQ(h.CanUndo(), c.step) << c.what;
        // Recorded once, the same table is no second step.
        EXPECT_FALSE(h.Record(t)) << c.what;
    }
}

// Undo and redo bring a line back with the sample offset it had.
TEST(PartTableHistory, UndoAndRedoRestoreCutOffsets) {
    PartTable t = OpenFile();
    SetCuts(t, {0, 500});
    t.CutOffsets[2] = 421;
    PartTableHistory h;
    h.Start(t);
    t.CutFrames[2] = 520;  // moved by mouse
    t.CutOffsets[2] = 0;
    ASSERT_TRUE(h.Record(t));
    ASSERT_TRUE(h.Undo(t, Frames));
    EXPECT_EQ(Cuts(t), (std::vector<int32_t>{0, 500}));
    EXPECT_EQ(t.CutOffsets[2], 421);
    ASSERT_TRUE(h.Redo(t, Frames));
    EXPECT_EQ(Cuts(t), (std::vector<int32_t>{0, 520}));
    EXPECT_EQ(t.CutOffsets[2], 0);
}

TEST(PartTableHistory, StepThatChangesNothingIsNotRecordedAndKeepsRedo) {
    PartTable t = OpenFile();
    PartTableHistory h;
    h.Start(t);
    SetCuts(t, {0, 333, 666});
    t.PartUsed[2] = t.PartUsed[3] = 1;
    ASSERT_TRUE(h.Record(t));
    ASSERT_TRUE(h.Undo(t, Frames));

    // Clear on a single part, a double click too near the end.
    const PartTableSnapshot same(t);
    t.PartCount = 1;
    t.PartUsed[1] = 1;
    t.PartSaved[1] = 0;
    DerivePartBounds(t, Frames);
    ASSERT_TRUE(PartTableSnapshot(t) == same);
    EXPECT_FALSE(h.Record(t));
    EXPECT_TRUE(h.CanRedo());

    // A real step drops what was undone.
    t.PartUsed[2] = 1;
    t.PartSaved[2] = 0;
    SetCuts(t, {0, 500});
    ASSERT_TRUE(h.Record(t));
    EXPECT_FALSE(h.CanRedo());
    EXPECT_FALSE(h.Redo(t, Frames));
    EXPECT_EQ(Cuts(t), (std::vector<int32_t>{0, 500}));
}

TEST(PartTableHistory, UndoAndRedoRecordAPendingChangeFirst) {
    PartTable t = OpenFile();
    PartTableHistory h;
    h.Start(t);
    SetCuts(t, {0, 500});
    t.PartUsed[2] = 1;
    ASSERT_TRUE(h.Record(t));

    // A tag set after the last step, not yet recorded: Undo takes back only it.
    t.PartTags[2][3] = 'Q';
    ASSERT_TRUE(h.Undo(t, Frames));
    EXPECT_EQ(t.PartTags[2][3], 'T');
    EXPECT_EQ(Cuts(t), (std::vector<int32_t>{0, 500}));
    EXPECT_EQ(h.UndoCount(), 1u);
    ASSERT_TRUE(h.Redo(t, Frames));
    EXPECT_EQ(t.PartTags[2][3], 'Q');

    // A pending change before Redo is a new step: what was undone is gone.
    ASSERT_TRUE(h.Undo(t, Frames));
    t.PartUsed[2] = 0;
    EXPECT_FALSE(h.Redo(t, Frames));
    EXPECT_EQ(t.PartUsed[2], 0);
    EXPECT_EQ(t.PartTags[2][3], 'T');
    EXPECT_EQ(h.UndoCount(), 2u);
    EXPECT_FALSE(h.CanRedo());
}

TEST(PartTableHistory, KeptChangesAreNoStepAndStayUntilAnEarlierTableReturns) {
    PartTable t = OpenFile();
    PartTableHistory h;
    h.Start(t);
    SetCuts(t, {0, 500});
    t.PartUsed[2] = 1;
    ASSERT_TRUE(h.Record(t));

    // A split writes both parts.
    t.PartSaved[1] = t.PartSaved[2] = 1;
    t.WrittenPartCount = 2;
    h.Keep(t);
    EXPECT_EQ(h.UndoCount(), 1u);
    EXPECT_FALSE(h.Record(t));

    // The next step starts from the saved flags, so its undo keeps them.
    t.PartUsed[2] = 0;
    ASSERT_TRUE(h.Record(t));
    ASSERT_TRUE(h.Undo(t, Frames));
    EXPECT_EQ(t.PartUsed[2], 1);
    EXPECT_EQ(t.PartSaved[1], 1);
    EXPECT_EQ(t.PartSaved[2], 1);
    // The table before the split's step knew no saved parts.
    ASSERT_TRUE(h.Undo(t, Frames));
    EXPECT_EQ(Cuts(t), std::vector<int32_t>{0});
    EXPECT_EQ(t.PartSaved[1], 0);
    ASSERT_TRUE(h.Redo(t, Frames));
    EXPECT_EQ(t.PartSaved[2], 1);
}

TEST(PartTableHistory, KeepsTheNewestStepsUpToItsLimit) {
    for (const size_t limit : {size_t{3}, PartTableHistory::DefaultStepLimit}) {
        PartTable t = OpenFile();
        PartTableHistory h(limit);
        h.Start(t);
        const int steps = static_cast<int>(limit) + 20;
        for (int k = 1; k <= steps; ++k) {
            // A line at frame k, as a double click adds it.
            t.PartUsed[static_cast<size_t>(k) + 1] = 1;
            t.CutFrames[static_cast<size_t>(k) + 1] = k;
            t.PartCount = k + 1;
            DerivePartBounds(t, Frames);
            ASSERT_TRUE(h.Record(t));
        }
        EXPECT_EQ(h.UndoCount(), limit);
        size_t undone = 0;
        while (h.Undo(t, Frames)) ++undone;
        EXPECT_EQ(undone, limit);
        // Back to the table after the oldest step still kept.
        EXPECT_EQ(t.PartCount, 1 + steps - static_cast<int>(limit));
        EXPECT_EQ(h.RedoCount(), limit);
    }
    EXPECT_GE(PartTableHistory::DefaultStepLimit, 100u);
}

TEST(PartTableHistory, SelectionSurvivesOnlyWhileItsPartExists) {
    PartTable t = OpenFile();
    SetCuts(t, {0, 200, 400, 600, 800});
    PartTableHistory h;
    h.Start(t);
    SetCuts(t, {0});
    ASSERT_TRUE(h.Record(t));
    t.SelectedPart = 1;
    ASSERT_TRUE(h.Undo(t, Frames));
    EXPECT_EQ(t.SelectedPart, 1);
    t.SelectedPart = 5;
    ASSERT_TRUE(h.Redo(t, Frames));
    EXPECT_EQ(t.SelectedPart, 0);
}

TEST(PartTableHistory, StartForgetsEveryStep) {
    PartTable t = OpenFile();
    PartTableHistory h;
    h.Start(t);
    SetCuts(t, {0, 500});
    ASSERT_TRUE(h.Record(t));
    SetCuts(t, {0, 333, 666});
    ASSERT_TRUE(h.Record(t));
    ASSERT_TRUE(h.Undo(t, Frames));
    h.Start(t);
    EXPECT_FALSE(h.CanUndo());
    EXPECT_FALSE(h.CanRedo());
    EXPECT_FALSE(h.Undo(t, Frames));
    EXPECT_EQ(t.PartCount, 2);
}

TEST(PartTableHistory, UndoBringsBackTheOwnTextsWithTheirRecords) {
    constexpr uint32_t Frames = 1000;
    const std::string LongArtist = "\xE5\x9D\x82\xE6\x9C\xAC\xE9\xBE\x8D\xE4\xB8\x80 and the Orchestra of Far Places";
    auto Shown = [](const PartTable& table, int p) { return TagFieldsFromRecord(table.Tag(p)); };
    PartTable t;
    t.PartCount = 2;
    t.CutFrames[1] = 0;
    t.CutFrames[2] = 500;
    DerivePartBounds(t, Frames);
    PartTableHistory h;
    h.Start(t);
    TagFields f = Shown(t, 1);
    f.Title = LongArtist;
    ApplyTags(t, 1, f);
    ASSERT_TRUE(h.Record(t));
    f = Shown(t, 1);
    f.Title = "Short";
    ApplyTags(t, 1, f);
    ASSERT_TRUE(h.Record(t));
    ASSERT_TRUE(h.Undo(t, Frames));
    EXPECT_EQ(PartTagTexts(t, 1).Title, LongArtist);
    ASSERT_TRUE(h.Undo(t, Frames));
    EXPECT_EQ(OwnPartTexts(t, 1), 0);
    ASSERT_TRUE(h.Redo(t, Frames));
    EXPECT_EQ(PartTagTexts(t, 1).Title, LongArtist);
}

}  // namespace
}  // namespace sarvello
