#pragma once
// The 100 ms status tick as a pure function: what the status text, the progress
// bar, the status text's cursor and the big time display should show now. Reads
// the progress, what plays, the part table and the frame duration.

#include <cstdint>
#include <optional>
#include <string>

#include "core/parts/PartTable.h"
#include "desk/PlaybackState.h"
#include "core/analysis/ProgressState.h"

namespace sarvello {

struct StatusLineUpdate {
    bool ShowProgressBar = false;
    int32_t ProgressValue = 0;              // bar position 0..100, when shown
    std::optional<std::string> StatusText;  // the new LabStatus text; empty: keep the current one
    std::optional<bool> HandCursor;         // hand (true) or arrow over LabStatus; empty: keep it
    bool ResetTimeDisplay = false;          // show time 0 in the big display
};

// One tick of the status timer. While a long operation reports progress only the
// bar changes; otherwise the text follows playback, the file and the selected part.
// The caller copies the resulting LabStatus text into its shadow label.
StatusLineUpdate StatusTick(const ProgressState& progress, const PlaybackState& playback, const PartTable& parts,
                            double frameDuration, bool fileLoaded);

}  // namespace sarvello
