#pragma once
// The analysing half of the open sequence in one call, for the command line:
// everything from the reset of the file state to the filled peak table.

#include "audio/AudioEngine.h"
#include "core/Error.h"
#include "core/PeakPass.h"
#include "core/State.h"

namespace sarvello {

class FrameViewerData;

// Which stages run and how wide. Only the silence split and the waveform read
// the peak table; a caller that only cuts and writes leaves the pass out.
struct AnalyseOptions {
    // False: no audio is decoded for peaks; the peak arrays stay as sized
    // (zeros) and neither `peaks` nor `peakStatus` is called.
    bool PeakPass = true;
    // Decoders of the peak pass; 0: one per hardware thread. A caller that
    // analyses several files side by side gives each a share of the cores.
    unsigned PeakWorkers = 0;
};

// Analyses state.SourcePath: resets the file state (FileLoaded, PartCount,
// FrameCount, WrittenPartCount, LastShownPercent), probes the file and loads
// it (side by side; the load is taken over only when the probe accepts the
// file), finds the first frame, computes the totals, sizes the frame tables,
// walks the frames and, unless `options` leaves it out, runs the peak pass on
// every core (RunParallelPeakPass), whose table is the one a single decode of
// FileData gives. Throws SarvelloError with the user's message: NotMp3Message
// when the probe refuses the file, or the message of the failing stage.
// FileLoaded is true from the successful probe on.
void AnalyseSource(State& state, AudioEngine& engine, const ProgressFn& load = {},
                   const ProgressFn& peaks = {}, FrameViewerData* viewer = nullptr,
                   const StatusTextFn& peakStatus = {}, const AnalyseOptions& options = {});

}  // namespace sarvello
