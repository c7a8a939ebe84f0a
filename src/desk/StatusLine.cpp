/*
 * Turns the state at one status tick into a StatusLineUpdate. Progress above zero short-circuits
 * to the bar alone. Otherwise the text is set in steps, each overriding the one before: the
 * playback text, then "Open a file" when no file is loaded, then "Ready" or the selected part's
 * time range when stopped with a file.
 */
#include "desk/StatusLine.h"

#include "core/text/TimeText.h"
#include "desk/Zoom.h"

namespace sarvello {

StatusLineUpdate StatusTick(const ProgressState& progress, const PlaybackState& playback, const PartTable& parts,
                            double frameDuration, bool fileLoaded) {
    StatusLineUpdate out;
    if (progress.ProgressPercent > 0) {
        out.ShowProgressBar = true;
        // A percent such as 0.3 still shows the bar, at 0; 150 shows 100.
        int64_t value = RoundTiesEven(progress.ProgressPercent);
        if (value > 100) value = 100;
        out.ProgressValue = static_cast<int32_t>(value);
        return out;
    }

    if (playback.Playing && parts.PartCount == 1) out.StatusText = "Playing the file";
    if (playback.Playing && parts.PartCount > 1) {
        out.StatusText = "Playing Part(" + std::to_string(playback.PlayingPart) + ")";
    }

    if (fileLoaded) {
        out.HandCursor = false;
    } else {
        // Clicking the status text opens a file.
        out.StatusText = "Open a file";
        out.HandCursor = true;
    }

    if (!playback.Playing && fileLoaded) {
        out.ResetTimeDisplay = true;
        const int32_t p = parts.SelectedPart;
        // Only parts 1 up to MaxPartSlots - 1 get a time range; any other selection reads Ready.
        if (p <= 0 || p >= MaxPartSlots) {
            out.StatusText = "Ready";
        } else {
            out.StatusText = "Part(" + std::to_string(p) + ")  " +
                             TimeToText(false, PartBeginSeconds(parts, frameDuration, p)) + " - " +
                             TimeToText(false, PartEndSeconds(parts, frameDuration, p));
        }
    }
    return out;
}

}  // namespace sarvello
