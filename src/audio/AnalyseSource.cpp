#include "audio/AnalyseSource.h"

#include "audio/EnginePcmSource.h"
#include "audio/ProbeWithEngine.h"
#include "core/Probe.h"
#include "core/SourceAnalysis.h"

namespace sarvello {

void AnalyseSource(State& st, AudioEngine& engine, const ProgressFn& load,
                   const ProgressFn& peaks, FrameViewerData* viewer,
                   const StatusTextFn& peakStatus) {
    st.FileLoaded = false;
    st.PartCount = 0;
    st.FrameCount = 0;
    st.WrittenPartCount = 0;
    st.LastShownPercent = 0.0;

    if (!ProbeFile(st, ProbeWithEngine(engine, st.SourcePath))) throw SarvelloError(NotMp3Message);
    st.FileLoaded = true;

    LoadSourceFile(st, load);
    FindFirstFrame(st);
    ComputeTotals(st);
    AllocateFrameTables(st);
    WalkFrames(st, viewer);

    // The decode stream reads FileData in place; it is freed before anything
    // could change FileData again.
    uint32_t handle = engine.StreamCreateMemory(st.FileData.data(), st.FileData.size(), true);
    struct FreeOnExit {
        AudioEngine& engine;
        uint32_t handle;
        ~FreeOnExit() {
            if (handle != 0) engine.StreamFree(handle);
        }
    } guard{engine, handle};
    EnginePcmSource source(engine, handle);
    RunPeakPass(st, source, peaks, peakStatus);
}

}  // namespace sarvello
