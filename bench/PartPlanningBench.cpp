// Cost of the part table's sort at its largest and of one silence scan over
// the peak table of a long file.

#include <benchmark/benchmark.h>

#include "core/PartTable.h"
#include "core/SplitModes.h"
#include "core/State.h"

namespace {

void BM_NormalizeCutsFullTable(benchmark::State& state) {
    sarvello::State s;
    s.FrameCount = 1000000;
    s.PartCount = sarvello::MaxParts;
    for (auto _ : state) {
        // Descending input: every round of the selection sort scans the whole table.
        for (int i = 1; i <= sarvello::MaxParts; ++i) s.CutFrames[i] = (sarvello::MaxParts - i) * 100;
        sarvello::NormalizeCuts(s);
        benchmark::DoNotOptimize(s.PartFirstFrame.data());
    }
}
BENCHMARK(BM_NormalizeCutsFullTable);

void BM_SplitBySilenceThreeHours(benchmark::State& state) {
    sarvello::State s;
    s.FrameDuration = 1152.0 / 44100.0;
    s.FrameCount = static_cast<uint32_t>(3 * 3600 / s.FrameDuration);
    s.PeakMaxLeft.resize(s.FrameCount);
    s.PeakMaxRight.resize(s.FrameCount);
    // Loud music with a two-second gap every three minutes.
    for (uint32_t i = 0; i < s.FrameCount; ++i) {
        const bool gap = (i % 6890) < 77;
        s.PeakMaxLeft[i] = gap ? int16_t{40} : static_cast<int16_t>(12000 + i % 5000);
        s.PeakMaxRight[i] = s.PeakMaxLeft[i];
    }
    for (auto _ : state) {
        sarvello::SplitBySilence(s);
        benchmark::DoNotOptimize(s.PartCount);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * s.FrameCount);
}
BENCHMARK(BM_SplitBySilenceThreeHours);

}  // namespace
