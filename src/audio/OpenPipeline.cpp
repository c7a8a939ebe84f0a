#include "audio/OpenPipeline.h"

#include <atomic>
#include <exception>
#include <string>
#include <thread>

#include "audio/LargePages.h"
#include "audio/ParallelPeakPass.h"
#include "audio/ProbeWithEngine.h"
#include "core/FrameViewerData.h"
#include "core/Id3v1.h"
#include "core/PartTable.h"
#include "core/Probe.h"
#include "core/SourceAnalysis.h"

namespace sarvello {

namespace {

// The probe and the load, side by side: the probe reads the file through its
// own engine stream on a second thread while this one loads it into a source
// of its own. A file the engine does not class as MP3 stops the load early.
// Returns the loaded source; the probe's result is in `probe`.
SourceFile ProbeAndLoad(State& st, AudioEngine& engine, const ProgressFn& progress, ProbeResult& probe,
                        std::exception_ptr& loadError) {
    std::exception_ptr probeError;
    std::atomic<bool> notMp3{false};
    struct LoadStopped {};
    SourceFile loaded;
    loaded.SourcePath = st.SourcePath;
    const std::string& path = loaded.SourcePath;
    {
        std::jthread prober([&] {
            try {
                probe = ProbeWithEngine(engine, path);
                notMp3 = !probe.IsMp3;
            } catch (...) {
                probeError = std::current_exception();
            }
        });
        try {
            LoadSourceFile(loaded, [&](double percent) {
                if (notMp3) throw LoadStopped{};
                st.ProgressPercent = percent;
                if (progress) progress(percent);
            }, large_pages::Advise);
        } catch (const LoadStopped&) {
            // The probe's refusal follows.
        } catch (...) {
            loadError = std::current_exception();
        }
    }
    st.ProgressPercent = 0.0;
    if (probeError) std::rethrow_exception(probeError);
    return loaded;
}

}  // namespace

void RunOpenPipeline(State& st, AudioEngine& engine, const OpenHooks& hooks, const OpenOptions& options) {
    const auto done = [&](OpenStage stage) {
        if (hooks.AfterStage) hooks.AfterStage(stage);
    };

    st.FileLoaded = false;
    st.PartCount = 0;
    st.FrameCount = 0;
    st.WrittenPartCount = 0;
    st.LastShownPercent = 0.0;

    ProbeResult probe;
    std::exception_ptr loadError;
    SourceFile loaded = ProbeAndLoad(st, engine, hooks.LoadProgress, probe, loadError);
    if (!ProbeFile(st, probe)) throw SarvelloError(NotMp3Message);
    st.FileLoaded = true;
    st.SelectedPart = 0;
    done(OpenStage::Probe);

    if (loadError) std::rethrow_exception(loadError);
    SourceFile& source = st;
    source = std::move(loaded);
    st.ProgressPercent = 0.0;
    done(OpenStage::Load);

    FindFirstFrame(st, st);
    done(OpenStage::FirstFrame);

    ComputeTotals(st);
    done(OpenStage::Totals);

    // Without an ID3v1 tag the part records are emptied, so that no part of
    // this file inherits the tag of an earlier one.
    ReadSourceTag(st, st);
    done(OpenStage::Tag);

    AllocateFrameTables(st.FrameCount, st, st);
    if (hooks.Viewer != nullptr) hooks.Viewer->PrepareViewer();
    WalkFrames(st, st, st, hooks.Viewer);
    done(OpenStage::Walk);

    if (options.PeakPass) {
        ParallelPeakOptions peakOptions;
        peakOptions.Workers = options.PeakWorkers;
        RunParallelPeakPass(st, st, st, st, st, hooks.PeakProgress, hooks.PeakStatus, peakOptions);
        st.ProgressPercent = 0.0;
        done(OpenStage::Peaks);
    }

    SetSinglePart(st, st.FrameCount);
    done(OpenStage::OnePart);
}

}  // namespace sarvello
