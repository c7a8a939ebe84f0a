#include "audio/OpenPipeline.h"

#include <atomic>
#include <exception>
#include <memory>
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

// What LoadSourceFile sets, from the state it loaded into.
void TakeLoadedFile(State& st, State& loaded) {
    st.FileData = std::move(loaded.FileData);
    st.FileSize = loaded.FileSize;
    st.HasId3v2 = loaded.HasId3v2;
    st.Id3v2Size = loaded.Id3v2Size;
    st.HasId3v1 = loaded.HasId3v1;
    st.SourceTag = loaded.SourceTag;
    st.TransferOffset = loaded.TransferOffset;
    st.ProgressPercent = 0.0;
}

// The probe and the load, side by side: the probe reads the file through its
// own engine stream on a second thread while this one loads it into a state
// of its own. A file the engine does not class as MP3 stops the load early.
// Returns the loaded state; the probe's result is in `probe`.
std::unique_ptr<State> ProbeAndLoad(State& st, AudioEngine& engine, const ProgressFn& progress,
                                    ProbeResult& probe, std::exception_ptr& loadError) {
    std::exception_ptr probeError;
    std::atomic<bool> notMp3{false};
    struct LoadStopped {};
    auto loaded = std::make_unique<State>();
    loaded->SourcePath = st.SourcePath;
    {
        std::jthread prober([&] {
            try {
                probe = ProbeWithEngine(engine, loaded->SourcePath);
                notMp3 = !probe.IsMp3;
            } catch (...) {
                probeError = std::current_exception();
            }
        });
        try {
            LoadSourceFile(*loaded, [&](double percent) {
                if (notMp3) throw LoadStopped{};
                st.TransferOffset = loaded->TransferOffset;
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
    std::unique_ptr<State> loaded = ProbeAndLoad(st, engine, hooks.LoadProgress, probe, loadError);
    if (!ProbeFile(st, probe)) throw SarvelloError(NotMp3Message);
    st.FileLoaded = true;
    st.SelectedPart = 0;
    done(OpenStage::Probe);

    if (loadError) std::rethrow_exception(loadError);
    TakeLoadedFile(st, *loaded);
    loaded.reset();
    done(OpenStage::Load);

    FindFirstFrame(st);
    done(OpenStage::FirstFrame);

    ComputeTotals(st);
    done(OpenStage::Totals);

    // Without an ID3v1 tag the part records are emptied, so that no part of
    // this file inherits the tag of an earlier one.
    ReadSourceTag(st, st);
    done(OpenStage::Tag);

    AllocateFrameTables(st);
    if (hooks.Viewer != nullptr) hooks.Viewer->PrepareViewer();
    WalkFrames(st, hooks.Viewer);
    done(OpenStage::Walk);

    if (options.PeakPass) {
        ParallelPeakOptions peakOptions;
        peakOptions.Workers = options.PeakWorkers;
        RunParallelPeakPass(st, hooks.PeakProgress, hooks.PeakStatus, peakOptions);
        st.ProgressPercent = 0.0;
        done(OpenStage::Peaks);
    }

    SetSinglePart(st, st.FrameCount);
    done(OpenStage::OnePart);
}

}  // namespace sarvello
