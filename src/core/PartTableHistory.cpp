/*
 * Keeps undo and redo stacks of whole part-table snapshots. A caller takes a snapshot before an
 * edit and passes it to RecordStep afterwards. Undo and Redo each push the present table onto the
 * other stack before restoring, so the two can alternate without loss. Equal tag arrays are shared
 * between neighbouring snapshots.
 */
#include "core/PartTableHistory.h"

#include <algorithm>

#include "core/PartTable.h"

namespace sarvello {

PartTableSnapshot::PartTableSnapshot(const State& s)
    : partCount_(s.PartCount),
      cutFrames_(s.CutFrames),
      partUsed_(s.PartUsed),
      partSaved_(s.PartSaved),
      partTags_(std::make_shared<const TagTable>(s.PartTags)) {}

void PartTableSnapshot::RestoreInto(State& s) const {
    s.PartCount = partCount_;
    s.CutFrames = cutFrames_;
    s.PartUsed = partUsed_;
    s.PartSaved = partSaved_;
    s.PartTags = *partTags_;
    DerivePartBounds(s, s.FrameCount);
    if (s.SelectedPart < 0 || s.SelectedPart > s.Count()) s.SelectedPart = 0;
}

bool PartTableSnapshot::operator==(const PartTableSnapshot& other) const {
    return partCount_ == other.partCount_ && cutFrames_ == other.cutFrames_ && partUsed_ == other.partUsed_ &&
           partSaved_ == other.partSaved_ &&
           (partTags_ == other.partTags_ || *partTags_ == *other.partTags_);
}

// A limit of 0 is raised to 1.
PartTableHistory::PartTableHistory(size_t stepLimit) : limit_(std::max<size_t>(stepLimit, 1)) {}

void PartTableHistory::ShareTags(PartTableSnapshot& snapshot) const {
    // Only the newest entry of each stack is compared, which covers tags unchanged from the
    // neighbouring step.
    for (const auto* list : {&undo_, &redo_}) {
        if (!list->empty() && *list->back().partTags_ == *snapshot.partTags_) {
            snapshot.partTags_ = list->back().partTags_;
            return;
        }
    }
}

bool PartTableHistory::RecordStep(const PartTableSnapshot& before, const State& now) {
    if (before == PartTableSnapshot(now)) return false;
    PartTableSnapshot step = before;
    ShareTags(step);
    if (undo_.size() >= limit_) undo_.erase(undo_.begin());
    undo_.push_back(std::move(step));
    redo_.clear();
    return true;
}

bool PartTableHistory::Undo(State& s) {
    if (undo_.empty()) return false;
    // The present table is captured before RestoreInto overwrites it, and the restored entry is
    // popped only after it has been used.
    PartTableSnapshot present(s);
    ShareTags(present);
    redo_.push_back(std::move(present));
    undo_.back().RestoreInto(s);
    undo_.pop_back();
    return true;
}

bool PartTableHistory::Redo(State& s) {
    if (redo_.empty()) return false;
    PartTableSnapshot present(s);
    ShareTags(present);
    undo_.push_back(std::move(present));
    redo_.back().RestoreInto(s);
    redo_.pop_back();
    return true;
}

void PartTableHistory::Clear() {
    undo_.clear();
    redo_.clear();
}

}  // namespace sarvello
