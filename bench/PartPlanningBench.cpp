// Cost of the part table's sort at its largest and of one silence scan over
// the peak table of a long file.

#include <benchmark/benchmark.h>

#include "core/parts/PartTable.h"
#include "core/parts/SplitModes.h"

namespace {

void BM_NormalizeCutsFullTable(benchmark::State& state) {
    constexpr uint32_t frames = 1000000;
    sarvello::PartTable parts;
    parts.PartCount = sarvello::MaxParts;
    for (auto _ : state) {
        // Descending input: every round of the selection sort scans the whole table.
        for (int i = 1; i <= sarvello::MaxParts; ++i) parts.CutFrames[i] = (sarvello::MaxParts - i) * 100;
        sarvello::NormalizeCuts(parts, frames);
        benchmark::DoNotOptimize(parts.PartFirstFrame.data());
    }
}
BENCHMARK(BM_NormalizeCutsFullTable);

void BM_SplitBySilenceThreeHours(benchmark::State& state) {
    sarvello::StreamInfo stream;
    stream.FrameDuration = 1152.0 / 44100.0;
    stream.FrameCount = static_cast<uint32_t>(3 * 3600 / stream.FrameDuration);
    sarvello::PeakTable peaks;
    peaks.PeakMaxLeft.resize(stream.FrameCount);
    peaks.PeakMaxRight.resize(stream.FrameCount);
    // Loud music with a two-second gap every three minutes.
    for (uint32_t i = 0; i < stream.FrameCount; ++i) {
        const bool gap = (i % 6890) < 77;
        peaks.PeakMaxLeft[i] = gap ? int16_t{40} : static_cast<int16_t>(12000 + i % 5000);
        peaks.PeakMaxRight[i] = peaks.PeakMaxLeft[i];
    }
    const sarvello::UserSettings settings;
    sarvello::PartTable parts;
    for (auto _ : state) {
        sarvello::SplitBySilence(parts, stream, peaks, settings);
        benchmark::DoNotOptimize(parts.PartCount);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * stream.FrameCount);
}
BENCHMARK(BM_SplitBySilenceThreeHours);

}  // namespace
