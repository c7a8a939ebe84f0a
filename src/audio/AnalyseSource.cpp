#include "audio/AnalyseSource.h"

#include "audio/ParallelPeakPass.h"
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

    RunParallelPeakPass(st, peaks, peakStatus);
}

}  // namespace sarvello
