/*
 * Builds what the status bar shows on one tick from the state alone. While ProgressPercent is
 * above zero only a progress bar is returned. Otherwise a status text and cursor choice are set by
 * checks in turn, and later checks overwrite earlier ones: when not playing, the "Ready" or part
 * text replaces whatever was set before.
 */
#include "core/StatusLine.h"

#include "core/PartTable.h"
#include "core/TimeText.h"
#include "core/Zoom.h"

namespace sarvello {

StatusLineUpdate StatusTick(const State& state) {
    StatusLineUpdate out;
    if (state.ProgressPercent > 0) {
        out.ShowProgressBar = true;
        // Rounded half to even and capped at 100, so 99.5 shows as 100 and a value of 100.4 still
        // shows as 100.
        int64_t value = RoundTiesEven(state.ProgressPercent);
        if (value > 100) value = 100;
        out.ProgressValue = static_cast<int32_t>(value);
        return out;
    }

    if (state.Playing && state.PartCount == 1) out.StatusText = "Playing the file";
    if (state.Playing && state.PartCount > 1) out.StatusText = "Playing Part(" + std::to_string(state.PlayingPart) + ")";

    if (state.FileLoaded) {
        out.HandCursor = false;
    } else {
        // Clicking the status text opens a file.
        out.StatusText = "Open a file";
        out.HandCursor = true;
    }

    if (!state.Playing && state.FileLoaded) {
        out.ResetTimeDisplay = true;
        const int32_t p = state.SelectedPart;
        // Slot 0 means no part is selected; numbers at or past MaxPartSlots are treated the same
        // way and also give "Ready".
        if (p <= 0 || p >= MaxPartSlots) {
            out.StatusText = "Ready";
        } else {
            const double fd = state.FrameDuration;
            out.StatusText = "Part(" + std::to_string(p) + ")  " + TimeToText(false, PartBeginSeconds(state, fd, p)) +
                             " - " + TimeToText(false, PartEndSeconds(state, fd, p));
        }
    }
    return out;
}

}  // namespace sarvello
