/*
 * Keeps the part table's undo history as whole snapshots: recorded_ is the table as last recorded,
 * undo_ the tables before it, redo_ those undone. Take shares equal tag and text copies with held
 * snapshots, Record adds a step only when the snapshot compares unequal, and Undo and Redo record
 * pending edits before moving recorded_ between the lists and writing it back.
 */
#include "desk/PartTableHistory.h"

#include <algorithm>
#include <utility>

namespace sarvello {

namespace {

const std::shared_ptr<const std::array<Id3v1Record, MaxPartSlots>>& NoTags() {
    // One shared all-default tag table, so empty snapshots allocate none of their own.
    static const auto none = std::make_shared<const std::array<Id3v1Record, MaxPartSlots>>();
    return none;
}

}  // namespace

PartTableSnapshot::PartTableSnapshot()
    : partTags_(NoTags()), partTexts_(std::make_shared<const std::vector<PartTextRecord>>()) {}

PartTableSnapshot::PartTableSnapshot(const PartTable& parts)
    : partCount_(parts.PartCount),
      cutFrames_(parts.CutFrames),
      cutOffsets_(parts.CutOffsets),
      partUsed_(parts.PartUsed),
      partSaved_(parts.PartSaved),
      partTags_(std::make_shared<const TagTable>(parts.PartTags)),
      partTexts_(std::make_shared<const std::vector<PartTextRecord>>(parts.PartTexts)) {}

void PartTableSnapshot::RestoreInto(PartTable& parts, uint32_t frameCount) const {
    parts.PartCount = partCount_;
    parts.CutFrames = cutFrames_;
    parts.CutOffsets = cutOffsets_;
    parts.PartUsed = partUsed_;
    parts.PartSaved = partSaved_;
    parts.PartTags = *partTags_;
    parts.PartTexts = *partTexts_;
    DerivePartBounds(parts, frameCount);
    // Checked after the bounds are derived, against the restored part count.
    if (parts.SelectedPart < 0 || parts.SelectedPart > parts.Count()) parts.SelectedPart = 0;
}

bool PartTableSnapshot::operator==(const PartTableSnapshot& other) const {
    return partCount_ == other.partCount_ && cutFrames_ == other.cutFrames_ && cutOffsets_ == other.cutOffsets_ &&
           partUsed_ == other.partUsed_ &&
           partSaved_ == other.partSaved_ &&
           (partTags_ == other.partTags_ || *partTags_ == *other.partTags_);
}

// A limit of 0 is taken as 1.
PartTableHistory::PartTableHistory(size_t stepLimit) : limit_(std::max<size_t>(stepLimit, 1)) {}

PartTableSnapshot PartTableHistory::Take(const PartTable& parts) const {
    PartTableSnapshot snapshot(parts);
    // Records and texts rarely change from one step to the next: the tables
    // held last are the likeliest to have the same, and share their copy.
    const PartTableSnapshot* held[] = {&recorded_, undo_.empty() ? nullptr : &undo_.back(),
                                       redo_.empty() ? nullptr : &redo_.back()};
    // Looks at recorded_, the newest undo step and the newest redo step in that order and takes
    // the first equal copy.
    auto share = [&](auto member) {
        for (const PartTableSnapshot* h : held) {
            if (h != nullptr && *(h->*member) == *(snapshot.*member)) {
                snapshot.*member = h->*member;
                return;
            }
        }
    };
    share(&PartTableSnapshot::partTags_);
    share(&PartTableSnapshot::partTexts_);
    return snapshot;
}

void PartTableHistory::Start(const PartTable& parts) {
    undo_.clear();
    redo_.clear();
    recorded_ = PartTableSnapshot(parts);
}

bool PartTableHistory::Record(const PartTable& parts) {
    PartTableSnapshot now = Take(parts);
    if (now == recorded_) return false;
    // At the limit the oldest step goes before the new one is added.
    if (undo_.size() >= limit_) undo_.erase(undo_.begin());
    undo_.push_back(std::exchange(recorded_, std::move(now)));
    redo_.clear();
    return true;
}

void PartTableHistory::Keep(const PartTable& parts) { recorded_ = Take(parts); }

bool PartTableHistory::Undo(PartTable& parts, uint32_t frameCount) {
    // Example: recorded B, undo [A], table edited to C; Record makes undo [A, B] and recorded C,
    // then C moves to redo and B is restored.
    Record(parts);
    if (undo_.empty()) return false;
    redo_.push_back(std::exchange(recorded_, std::move(undo_.back())));
    undo_.pop_back();
    recorded_.RestoreInto(parts, frameCount);
    return true;
}

bool PartTableHistory::Redo(PartTable& parts, uint32_t frameCount) {
    Record(parts);
    if (redo_.empty()) return false;
    undo_.push_back(std::exchange(recorded_, std::move(redo_.back())));
    redo_.pop_back();
    recorded_.RestoreInto(parts, frameCount);
    return true;
}

}  // namespace sarvello
