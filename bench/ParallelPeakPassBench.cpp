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
#include "core/Probe.h"
#include "core/SourceAnalysis.h"

using namespace sarvello;

namespace {

constexpr int Minutes = 5;

// The file walked as the open sequence walks it; null when it cannot be made.
const State* Walked() {
    static const std::unique_ptr<State> walked = [] {
        namespace fs = std::filesystem;
        const fs::path file = fs::path(SARVELLO_BINARY_DIR) / "bench-data" / "bench-5min.mp3";
        if (!fs::exists(file)) {
            const fs::path script = fs::path(SARVELLO_SOURCE_DIR) / "bench" / "make-bench-mp3.sh";
            const std::string command =
                "bash '" + script.string() + "' " + std::to_string(Minutes) + " '" + file.string() + "'";
            if (std::system(command.c_str()) != 0) return std::unique_ptr<State>();
        }
        auto st = std::make_unique<State>();
        st->SourcePath = file.string();
        AudioEngine engine;
        engine.Init();
        if (!ProbeFile(*st, ProbeWithEngine(engine, st->SourcePath))) return std::unique_ptr<State>();
        LoadSourceFile(*st);
        FindFirstFrame(*st);
        ComputeTotals(*st);
        AllocateFrameTables(*st);
        WalkFrames(*st);
        return st;
    }();
    return walked.get();
}

void BM_SequentialPeakPass(benchmark::State& bench) {
    const State* walked = Walked();
    if (!walked) {
        bench.SkipWithError("the generated file could not be made (sox and lame needed)");
        return;
    }
    auto st = std::make_unique<State>(*walked);
    for (auto _ : bench) {
        DecoderPcmSource source(st->FileData.data(), st->FileData.size());
        st->LastShownPercent = 0.0;
        RunPeakPass(*st, source);
    }
    bench.SetItemsProcessed(static_cast<int64_t>(bench.iterations()) * st->FrameCount);
}
BENCHMARK(BM_SequentialPeakPass)->Unit(benchmark::kMillisecond)->UseRealTime();

// Argument: worker threads (0: one per hardware thread).
void BM_ParallelPeakPass(benchmark::State& bench) {
    const State* walked = Walked();
    if (!walked) {
        bench.SkipWithError("the generated file could not be made (sox and lame needed)");
        return;
    }
    auto st = std::make_unique<State>(*walked);
    ParallelPeakOptions options;
    options.Workers = static_cast<unsigned>(bench.range(0));
    for (auto _ : bench) {
        st->LastShownPercent = 0.0;
        const ParallelPeakReport report = RunParallelPeakPass(*st, {}, {}, options);
        if (report.Sequential) bench.SkipWithError("the pass fell back to one decode");
    }
    bench.SetItemsProcessed(static_cast<int64_t>(bench.iterations()) * st->FrameCount);
    bench.counters["threads"] = options.Workers != 0 ? options.Workers : std::thread::hardware_concurrency();
}
BENCHMARK(BM_ParallelPeakPass)->Arg(1)->Arg(2)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
