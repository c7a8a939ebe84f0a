// The K filter of the peak pass over one hour of stereo audio at 44.1 kHz in
// frames of 1152 samples: frame by frame, and in the batches the passes give
// it. The decode of such an hour takes 2 to 2.6 s of CPU time; the filter
// should add at most a tenth of that.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "core/analysis/Loudness.h"

namespace {

constexpr uint32_t Rate = 44100;
constexpr int32_t FrameSamples = 1152;
constexpr size_t HourFrames = 3600 * Rate / FrameSamples;
// One minute of audio, played over and over: music-like tones and noise,
// with quiet stretches that bring the filter's state near zero.
constexpr size_t SourceFrames = 60 * Rate / FrameSamples;

std::vector<uint8_t> MakeMinute() {
    std::vector<uint8_t> pcm(SourceFrames * FrameSamples * 4);
    std::mt19937 random(7);
    std::normal_distribution<double> noise(0.0, 1500.0);
    for (size_t i = 0; i < SourceFrames * FrameSamples; ++i) {
        const double t = static_cast<double>(i) / Rate;
        const bool quiet = static_cast<int>(t) % 10 == 9;
        const double level = quiet ? 0.0 : 1.0;
        const double l = level * (8000.0 * std::sin(2 * 3.14159265 * 110.0 * t) + noise(random));
        const double r = level * (6000.0 * std::sin(2 * 3.14159265 * 2500.0 * t) + noise(random));
        const auto ls = static_cast<int16_t>(std::lround(l)), rs = static_cast<int16_t>(std::lround(r));
        std::memcpy(&pcm[4 * i], &ls, 2);
        std::memcpy(&pcm[4 * i + 2], &rs, 2);
    }
    return pcm;
}

const std::vector<uint8_t>& Minute() {
    static const std::vector<uint8_t> pcm = MakeMinute();
    return pcm;
}

void BM_KWeightingHourFrameByFrame(benchmark::State& state) {
    const auto& pcm = Minute();
    std::vector<float> left(HourFrames), right(HourFrames);
    for (auto _ : state) {
        sarvello::KWeightingFilter filter(Rate);
        for (size_t f = 0; f < HourFrames; ++f) {
            const auto e = filter.FilterFrame(pcm.data() + 4 * FrameSamples * (f % SourceFrames), 2, FrameSamples);
            left[f] = static_cast<float>(e[0]);
            right[f] = static_cast<float>(e[1]);
        }
        benchmark::DoNotOptimize(left.data());
        benchmark::DoNotOptimize(right.data());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * HourFrames * FrameSamples));
}
BENCHMARK(BM_KWeightingHourFrameByFrame)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// Argument 1: with the shares of the frames' pieces, as the passes ask for
// them; 0: the frames' energies alone.
void BM_KWeightingHourInBatches(benchmark::State& state) {
    const auto& pcm = Minute();
    std::vector<float> left(HourFrames), right(HourFrames);
    const int32_t pieces = state.range(0) != 0 ? sarvello::EnergyPieces(Rate, FrameSamples) : 1;
    const auto perFrame = static_cast<size_t>(pieces - 1);
    std::vector<uint16_t> shares(perFrame * HourFrames);
    constexpr size_t batch = sarvello::KWeightingBatchFrames;
    for (auto _ : state) {
        sarvello::KWeightingFilter filter(Rate);
        for (size_t f = 0; f < HourFrames; f += batch) {
            // Batches within the minute, as a pass hands them over.
            const size_t at = f % SourceFrames;
            const size_t n = std::min({batch, HourFrames - f, SourceFrames - at});
            filter.FilterFrames(pcm.data() + 4 * FrameSamples * at, 2, FrameSamples, n, &left[f], &right[f],
                                shares.data() + perFrame * f, pieces);
            f -= batch - n;
        }
        benchmark::DoNotOptimize(left.data());
        benchmark::DoNotOptimize(right.data());
        benchmark::DoNotOptimize(shares.data());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * HourFrames * FrameSamples));
}
BENCHMARK(BM_KWeightingHourInBatches)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

}  // namespace
