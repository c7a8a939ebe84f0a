#include "audio/AnalyseSource.h"

#include <atomic>
#include <exception>
#include <memory>
#include <thread>

#include "audio/LargePages.h"
#include "audio/ParallelPeakPass.h"
#include "audio/ProbeWithEngine.h"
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

}  // namespace

void AnalyseSource(State& st, AudioEngine& engine, const ProgressFn& load,
                   const ProgressFn& peaks, FrameViewerData* viewer,
                   const StatusTextFn& peakStatus, const AnalyseOptions& options) {
    st.FileLoaded = false;
    st.PartCount = 0;
    st.FrameCount = 0;
    st.WrittenPartCount = 0;
    st.LastShownPercent = 0.0;

    // The probe reads the file through its own decoder on a second thread
    // while this one loads it into a state of its own. The load is taken over
    // only once the probe accepts the file, so that everything comes out as if
    // the probe had come first: a refused file changes nothing but the counts.
    // A file the engine does not class as MP3 at all stops the load early.
    ProbeResult probe;
    std::exception_ptr probeError, loadError;
    std::atomic<bool> notMp3{false};
    struct LoadStopped {};
    auto loaded = std::make_unique<State>();
    loaded->SourcePath = st.SourcePath;
    {
        std::jthread prober([&] {
            try {
                probe = ProbeWithEngine(engine, st.SourcePath);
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
                if (load) load(percent);
            }, large_pages::Advise);
        } catch (const LoadStopped&) {
            // The probe's refusal follows below.
        } catch (...) {
            loadError = std::current_exception();
        }
    }
    st.ProgressPercent = 0.0;
    if (probeError) std::rethrow_exception(probeError);
    if (!ProbeFile(st, probe)) throw SarvelloError(NotMp3Message);
    st.FileLoaded = true;
    if (loadError) std::rethrow_exception(loadError);
    TakeLoadedFile(st, *loaded);
    loaded.reset();

    FindFirstFrame(st);
    ComputeTotals(st);
    AllocateFrameTables(st);
    WalkFrames(st, viewer);

    if (!options.PeakPass) return;
    ParallelPeakOptions peakOptions;
    peakOptions.Workers = options.PeakWorkers;
    RunParallelPeakPass(st, peaks, peakStatus, peakOptions);
}

}  // namespace sarvello
