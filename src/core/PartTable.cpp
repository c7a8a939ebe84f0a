/*
 * Edits the cut-line table held in State and keeps the derived part bounds in step with it. Every
 * editing call ends in DerivePartBounds, either through NormalizeCuts or through DeleteCut, so
 * PartFirstFrame and PartLastFrame are rebuilt after each change. Loops run to UsablePartCount, so
 * a PartCount outside 0..MaxParts cannot index past the slot arrays.
 */
#include "core/PartTable.h"
#include "core/State.h"

#include <algorithm>
#include <array>

#include "core/Error.h"

namespace sarvello {

namespace {

// Computed in 64 bits, so a frame count of 0 gives -1 instead of wrapping.
int32_t LastFrame(uint32_t frameCount) { return static_cast<int32_t>(static_cast<int64_t>(frameCount) - 1); }

}  // namespace

int UsablePartCount(const State& s) { return std::clamp(s.PartCount, 0, MaxParts); }

void DerivePartBounds(PartTable& parts, uint32_t frameCount) {
    const int n = parts.Count();
    for (int i = 1; i <= n; ++i) {
        const auto slot = static_cast<size_t>(i);
        parts.PartFirstFrame[slot] = parts.CutFrames[slot];
        // Example: cuts 0, 100 and 250 over 400 frames give parts 0-99, 100-249 and 250-399, and
        // the sentinel PartFirstFrame[4] becomes 399. The last part's end is overwritten after the
        // loop.
        parts.PartLastFrame[slot] = parts.CutFrames[slot + 1] - 1;
    }
    parts.PartLastFrame[static_cast<size_t>(n)] = LastFrame(frameCount);
    parts.PartFirstFrame[static_cast<size_t>(n) + 1] = LastFrame(frameCount);
}

void DerivePartBounds(State& s) { DerivePartBounds(s, s.FrameCount); }

void NormalizeCuts(State& s) {
    const int n = UsablePartCount(s);
    std::array<bool, MaxPartSlots> taken{};
    std::array<int32_t, MaxPartSlots> result{};
    // Fill from the top: each round picks the largest value not yet taken.
    // Values of 0 or below never win, so they all come out as 0.
    for (int k = n; k >= 1; --k) {
        int32_t value = 0;
        int slot = 0;
        for (int i = 1; i <= n; ++i) {
            const auto idx = static_cast<size_t>(i);
            // The strict comparison takes the lowest slot among equal values, and each pass marks
            // one slot, so duplicates each keep a place. Example: cuts 250, 0 and 100 fill slot 3
            // with 250, slot 2 with 100 and slot 1 with 0.
            if (!taken[idx] && s.CutFrames[idx] > value) {
                value = s.CutFrames[idx];
                slot = i;
            }
        }
        result[static_cast<size_t>(k)] = value;
        if (slot != 0) taken[static_cast<size_t>(slot)] = true;
    }
    for (int i = 1; i <= n; ++i) s.CutFrames[static_cast<size_t>(i)] = result[static_cast<size_t>(i)];
    DerivePartBounds(s);
}

void DeleteCut(State& s, int c) {
    const int n = UsablePartCount(s);
    if (c < 1 || c > n) return;
    // Example: deleting cut 2 of 3 copies slot 3 into slot 2 and sets PartCount to 2; slot 3 keeps
    // its old values outside the count.
    for (int i = c; i < n; ++i) {
        const auto idx = static_cast<size_t>(i);
        s.CutFrames[idx] = s.CutFrames[idx + 1];
        s.PartUsed[idx] = s.PartUsed[idx + 1];
        s.PartSaved[idx] = s.PartSaved[idx + 1];
    }
    s.PartCount = n - 1;
    DerivePartBounds(s);
}

bool RemoveCut(State& s, int c) {
    // The PartCount test means at least one part always remains.
    if (s.PartCount <= 1 || c < 1 || c > UsablePartCount(s)) return false;
    s.SelectedPart = 0;
    DeleteCut(s, c);
    return true;
}

void SetSinglePart(State& s) {
    s.PartCount = 1;
    // Zeroing cut 1 before sorting is what moves the single part back to frame 0.
    s.CutFrames[1] = 0;
    s.PartUsed[1] = 1;
    s.PartSaved[1] = 0;
    s.SelectedPart = 0;
    NormalizeCuts(s);
}

bool ClearCuts(State& s) {
    if (s.DurationSeconds == 0.0) return false;
    s.PartCount = 1;
    s.PartUsed[1] = 1;
    s.PartSaved[1] = 0;
    s.SelectedPart = 0;
    NormalizeCuts(s);
    return true;
}

bool AddCutLine(State& s, int32_t f) {
    // Compared in 64 bits so that f near the int32 limit cannot overflow. Example: with 500
    // frames, f = 489 is accepted and f = 490 is refused.
    if (static_cast<int64_t>(f) + 10 >= static_cast<int64_t>(s.FrameCount)) return false;
    if (s.PartCount >= MaxParts) {
        throw SarvelloError("Cannot add a cut line: a file can be split into at most " +
                            std::to_string(MaxParts) + " parts.");
    }
    // A negative PartCount counts as 0, so the new cut becomes part 1.
    const int n = std::max(s.PartCount, 0) + 1;
    const auto slot = static_cast<size_t>(n);
    s.PartCount = n;
    s.PartUsed[slot] = 1;
    s.PartSaved[slot] = 0;
    s.CutFrames[slot] = f;
    // Only the cut values are sorted, so the fresh used and saved flags stay in the last slot.
    NormalizeCuts(s);
    return true;
}

double PartBeginSeconds(const PartTable& parts, double frameDuration, int p) {
    if (p < 0 || p >= MaxPartSlots) return 0.0;
    return parts.First(p) * frameDuration;
}

double PartEndSeconds(const PartTable& parts, double frameDuration, int p) {
    if (p < 0 || p >= MaxPartSlots) return 0.0;
    // Example: 1152-sample frames at 44100 Hz last about 0.026122 s each, so a part whose last
    // frame is 249 ends at 250 frames, about 6.53 s.
    return parts.Last(p) * frameDuration + frameDuration;
}

double PartBeginSeconds(const State& s, int p) { return PartBeginSeconds(s, s.FrameDuration, p); }

double PartEndSeconds(const State& s, int p) { return PartEndSeconds(s, s.FrameDuration, p); }

std::string PartStatusText(const State& s, int p) {
    if (p < 1 || p > UsablePartCount(s)) return {};
    const auto idx = static_cast<size_t>(p);
    // A cleared used flag wins over the saved flag.
    if (s.PartUsed[idx] == 0) return "Not Used";
    return s.PartSaved[idx] != 0 ? "Saved" : "Prepared";
}

}  // namespace sarvello
