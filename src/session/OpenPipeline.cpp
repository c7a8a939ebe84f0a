#include "session/OpenPipeline.h"

#include <atomic>
#include <exception>
#include <thread>
#include <utility>

#include "audio/LargePages.h"
#include "audio/ParallelPeakPass.h"
#include "audio/ProbeWithEngine.h"
#include "core/mpeg/FrameViewerData.h"
#include "core/tags/Id3v1.h"
#include "core/parts/PartTable.h"
#include "core/mpeg/Probe.h"
#include "core/mpeg/SourceAnalysis.h"

namespace sarvello {

namespace {

// The probe and the load, side by side: the probe reads the file through its
// own engine stream on a second thread while this one loads it into `loaded`.
// A file the engine does not class as MP3 stops the load early. Nothing of
// the session changes but the progress shown while the load runs.
void ProbeAndLoad(ProgressState& progressState, AudioEngine& engine, const ProgressFn& progress, SourceFile& loaded,
                  ProbeResult& probe, std::exception_ptr& loadError) {
    std::exception_ptr probeError;
    std::atomic<bool> notMp3{false};
    struct LoadStopped {};
    {
        std::jthread prober([&] {
            try {
                probe = ProbeWithEngine(engine, loaded.SourcePath);
                notMp3 = !probe.IsMp3;
            } catch (...) {
                probeError = std::current_exception();
            }
        });
        try {
            LoadSourceFile(loaded, [&](double percent) {
                if (notMp3) throw LoadStopped{};
                progressState.ProgressPercent = percent;
                if (progress) progress(percent);
            }, large_pages::Advise);
        } catch (const LoadStopped&) {
            // The probe's refusal follows.
        } catch (...) {
            loadError = std::current_exception();
        }
    }
    progressState.ProgressPercent = 0.0;
    if (probeError) std::rethrow_exception(probeError);
}

}  // namespace

void RunOpenPipeline(Session& s, const std::string& path, AudioEngine& engine, const OpenHooks& hooks,
                     const OpenOptions& options) {
    const auto done = [&](OpenStage stage) {
        if (hooks.AfterStage) hooks.AfterStage(stage);
    };

    ProbeResult probe;
    std::exception_ptr loadError;
    SourceFile loaded;
    loaded.SourcePath = path;
    ProbeAndLoad(s.Progress, engine, hooks.LoadProgress, loaded, probe, loadError);
    if (!probe.IsMp3) throw SarvelloError(NotMp3Message);

    if (hooks.Accepted) hooks.Accepted();
    CloseFile(s);
    ProbeFile(s.Stream, probe);
    s.Source.SourcePath = path;
    s.FileLoaded = true;
    done(OpenStage::Probe);

    if (loadError) std::rethrow_exception(loadError);
    s.Source = std::move(loaded);
    done(OpenStage::Load);

    FindFirstFrame(s.Source, s.Stream);
    done(OpenStage::FirstFrame);

    ComputeTotals(s.Stream);
    done(OpenStage::Totals);

    // Without an ID3v1 tag the part records are emptied, so that no part of
    // this file inherits the tag of an earlier one.
    ReadSourceTag(s.Source, s.Parts);
    done(OpenStage::Tag);

    AllocateFrameTables(s.Stream.FrameCount, s.Frames, s.Peaks);
    if (hooks.Viewer != nullptr) hooks.Viewer->PrepareViewer();
    WalkFrames(s.Source, s.Stream, s.Frames, hooks.Viewer);
    done(OpenStage::Walk);

    if (options.PeakPass) {
        ParallelPeakOptions peakOptions;
        peakOptions.Workers = options.PeakWorkers;
        RunParallelPeakPass(s.Source, s.Stream, s.Frames, s.Peaks, s.Progress, hooks.PeakProgress, hooks.PeakStatus,
                            peakOptions);
        s.Progress.ProgressPercent = 0.0;
        done(OpenStage::Peaks);
    }

    SetSinglePart(s.Parts, s.Stream.FrameCount);
    done(OpenStage::OnePart);
}

}  // namespace sarvello
