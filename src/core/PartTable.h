#pragma once
// The table of cut lines and the parts derived from them. Cut line i is the
// first frame of part i; part i runs to the frame before cut line i + 1, the
// last part to the last frame of the file. Slots 1..PartCount are in use.

#include <cstdint>
#include <string>

#include "core/State.h"

namespace sarvello {

// The number of parts the loops over the slot arrays may touch: PartCount,
// which every operation keeps within 0..MaxParts, clamped so that a damaged
// value never reaches past the arrays.
int UsablePartCount(const State& s);

// Derives PartFirstFrame/PartLastFrame from CutFrames, including the end
// sentinel PartFirstFrame[PartCount + 1] = FrameCount - 1.
void DerivePartBounds(State& s);

// Sorts CutFrames[1..PartCount] ascending (a value <= 0 becomes 0) and derives
// the bounds. The used and saved flags stay with their slots.
void NormalizeCuts(State& s);

// Removes cut line c (1..PartCount) and its slot; the flags of later slots move
// down one slot. Out-of-range c changes nothing.
void DeleteCut(State& s, int c);

// Guarded removal: only while there are at least two parts and c is a valid
// cut number. Resets SelectedPart. Returns true when the table changed, so the
// caller rebuilds the part list and redraws.
bool RemoveCut(State& s, int c);

// Back to one part starting at the first cut line (kept where it is; negative
// becomes 0). Does nothing without an open file (DurationSeconds 0) and then
// returns false. The caller stops playback first and redraws afterwards.
bool ClearCuts(State& s);

// The table of a file just opened: one part from frame 0 over the whole
// file, ticked and not yet written, no part selected. Cut line 1 goes back to
// frame 0 wherever a drag or a deletion in the former file left it.
void SetSinglePart(State& s);

// Adds a cut line at frame f as the double click does: only when
// f + 10 < FrameCount; the new slot is used and not saved; the table is sorted
// again. Returns false when f lies too near the end (nothing added). Throws
// SarvelloError, changing nothing, when the table already holds 999 parts.
bool AddCutLine(State& s, int32_t f);

// Where part p begins and ends in seconds: the start of its first frame and
// the end of its last. A slot outside the table gives 0.
double PartBeginSeconds(const State& s, int p);
double PartEndSeconds(const State& s, int p);

// "Saved", "Prepared" or "Not Used" for part p; empty for a part that does not exist.
std::string PartStatusText(const State& s, int p);

}  // namespace sarvello
