#pragma once
// The open sequence's stages, in their one order, for every front end: the
// desktop program and the command line both run this list and add what they
// show through hooks between the stages.

#include <functional>
#include <string>

#include "audio/AudioEngine.h"
#include "core/Error.h"
#include "core/analysis/PeakPass.h"
#include "session/Session.h"

namespace sarvello {

class FrameViewerData;

enum class OpenStage {
    Probe,       // the open file closed; FileLoaded, SourcePath and the probe's stream facts set
    Load,        // the whole file in FileData, its ID3 tag facts
    FirstFrame,  // the first audio frame found and decoded
    Totals,      // SamplesPerFrame, FrameDuration, FrameCount
    Tag,         // the source's ID3v1 tag copied into every part's record
    Walk,        // FrameOffsets filled, IndexedFrameCount
    Peaks,       // the peak table
    OnePart,     // one part from frame 0 over the whole file
};

struct OpenHooks {
    // Runs once the probe has accepted the file, right before the open file
    // is closed (CloseFile): whatever reads its bytes in place (a play
    // stream) must be gone when this returns. Not called for a refused file.
    std::function<void()> Accepted;
    // Runs on the calling thread as soon as a stage is done, before the next begins.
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

// Opens `path` into the session as the open sequence does. The probe and the
// load run side by side, into storage of their own: a file the probe refuses
// (or one that cannot be read) leaves the session exactly as it was and
// throws NotMp3Message. Once the probe accepts the file, the open file is
// closed (CloseFile, after hooks.Accepted) and the stages fill the session:
// the loaded bytes, the first frame, the totals, the source tag in every
// part's record, the frame walk, the peak pass on every core (unless
// `options` leaves it out) and one part over the whole file.
//
// Throws SarvelloError with the user's message: NotMp3Message for a refused
// file (the session untouched), or the message of the failing stage
// (FileLoaded is then true, the session part-way through; the caller closes
// it). An exception from a hook ends the sequence the same way.
void RunOpenPipeline(Session& session, const std::string& path, AudioEngine& engine, const OpenHooks& hooks = {},
                     const OpenOptions& options = {});

}  // namespace sarvello
