#pragma once
// Undo and redo of the part table. The history holds the table as it was last
// recorded; after a user action that may have changed the table, Record makes
// one step of the difference. A step is remembered as the table it replaced:
// the cut lines with their offsets, the used and saved flags, the part records (tags) with the
// parts' own full texts, and the part count, every slot of them, so that going back restores the table exactly.
// The selected part and the derived bounds are no part of a step. The history
// belongs to one open file and holds a bounded number of steps; the oldest go
// first. Reads and writes the part table only; restoring derives the bounds for
// the file's frame count.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/parts/PartTable.h"

namespace sarvello {

// The part table as it stands at one moment.
class PartTableSnapshot {
public:
    // The table of no file: no parts, every slot empty.
    PartTableSnapshot();
    explicit PartTableSnapshot(const PartTable& parts);

    // Writes the table back: every slot, then the part bounds derived for a
    // file of frameCount frames. The selected part stays when it still exists
    // and becomes 0 otherwise.
    void RestoreInto(PartTable& parts, uint32_t frameCount) const;

    bool operator==(const PartTableSnapshot& other) const;

private:
    friend class PartTableHistory;
    using TagTable = std::array<Id3v1Record, MaxPartSlots>;

    int32_t partCount_ = 0;
    std::array<int32_t, MaxPartSlots> cutFrames_{};
    std::array<int32_t, MaxPartSlots> cutOffsets_{};
    std::array<uint8_t, MaxPartSlots> partUsed_{};
    std::array<uint8_t, MaxPartSlots> partSaved_{};
    // The tag records rarely change from one step to the next, so snapshots
    // with equal records share one copy.
    std::shared_ptr<const TagTable> partTags_;
    // The full texts that go with the records; restored with them, but no
    // step of their own (a record that changes changes with them).
    std::shared_ptr<const std::vector<PartTextRecord>> partTexts_;
};

class PartTableHistory {
public:
    static constexpr size_t DefaultStepLimit = 200;

    // Starts with no steps and the table of no file as the last recorded one.
    explicit PartTableHistory(size_t stepLimit = DefaultStepLimit);

    // A file has been opened: every step is forgotten, and `parts` is the table
    // the next step starts from.
    void Start(const PartTable& parts);

    // After a user action: when `parts` differs from the table last recorded,
    // that table becomes one undo step and `parts` the last recorded one; the
    // redo list empties. False, changing nothing, when the table is the same.
    bool Record(const PartTable& parts);

    // Takes `parts` as the last recorded table without a step, for changes
    // that are not undone (the saved flags a split sets).
    void Keep(const PartTable& parts);

    // A change not yet recorded becomes a step first. Then back to the table
    // before the last step; the present table becomes the first redo step.
    // False when there is no step to go back to.
    bool Undo(PartTable& parts, uint32_t frameCount);
    // A change not yet recorded becomes a step first (which empties the redo
    // list). Then the last undone step again; false when there is none.
    bool Redo(PartTable& parts, uint32_t frameCount);

    // Writes the table as last recorded into `parts` (RestoreInto).
    void RestoreRecorded(PartTable& parts, uint32_t frameCount) const { recorded_.RestoreInto(parts, frameCount); }

    bool CanUndo() const { return !undo_.empty(); }
    bool CanRedo() const { return !redo_.empty(); }
    size_t UndoCount() const { return undo_.size(); }
    size_t RedoCount() const { return redo_.size(); }

private:
    // A snapshot of `parts` sharing its tag records with a held one when equal.
    PartTableSnapshot Take(const PartTable& parts) const;

    size_t limit_;
    PartTableSnapshot recorded_;           // the table as last recorded
    std::vector<PartTableSnapshot> undo_;  // oldest first
    std::vector<PartTableSnapshot> redo_;  // next redo last
};

}  // namespace sarvello
