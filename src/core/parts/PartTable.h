#pragma once
// The table of cut lines and the parts derived from them. Cut line i is the
// first frame of part i; part i runs to the frame before cut line i + 1, the
// last part to the last frame of the file. Slots 1..PartCount are in use.
// The operations below read and write the part table only; what they need of
// the file (its frame count, its stream) comes as an argument.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/tags/Id3v1Record.h"
#include "core/mpeg/StreamInfo.h"

namespace sarvello {

inline constexpr int MaxPartSlots = 1001;  // slots 0..1000; at most 999 parts
inline constexpr int MaxParts = 999;

// The tag texts a part was given itself, at full length (UTF-8): typed in the
// tag panel, imported from a cue sheet or label file, or given on the command
// line. Its ID3v1 record holds them cut to the record's widths. A text that
// was not given is empty (std::nullopt); a text given empty removes the field.
// Track is "n" or "n/N" (a sheet's own numbering); given empty, no track.
struct PartTextRecord {
    std::optional<std::string> Title, Artist, Album, Year, Comment, Genre, Track;
    bool operator==(const PartTextRecord&) const = default;
};

struct PartTable {
    // Parts 1..PartCount; slot PartCount + 1 holds the end marker.
    int32_t PartCount = 0;
    std::array<int32_t, MaxPartSlots> CutFrames{};
    // By cut line: where the sample a time (a cue sheet's, a label file's,
    // --at's) stands for lies against the start of its frame, in samples of
    // the decoder's output (CutSampleOffset, CutTimes.h); negative when it
    // lies in an earlier frame. Sample-exact parts start and end there
    // (SampleExactPart.h). 0 for a line placed by mouse or by a split mode,
    // for a line that moved, and for a line on frame 0. Goes with its line
    // wherever the line goes.
    std::array<int32_t, MaxPartSlots> CutOffsets{};
    std::array<int32_t, MaxPartSlots> PartFirstFrame{};
    std::array<int32_t, MaxPartSlots> PartLastFrame{};
    std::array<uint8_t, MaxPartSlots> PartUsed{};   // ticked: written by a split
    std::array<uint8_t, MaxPartSlots> PartSaved{};  // written by an earlier split
    int32_t SelectedPart = 0;  // 0: none

    // Each part's ID3v1 record, by slot (Id3v1.h).
    std::array<Id3v1Record, MaxPartSlots> PartTags{};
    // By part slot, the texts each part was given itself (PartTagTexts.h);
    // empty when no part was given one since the file was opened.
    std::vector<PartTextRecord> PartTexts;

    // Part files written from this file so far; numbers the next one.
    int32_t WrittenPartCount = 0;

    // The parts a loop over the slots may touch: PartCount, which every
    // operation keeps within 0..MaxParts, clamped so that a damaged value
    // never reaches past the arrays.
    int Count() const { return std::clamp(PartCount, 0, MaxParts); }
    // Slot p of the arrays; p within 0..MaxPartSlots - 1.
    static size_t Slot(int p) { return static_cast<size_t>(p); }
    int32_t First(int p) const { return PartFirstFrame[Slot(p)]; }
    int32_t Last(int p) const { return PartLastFrame[Slot(p)]; }
    bool Used(int p) const { return PartUsed[Slot(p)] != 0; }
    bool Saved(int p) const { return PartSaved[Slot(p)] != 0; }
    int32_t Cut(int c) const { return CutFrames[Slot(c)]; }
    int32_t CutOffset(int c) const { return CutOffsets[Slot(c)]; }
    const Id3v1Record& Tag(int p) const { return PartTags[Slot(p)]; }
};

// Derives PartFirstFrame/PartLastFrame from CutFrames, including the end
// sentinel PartFirstFrame[PartCount + 1] = frameCount - 1.
void DerivePartBounds(PartTable& parts, uint32_t frameCount);

// Sorts CutFrames[1..PartCount] ascending (a value <= 0 becomes 0, with
// offset 0) and derives the bounds. Lines on one frame are ordered by their
// offsets. What belongs to a part goes with the line that starts it: the
// line's offset, the used and saved flags, the record and the part's own
// texts, so that they stay with their audio; the record's track byte stays
// with the place unless the part was given a track of its own.
void NormalizeCuts(PartTable& parts, uint32_t frameCount);

// The same, for a line being dragged: returns where the line of slot
// `follow` went (0 when follow is no slot in use).
int NormalizeCutsFollowing(PartTable& parts, uint32_t frameCount, int follow);

// Removes cut line c (1..PartCount) and its slot; the later lines move down
// one slot with what belongs to their parts (as NormalizeCuts moves it).
// Out-of-range c changes nothing.
void DeleteCut(PartTable& parts, uint32_t frameCount, int c);

// Guarded removal: only while there are at least two parts and c is a valid
// cut number. Resets SelectedPart. Returns true when the table changed, so the
// caller rebuilds the part list and redraws.
bool RemoveCut(PartTable& parts, uint32_t frameCount, int c);

// Back to one part starting at the first cut line (kept where it is, with its
// offset; negative becomes 0). Does nothing without an open file (the stream's DurationSeconds
// 0) and then returns false. The caller stops playback first and redraws
// afterwards.
bool ClearCuts(PartTable& parts, const StreamInfo& stream);

// The table of a file just opened: one part from frame 0 over the whole
// file, ticked and not yet written, no part selected. Cut line 1 goes back to
// frame 0 wherever a drag or a deletion in the former file left it.
void SetSinglePart(PartTable& parts, uint32_t frameCount);

// Adds a cut line at frame f as the double click does: only when
// f + 10 < frameCount; the new part is used and not saved, its offset 0, and
// it starts from the record and own texts of the part it splits off from,
// except the track; the table is sorted again. Returns false when f lies too near the end (nothing added). Throws
// SarvelloError, changing nothing, when the table already holds 999 parts.
bool AddCutLine(PartTable& parts, uint32_t frameCount, int32_t f);

// After an edit: a part of `parts` stays saved only when `before` holds a
// saved part with the same range (lines, offsets) and the same record and
// own texts, so "Saved" never stands for a file that holds other audio or
// another tag.
void ForgetChangedSaves(const PartTable& before, PartTable& parts);

// Where part p begins and ends in seconds: the start of its first frame and
// the end of its last. A slot outside the table gives 0.
double PartBeginSeconds(const PartTable& parts, double frameDuration, int p);
double PartEndSeconds(const PartTable& parts, double frameDuration, int p);

// "Saved", "Prepared" or "Not Used" for part p; empty for a part that does not exist.
std::string PartStatusText(const PartTable& parts, int p);

}  // namespace sarvello
