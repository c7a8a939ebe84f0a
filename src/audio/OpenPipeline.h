#pragma once
// The open sequence's stages, in their one order, for every front end: the
// desktop program and the command line both run this list and add what they
// show through a hook between the stages.

#include <functional>

#include "audio/AudioEngine.h"
#include "core/Error.h"
#include "core/PeakPass.h"
#include "core/State.h"

namespace sarvello {

class FrameViewerData;

enum class OpenStage {
    Probe,       // the engine classes the file; FileLoaded, the stream facts
    Load,        // the whole file in FileData, its ID3 tag facts
    FirstFrame,  // the first audio frame found and decoded
    Totals,      // SamplesPerFrame, FrameDuration, FrameCount
    Tag,         // the source's ID3v1 tag copied into every part's record
    Walk,        // FrameOffsets filled, IndexedFrameCount
    Peaks,       // the peak table
    OnePart,     // one part from frame 0 over the whole file
};

struct OpenHooks {
    // Runs on the calling thread as soon as a stage is done, before the next
    // begins. After Probe the previous file's bytes are still in FileData:
    // whatever reads them in place must be gone when this hook returns.
    std::function<void(OpenStage done)> AfterStage;
    // The load's and the peak pass's progress, and the pass's status texts;
    // called on the calling thread, also to keep a window alive.
    ProgressFn LoadProgress;
    ProgressFn PeakProgress;
    StatusTextFn PeakStatus;
    // Gets the rows of the first frames when given.
    FrameViewerData* Viewer = nullptr;
};

// Which stages run and how wide. Only the silence split and the waveform read
// the peak table; a caller that only cuts and writes leaves the pass out.
struct OpenOptions {
    // False: no audio is decoded for peaks; the peak arrays stay as sized
    // (zeros), the Peaks stage and its hook are left out, and neither
    // PeakProgress nor PeakStatus is called.
    bool PeakPass = true;
    // Decoders of the peak pass; 0: one per hardware thread. A caller that
    // opens several files side by side gives each a share of the cores.
    unsigned PeakWorkers = 0;
};

// Opens state.SourcePath as the open sequence does. First resets the file
// state (FileLoaded, PartCount, FrameCount, WrittenPartCount, LastShownPercent
// to 0); then probes the file and loads it side by side (the load is taken
// over only when the probe accepts the file, so that a refused file changes
// nothing but those counts), finds the first frame, computes the totals,
// copies the source tag, walks the frames, runs the peak pass on every core
// (unless `options` leaves it out) and sets up one part over the whole file.
//
// Throws SarvelloError with the user's message: NotMp3Message when the probe
// refuses the file (FileLoaded is then false), or the message of the failing
// stage (FileLoaded is then true, the state part-way through). An exception
// from a hook ends the sequence the same way.
void RunOpenPipeline(State& state, AudioEngine& engine, const OpenHooks& hooks = {},
                     const OpenOptions& options = {});

}  // namespace sarvello
