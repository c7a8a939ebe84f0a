#pragma once
// Undo and redo of the part table. A step is remembered as the table it
// replaced: the cut lines, the used and saved flags, the part records (tags)
// and the part count, every slot of them, so that going back restores the
// table exactly. The history belongs to one open file and holds a bounded
// number of steps; the oldest go first.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/State.h"

namespace sarvello {

// The part table as it stands at one moment.
class PartTableSnapshot {
public:
    explicit PartTableSnapshot(const State& s);

    // Writes the table back: every slot, then the derived part bounds. The
    // selected part stays when it still exists and becomes 0 otherwise.
    void RestoreInto(State& s) const;

    bool operator==(const PartTableSnapshot& other) const;

private:
    friend class PartTableHistory;
    using TagTable = std::array<Id3v1Record, MaxPartSlots>;

    int32_t partCount_ = 0;
    std::array<int32_t, MaxPartSlots> cutFrames_{};
    std::array<uint8_t, MaxPartSlots> partUsed_{};
    std::array<uint8_t, MaxPartSlots> partSaved_{};
    // The tag records rarely change from one step to the next, so snapshots
    // with equal records share one copy.
    std::shared_ptr<const TagTable> partTags_;
};

class PartTableHistory {
public:
    static constexpr size_t DefaultStepLimit = 200;

    explicit PartTableHistory(size_t stepLimit = DefaultStepLimit);

    // One step has been taken: `before` is the table as it was, `now` the state
    // after it. A step that left the table as it was is not recorded and
    // returns false. A recorded step empties the redo list.
    bool RecordStep(const PartTableSnapshot& before, const State& now);

    // Back to the table before the last step; the present table becomes the
    // first redo step. False, changing nothing, when there is no step.
    bool Undo(State& s);
    // The last undone step again; false when there is none.
    bool Redo(State& s);

    bool CanUndo() const { return !undo_.empty(); }
    bool CanRedo() const { return !redo_.empty(); }
    size_t UndoCount() const { return undo_.size(); }
    size_t RedoCount() const { return redo_.size(); }

    // Forgets every step, as opening another file does.
    void Clear();

private:
    void ShareTags(PartTableSnapshot& snapshot) const;

    size_t limit_;
    std::vector<PartTableSnapshot> undo_;  // oldest first
    std::vector<PartTableSnapshot> redo_;  // next redo last
};

}  // namespace sarvello
