#include "core/parts/PartTable.h"

#include <algorithm>
#include <array>

#include "core/Error.h"

namespace sarvello {

namespace {

int32_t LastFrame(uint32_t frameCount) { return static_cast<int32_t>(static_cast<int64_t>(frameCount) - 1); }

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

void NormalizeCuts(PartTable& parts, uint32_t frameCount) {
    const int n = parts.Count();
    std::array<bool, MaxPartSlots> taken{};
    std::array<int32_t, MaxPartSlots> frames{};
    std::array<int32_t, MaxPartSlots> offsets{};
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
        frames[PartTable::Slot(k)] = value;
        offsets[PartTable::Slot(k)] = offset;
        if (slot != 0) taken[PartTable::Slot(slot)] = true;
    }
    for (int i = 1; i <= n; ++i) {
        parts.CutFrames[PartTable::Slot(i)] = frames[PartTable::Slot(i)];
        parts.CutOffsets[PartTable::Slot(i)] = offsets[PartTable::Slot(i)];
    }
    DerivePartBounds(parts, frameCount);
}

void DeleteCut(PartTable& parts, uint32_t frameCount, int c) {
    const int n = parts.Count();
    if (c < 1 || c > n) return;
    for (int i = c; i < n; ++i) {
        const size_t slot = PartTable::Slot(i);
        parts.CutFrames[slot] = parts.CutFrames[slot + 1];
        parts.CutOffsets[slot] = parts.CutOffsets[slot + 1];
        parts.PartUsed[slot] = parts.PartUsed[slot + 1];
        parts.PartSaved[slot] = parts.PartSaved[slot + 1];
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
    const int n = std::max(parts.PartCount, 0) + 1;
    const size_t slot = PartTable::Slot(n);
    parts.PartCount = n;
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

std::string PartStatusText(const PartTable& parts, int p) {
    if (p < 1 || p > parts.Count()) return {};
    if (!parts.Used(p)) return "Not Used";
    return parts.Saved(p) ? "Saved" : "Prepared";
}

}  // namespace sarvello
