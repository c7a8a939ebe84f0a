#include <gtest/gtest.h>

#include <vector>

#include "core/PartTable.h"
#include "core/PartTableHistory.h"
#include "core/SplitModes.h"

namespace sarvello {
namespace {

// A file of 1000 frames, open as one part, with a tag record in every slot.
State OpenFile() {
    State s;
    s.FrameCount = 1000;
    s.DurationSeconds = 1000 * s.FrameDuration;
    s.FileLoaded = true;
    s.PartCount = 1;
    s.PartUsed[1] = 1;
    for (auto& tag : s.PartTags) tag[3] = 'T';
    NormalizeCuts(s, s.FrameCount);
    return s;
}

std::vector<int32_t> Cuts(const State& s) {
    return {s.CutFrames.begin() + 1, s.CutFrames.begin() + 1 + s.PartCount};
}

// The whole table, every slot, as a comparable value.
PartTableSnapshot Table(const State& s) { return PartTableSnapshot(s); }

TEST(PartTableHistory, UndoRestoresEverySlotAndRedoTheStepAgain) {
    State s = OpenFile();
    PartTableHistory h;

    // Steps of every kind the program records, each taken through core.
    std::vector<PartTableSnapshot> tables{Table(s)};
    auto step = [&](auto change) {
        const PartTableSnapshot before(s);
        change();
        ASSERT_TRUE(h.RecordStep(before, s));
        tables.push_back(Table(s));
    };
    step([&] { SplitIntoEqualParts(s, s.FrameCount, 4); });      // Prepare
    step([&] { s.PartSaved[2] = 1; s.PartUsed[3] = 0; });         // a tick, after a split wrote part 2
    step([&] { ASSERT_TRUE(AddCutLine(s, s.FrameCount, 600)); });  // double click
    step([&] {                                                     // a drag across a neighbour
        s.CutFrames[2] = 700;
        NormalizeCuts(s, s.FrameCount);
    });
    step([&] { ASSERT_TRUE(RemoveCut(s, s.FrameCount, 4)); });  // delete box; leaves a stale slot above
    step([&] { s.PartTags[2][3] = 'X'; s.PartCount = 3; DerivePartBounds(s, s.FrameCount); });  // an import
    step([&] { ASSERT_TRUE(ClearCuts(s, s)); });
    ASSERT_EQ(h.UndoCount(), 7u);

    for (size_t i = tables.size() - 1; i > 0; --i) {
        ASSERT_TRUE(h.Undo(s));
        EXPECT_TRUE(Table(s) == tables[i - 1]) << "undo to table " << i - 1;
        // The derived bounds follow the restored cut lines.
        State derived = s;
        DerivePartBounds(derived, derived.FrameCount);
        EXPECT_EQ(derived.PartFirstFrame, s.PartFirstFrame);
        EXPECT_EQ(derived.PartLastFrame, s.PartLastFrame);
    }
    EXPECT_FALSE(h.Undo(s));
    EXPECT_EQ(Cuts(s), std::vector<int32_t>{0});
    EXPECT_EQ(s.PartLastFrame[1], 999);

    for (size_t i = 1; i < tables.size(); ++i) {
        ASSERT_TRUE(h.Redo(s));
        EXPECT_TRUE(Table(s) == tables[i]) << "redo to table " << i;
    }
    EXPECT_FALSE(h.Redo(s));
    EXPECT_EQ(h.UndoCount(), 7u);
}

TEST(PartTableHistory, StepThatChangesNothingIsNotRecordedAndKeepsRedo) {
    State s = OpenFile();
    PartTableHistory h;
    const PartTableSnapshot before(s);
    SplitIntoEqualParts(s, s.FrameCount, 3);
    ASSERT_TRUE(h.RecordStep(before, s));
    ASSERT_TRUE(h.Undo(s));

    // Clear on a single part, a double click too near the end.
    const PartTableSnapshot same(s);
    ClearCuts(s, s);
    EXPECT_FALSE(AddCutLine(s, s.FrameCount, 995));
    EXPECT_FALSE(h.RecordStep(same, s));
    EXPECT_TRUE(h.CanRedo());

    // A real step drops what was undone.
    const PartTableSnapshot again(s);
    ASSERT_TRUE(AddCutLine(s, s.FrameCount, 500));
    ASSERT_TRUE(h.RecordStep(again, s));
    EXPECT_FALSE(h.CanRedo());
    EXPECT_FALSE(h.Redo(s));
    EXPECT_EQ(Cuts(s), (std::vector<int32_t>{0, 500}));
}

TEST(PartTableHistory, KeepsTheNewestStepsUpToItsLimit) {
    for (const size_t limit : {size_t{3}, PartTableHistory::DefaultStepLimit}) {
        State s = OpenFile();
        PartTableHistory h(limit);
        const int steps = static_cast<int>(limit) + 20;
        for (int k = 1; k <= steps; ++k) {
            const PartTableSnapshot before(s);
            ASSERT_TRUE(AddCutLine(s, s.FrameCount, k));
            ASSERT_TRUE(h.RecordStep(before, s));
        }
        EXPECT_EQ(h.UndoCount(), limit);
        size_t undone = 0;
        while (h.Undo(s)) ++undone;
        EXPECT_EQ(undone, limit);
        // Back to the table after the oldest step still kept.
        EXPECT_EQ(s.PartCount, 1 + steps - static_cast<int>(limit));
        EXPECT_EQ(h.RedoCount(), limit);
    }
    EXPECT_GE(PartTableHistory::DefaultStepLimit, 100u);
}

TEST(PartTableHistory, SelectionSurvivesOnlyWhileItsPartExists) {
    State s = OpenFile();
    PartTableHistory h;
    SplitIntoEqualParts(s, s.FrameCount, 5);
    const PartTableSnapshot before(s);
    ClearCuts(s, s);
    ASSERT_TRUE(h.RecordStep(before, s));
    s.SelectedPart = 1;
    ASSERT_TRUE(h.Undo(s));
    EXPECT_EQ(s.SelectedPart, 1);
    s.SelectedPart = 5;
    ASSERT_TRUE(h.Redo(s));
    EXPECT_EQ(s.SelectedPart, 0);
}

TEST(PartTableHistory, ClearForgetsEveryStep) {
    State s = OpenFile();
    PartTableHistory h;
    const PartTableSnapshot before(s);
    SplitIntoEqualParts(s, s.FrameCount, 2);
    ASSERT_TRUE(h.RecordStep(before, s));
    const PartTableSnapshot before2(s);
    SplitIntoEqualParts(s, s.FrameCount, 3);
    ASSERT_TRUE(h.RecordStep(before2, s));
    ASSERT_TRUE(h.Undo(s));
    h.Clear();
    EXPECT_FALSE(h.CanUndo());
    EXPECT_FALSE(h.CanRedo());
    EXPECT_FALSE(h.Undo(s));
    EXPECT_EQ(s.PartCount, 2);
}

}  // namespace
}  // namespace sarvello
