#include "core/parts/PartTable.h"

#include <algorithm>
#include <array>
#include <memory>

#include "core/Error.h"

namespace sarvello {

namespace {

int32_t LastFrame(uint32_t frameCount) { return static_cast<int32_t>(static_cast<int64_t>(frameCount) - 1); }

const PartTextRecord& TextsOf(const PartTable& parts, int p) {
    static const PartTextRecord none;
    return PartTable::Slot(p) < parts.PartTexts.size() ? parts.PartTexts[PartTable::Slot(p)] : none;
}

// Moves what belongs to part `from` of `source` (its tick, saved flag, record
// and own texts) to part k of `parts`; `source` may be `parts`. The record's
// track byte stays with the place, as parts are numbered by place, unless the
// part was given a track of its own.
void MovePartData(PartTable& parts, int k, const PartTable& source, int from) {
    const size_t to = PartTable::Slot(k);
    const size_t at = PartTable::Slot(from);
    parts.PartUsed[to] = source.PartUsed[at];
    parts.PartSaved[to] = source.PartSaved[at];
    const PartTextRecord texts = TextsOf(source, from);
    const uint8_t placeTrack = parts.PartTags[to][id3v1::TrackOffset];
    parts.PartTags[to] = source.PartTags[at];
    if (!texts.Track) parts.PartTags[to][id3v1::TrackOffset] = placeTrack;
    if (!source.PartTexts.empty() && parts.PartTexts.size() < static_cast<size_t>(MaxPartSlots)) {
        parts.PartTexts.resize(MaxPartSlots);
    }
    if (to < parts.PartTexts.size()) parts.PartTexts[to] = texts;
}

}  // namespace

void DerivePartBounds(PartTable& parts, uint32_t frameCount) {
    const int n = parts.Count();
    for (int i = 1; i <= n; ++i) {
        const size_t slot = PartTable::Slot(i);
        parts.PartFirstFrame[slot] = parts.CutFrames[slot];
        parts.PartLastFrame[slot] = parts.CutFrames[slot + 1] - 1;
    }
    parts.PartLastFrame[PartTable::Slot(n)] = LastFrame(frameCount);
    parts.PartFirstFrame[PartTable::Slot(n + 1)] = LastFrame(frameCount);
}

int NormalizeCutsFollowing(PartTable& parts, uint32_t frameCount, int follow) {
    const int n = parts.Count();
    std::array<bool, MaxPartSlots> taken{};
    // order[k]: the slot whose line comes out as line k.
    std::array<int, MaxPartSlots> order{};
    // Fill from the top: each round picks the latest line not yet taken.
    // Lines on frame 0 or below never win, so they all come out as 0.
    for (int k = n; k >= 1; --k) {
        int32_t value = 0;
        int32_t offset = 0;
        int slot = 0;
        for (int i = 1; i <= n; ++i) {
            if (taken[PartTable::Slot(i)] || parts.Cut(i) <= 0) continue;
            if (parts.Cut(i) > value || (parts.Cut(i) == value && parts.CutOffset(i) > offset)) {
                value = parts.Cut(i);
                offset = parts.CutOffset(i);
                slot = i;
            }
        }
        order[PartTable::Slot(k)] = slot;
        if (slot != 0) taken[PartTable::Slot(slot)] = true;
    }
    // The lines left over lay at or before the file's start: they take the
    // lowest places, in the order of their slots.
    int next = 1;
    for (int k = 1; k <= n && order[PartTable::Slot(k)] == 0; ++k) {
        while (taken[PartTable::Slot(next)]) ++next;
        order[PartTable::Slot(k)] = next;
        taken[PartTable::Slot(next)] = true;
    }
    // Lines already in order (a drag that passes no neighbour) keep their
    // slots: only a line at or before the file's start changes.
    bool inOrder = true;
    for (int k = 1; k <= n && inOrder; ++k) inOrder = order[PartTable::Slot(k)] == k;
    if (inOrder) {
        for (int k = 1; k <= n; ++k) {
            if (parts.Cut(k) > 0) continue;
            parts.CutFrames[PartTable::Slot(k)] = 0;
            parts.CutOffsets[PartTable::Slot(k)] = 0;
        }
        DerivePartBounds(parts, frameCount);
        return follow >= 1 && follow <= n ? follow : 0;
    }
    const auto held = std::make_unique<PartTable>(parts);
    const PartTable& before = *held;
    int followed = 0;
    for (int k = 1; k <= n; ++k) {
        const int from = order[PartTable::Slot(k)];
        if (from == follow) followed = k;
        const size_t slot = PartTable::Slot(k);
        const bool atStart = before.Cut(from) <= 0;
        parts.CutFrames[slot] = atStart ? 0 : before.Cut(from);
        parts.CutOffsets[slot] = atStart ? 0 : before.CutOffset(from);
        MovePartData(parts, k, before, from);
    }
    DerivePartBounds(parts, frameCount);
    return followed;
}

void NormalizeCuts(PartTable& parts, uint32_t frameCount) { NormalizeCutsFollowing(parts, frameCount, 0); }

void DeleteCut(PartTable& parts, uint32_t frameCount, int c) {
    const int n = parts.Count();
    if (c < 1 || c > n) return;
    for (int i = c; i < n; ++i) {
        const size_t slot = PartTable::Slot(i);
        parts.CutFrames[slot] = parts.CutFrames[slot + 1];
        parts.CutOffsets[slot] = parts.CutOffsets[slot + 1];
        MovePartData(parts, i, parts, i + 1);
    }
    parts.PartCount = n - 1;
    DerivePartBounds(parts, frameCount);
}

bool RemoveCut(PartTable& parts, uint32_t frameCount, int c) {
    if (parts.PartCount <= 1 || c < 1 || c > parts.Count()) return false;
    parts.SelectedPart = 0;
    DeleteCut(parts, frameCount, c);
    return true;
}

void SetSinglePart(PartTable& parts, uint32_t frameCount) {
    parts.PartCount = 1;
    parts.CutFrames[1] = 0;
    parts.CutOffsets[1] = 0;
    parts.PartUsed[1] = 1;
    parts.PartSaved[1] = 0;
    parts.SelectedPart = 0;
    NormalizeCuts(parts, frameCount);
}

bool ClearCuts(PartTable& parts, const StreamInfo& stream) {
    if (stream.DurationSeconds == 0.0) return false;
    parts.PartCount = 1;
    parts.PartUsed[1] = 1;
    parts.PartSaved[1] = 0;
    parts.SelectedPart = 0;
    NormalizeCuts(parts, stream.FrameCount);
    return true;
}

bool AddCutLine(PartTable& parts, uint32_t frameCount, int32_t f) {
    if (static_cast<int64_t>(f) + 10 >= static_cast<int64_t>(frameCount)) return false;
    if (parts.PartCount >= MaxParts) {
        throw SarvelloError("Cannot add a cut line: a file can be split into at most " +
                            std::to_string(MaxParts) + " parts.");
    }
    // The part the new line splits: the last one starting at or before f.
    int split = 0;
    for (int p = 1; p <= parts.Count(); ++p) {
        if (parts.Cut(p) <= f) split = p;
    }
    const int n = std::max(parts.PartCount, 0) + 1;
    const size_t slot = PartTable::Slot(n);
    parts.PartCount = n;
    // The part split off starts from the record of the part it came from,
    // numbered by its place.
    if (split != 0) {
        const uint8_t placeTrack = parts.PartTags[slot][id3v1::TrackOffset];
        MovePartData(parts, n, parts, split);
        parts.PartTags[slot][id3v1::TrackOffset] = placeTrack;
        if (slot < parts.PartTexts.size()) parts.PartTexts[slot].Track.reset();
    }
    parts.PartUsed[slot] = 1;
    parts.PartSaved[slot] = 0;
    parts.CutFrames[slot] = f;
    parts.CutOffsets[slot] = 0;
    NormalizeCuts(parts, frameCount);
    return true;
}

double PartBeginSeconds(const PartTable& parts, double frameDuration, int p) {
    if (p < 0 || p >= MaxPartSlots) return 0.0;
    return parts.First(p) * frameDuration;
}

double PartEndSeconds(const PartTable& parts, double frameDuration, int p) {
    if (p < 0 || p >= MaxPartSlots) return 0.0;
    return parts.Last(p) * frameDuration + frameDuration;
}

void ForgetChangedSaves(const PartTable& before, PartTable& parts) {
    // A part's end: the next line with its offset, or the file's end.
    auto sameRange = [](const PartTable& a, int p, const PartTable& b, int q) {
        const int32_t endA = p < a.Count() ? a.CutOffset(p + 1) : 0;
        const int32_t endB = q < b.Count() ? b.CutOffset(q + 1) : 0;
        return a.First(p) == b.First(q) && a.Last(p) == b.Last(q) && a.CutOffset(p) == b.CutOffset(q) &&
               endA == endB;
    };
    for (int p = 1; p <= parts.Count(); ++p) {
        if (!parts.Saved(p)) continue;
        bool kept = false;
        for (int q = 1; q <= before.Count() && !kept; ++q) {
            kept = before.Saved(q) && sameRange(parts, p, before, q) && parts.Tag(p) == before.Tag(q) &&
                   TextsOf(parts, p) == TextsOf(before, q);
        }
        if (!kept) parts.PartSaved[PartTable::Slot(p)] = 0;
    }
}

std::string PartStatusText(const PartTable& parts, int p) {
    if (p < 1 || p > parts.Count()) return {};
    if (!parts.Used(p)) return "Not Used";
    return parts.Saved(p) ? "Saved" : "Prepared";
}

}  // namespace sarvello
