#pragma once
// The automatic split modes: equal parts, equal time, silence. Each rebuilds
// the whole part table (cut line 1 at frame 0, every part used and not saved)
// and derives the bounds; none sorts, selects or draws. They read the stream's
// totals; the silence split also reads the peak table and the silence settings.
//
// A rounded step can carry the last cut lines to or past the end of the file.
// Such cut lines are dropped, so every part starts within 0..FrameCount - 1.

#include <cstdint>
#include <optional>
#include <string>

#include "core/parts/PartTable.h"
#include "core/analysis/PeakTable.h"
#include "core/settings/Settings.h"
#include "core/mpeg/StreamInfo.h"

namespace sarvello {

// The mode the split panel has chosen; none of the three: visual splitting.
struct SplitModeChoice {
    bool ModeByParts = false, ModeByTime = false, ModeBySilence = false;
};

// Texts of the minute and second edits.
struct TimeEditTexts {
    std::string Minutes;
    std::string Seconds;
};

// The length of one n-th of a file of durationSeconds as edit texts ("03",
// "45"). Nothing when one n-th is an hour or more (the edits keep their texts)
// or n < 0. n = 0 counts as 1.
std::optional<TimeEditTexts> SetTimeFromParts(double durationSeconds, int32_t n);

// n parts of Round(frameCount / n) frames, the last taking the rest. n = 0
// counts as 1; n outside 0..999 throws SarvelloError.
void SplitIntoEqualParts(PartTable& parts, uint32_t frameCount, int32_t n);

// Parts of t seconds (Round(t / FrameDuration) frames, the exact quotient
// rounded, not its double); t = 0 counts as 10.
// Throws SarvelloError for a negative t or for more than 999 parts.
void SplitIntoEqualTime(PartTable& parts, const StreamInfo& stream, int32_t t);

// A cut line in every silence of at least SilencePause milliseconds below
// SilenceThreshold percent, after a loud frame; at most 501 parts. A silence
// is long enough once run x FrameDuration >= pause holds exactly.
// One pass over the peak table, no allocation.
void SplitBySilence(PartTable& parts, const StreamInfo& stream, const PeakTable& peaks,
                    const UserSettings& settings);

// The checks of an equal-time split of a file of durationSeconds with parts of
// t seconds: the message to show, or nothing when t is acceptable.
std::optional<std::string> EqualTimeMessage(double durationSeconds, int64_t t);

// What the Prepare command reads from the split panel. The time texts are
// updated in place ("00" for an empty edit), as the panel shows them.
struct PrepareInput {
    int32_t Parts = 2;
    std::string Minutes = "00";
    std::string Seconds = "01";
};

enum class PrepareOutcome {
    Ignored,   // the file is shorter than 2 seconds: nothing happened
    Refused,   // Message tells why; the table and selection are unchanged
    Prepared,  // the table may have changed and SelectedPart is 0: rebuild the list, redraw
};

struct PrepareResult {
    PrepareOutcome Outcome = PrepareOutcome::Ignored;
    std::string Message;
};

// The Prepare command for the chosen mode (none: visual splitting, which only
// clears the selection).
PrepareResult PrepareCutLines(PartTable& parts, const StreamInfo& stream, const PeakTable& peaks,
                              const SplitModeChoice& mode, const UserSettings& settings, PrepareInput& input);

}  // namespace sarvello
