// The peak pass on one decoder against the pass on several, over a generated
// file of five minutes (tones, noise, sweeps and silences at 128 kbit/s),
// made once by make-bench-mp3.sh into the build tree.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "audio/AudioEngine.h"
#include "audio/DecoderPcmSource.h"
#include "audio/ParallelPeakPass.h"
#include "audio/ProbeWithEngine.h"
#include "core/mpeg/Probe.h"
#include "core/mpeg/SourceAnalysis.h"

using namespace sarvello;

namespace {

constexpr int Minutes = 5;

// The parts the pass reads and writes.
struct WalkedFile {
    SourceFile Source;
    StreamInfo Stream;
    FrameIndex Frames;
    PeakTable Peaks;
    ProgressState Progress;
};

// The file walked as the open sequence walks it; null when it cannot be made.
const WalkedFile* Walked() {
    // The file is built on the first call and shared by both benchmarks. A null result is kept as
    // well, so a failed build is not tried again.
    static const std::unique_ptr<WalkedFile> walked = [] {
        namespace fs = std::filesystem;
        const fs::path file = fs::path(SARVELLO_BINARY_DIR) / "bench-data" / "bench-5min.mp3";
        if (!fs::exists(file)) {
            const fs::path script = fs::path(SARVELLO_SOURCE_DIR) / "bench" / "make-bench-mp3.sh";
            const std::string command =
                "bash '" + script.string() + "' " + std::to_string(Minutes) + " '" + file.string() + "'";
            // If the script exits with a nonzero status, the static stays null, and each benchmark
            // reports that as a skip.
            if (std::system(command.c_str()) != 0) return std::unique_ptr<WalkedFile>();
        }
        auto w = std::make_unique<WalkedFile>();
        w->Source.SourcePath = file.string();
        AudioEngine engine;
        engine.Init();
        // The engine's probe fills Stream before the bytes are loaded. If it fails, the result is
        // null rather than a half-filled file.
        if (!ProbeFile(w->Stream, ProbeWithEngine(engine, w->Source.SourcePath))) {
            return std::unique_ptr<WalkedFile>();
        }
        LoadSourceFile(w->Source);
        FindFirstFrame(w->Source, w->Stream);
        ComputeTotals(w->Stream);
        // The tables are sized from Stream.FrameCount, so this step comes after ComputeTotals and
        // before the walk that fills the frame index.
        AllocateFrameTables(w->Stream.FrameCount, w->Frames, w->Peaks);
        WalkFrames(w->Source, w->Stream, w->Frames);
        return w;
    }();
    return walked.get();
}

void BM_SequentialPeakPass(benchmark::State& bench) {
    const WalkedFile* walked = Walked();
    if (!walked) {
        bench.SkipWithError("the generated file could not be made (sox and lame needed)");
        return;
    }
    // Each benchmark gets its own copy, because the pass writes Peaks and Progress while the
    // shared file stays const.
    auto w = std::make_unique<WalkedFile>(*walked);
    for (auto _ : bench) {
        DecoderPcmSource source(w->Source.FileData.data(), w->Source.FileData.size());
        // Progress is reset every round, so each round tracks progress as the first pass on a
        // fresh file would.
        w->Progress.LastShownPercent = 0.0;
        RunPeakPass(w->Stream, w->Peaks, w->Progress, source);
    }
    bench.SetItemsProcessed(static_cast<int64_t>(bench.iterations()) * w->Stream.FrameCount);
}
BENCHMARK(BM_SequentialPeakPass)->Unit(benchmark::kMillisecond)->UseRealTime();

// Argument: worker threads (0: one per hardware thread).
void BM_ParallelPeakPass(benchmark::State& bench) {
    const WalkedFile* walked = Walked();
    if (!walked) {
        bench.SkipWithError("the generated file could not be made (sox and lame needed)");
        return;
    }
    auto w = std::make_unique<WalkedFile>(*walked);
    ParallelPeakOptions options;
    // An argument of 0 is passed on as Workers = 0, which the counter below reports as the
    // hardware thread count.
    options.Workers = static_cast<unsigned>(bench.range(0));
    for (auto _ : bench) {
        w->Progress.LastShownPercent = 0.0;
        const ParallelPeakReport report =
            RunParallelPeakPass(w->Source, w->Stream, w->Frames, w->Peaks, w->Progress, {}, {}, options);
        // A fallback would time a single decode under the parallel name, so the run is marked as
        // an error instead.
        if (report.Sequential) bench.SkipWithError("the pass fell back to one decode");
    }
    bench.SetItemsProcessed(static_cast<int64_t>(bench.iterations()) * w->Stream.FrameCount);
    bench.counters["threads"] = options.Workers != 0 ? options.Workers : std::thread::hardware_concurrency();
}
// Arguments 1 and 2 fix the worker count, and 0 uses one worker per hardware thread. Real time is
// measured because the work spreads over threads that the main thread's CPU time would not count.
BENCHMARK(BM_ParallelPeakPass)->Arg(1)->Arg(2)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
