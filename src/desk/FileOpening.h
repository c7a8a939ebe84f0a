#pragma once
// An open that runs beside the window: the file is opened into a session of
// its own, so that the file open now stays whole until the new one is
// complete, and stays as it was when the open is stopped or the file refused.

#include <atomic>
#include <functional>
#include <string>

#include "audio/AudioEngine.h"
#include "core/Error.h"
#include "core/analysis/PeakPass.h"
#include "core/mpeg/FrameViewerData.h"
#include "desk/BackgroundJob.h"
#include "session/OpenPipeline.h"
#include "session/Session.h"

namespace sarvello {

struct FileOpening {
    // What the open fills: starts with what the open file's session keeps
    // from file to file (the settings, the decimal separator and the frame
    // header decoder's state), as an open in place would.
    explicit FileOpening(const Session& current);

    Session Opened;
    // The first frames' rows, when the viewer asks for them.
    FrameViewerData Viewer;
    // The probe took the file: from here a failure leaves no file open.
    std::atomic<bool> Accepted{false};
};

// What the open reports while it runs, from the job's thread.
struct FileOpeningReports {
    ProgressFn Progress;    // the load's and the peak pass's percentage
    StatusTextFn Status;    // "Calculating Peaks nn%" and the like
    std::function<void(OpenStage done)> AfterStage;
    bool Viewer = false;    // record the viewer's rows
};

// Runs the open sequence of `path` into `opening` on the calling thread (a
// job's); stops between stages and within the load and the peak pass once
// the job is asked to (JobStopped). Throws as RunOpenPipeline does.
void RunFileOpening(FileOpening& opening, const std::string& path, AudioEngine& engine, const BackgroundJob& job,
                    const FileOpeningReports& reports);

// Takes the opened file into `current`: the source, stream facts, frame
// index, peaks, part table and progress; the settings stay `current`'s,
// whatever the user changed while the file opened.
void AdoptOpenedFile(Session& current, FileOpening& opening);

}  // namespace sarvello
