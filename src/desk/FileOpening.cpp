/*
 * Drives an open into a separate Session: the constructor seeds it with what carries over,
 * RunFileOpening fills it on a job's thread, turning a stop request into JobStopped at every
 * progress report and stage end, and AdoptOpenedFile moves the result into the live session.
 */
#include "desk/FileOpening.h"

#include <utility>


namespace sarvello {

FileOpening::FileOpening(const Session& current) {
    Opened.Settings = current.Settings;
    Opened.Progress.DecimalSeparator = current.Progress.DecimalSeparator;
    Opened.Stream.Decoder = current.Stream.Decoder;
}

void RunFileOpening(FileOpening& opening, const std::string& path, AudioEngine& engine, const BackgroundJob& job,
                    const FileOpeningReports& reports) {
    // Captures by reference, so it is valid only while RunOpenPipeline runs on this thread.
    const ProgressFn progress = [&](double percent) {
        job.ThrowIfStopped();
        if (reports.Progress) reports.Progress(percent);
    };
    OpenHooks hooks;
    hooks.Accepted = [&] { opening.Accepted = true; };
    // Checking after each stage stops the open between stages even when a stage reports no
    // progress.
    hooks.AfterStage = [&](OpenStage stage) {
        job.ThrowIfStopped();
        if (reports.AfterStage) reports.AfterStage(stage);
    };
    hooks.LoadProgress = progress;
    hooks.PeakProgress = progress;
    hooks.PeakStatus = reports.Status;
    hooks.Viewer = reports.Viewer ? &opening.Viewer : nullptr;
    RunOpenPipeline(opening.Opened, path, engine, hooks);
}

void AdoptOpenedFile(Session& current, FileOpening& opening) {
    Session& o = opening.Opened;
    // Moves: the opening's session keeps moved-from values of these members afterwards.
    current.Source = std::move(o.Source);
    current.Stream = std::move(o.Stream);
    current.Frames = std::move(o.Frames);
    current.Peaks = std::move(o.Peaks);
    current.Parts = std::move(o.Parts);
    current.FileLoaded = o.FileLoaded;
    current.Progress.ProgressPercent = o.Progress.ProgressPercent;
    current.Progress.LastShownPercent = o.Progress.LastShownPercent;
}

}  // namespace sarvello
