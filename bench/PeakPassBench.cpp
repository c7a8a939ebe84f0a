// Decoding and the peak pass over a whole file held in memory, as the open
// sequence runs them.

#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "EnginePcmSource.h"
#include "audio/AudioEngine.h"
#include "core/analysis/PeakPass.h"

namespace {

std::vector<uint8_t> ReadFixture(const char* name) {
    std::ifstream f(std::string(SARVELLO_TEST_DATA) + "/" + name, std::ios::binary);
    // A missing fixture gives an empty vector, not an error.
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
}

void BM_DecodeWholeFile(benchmark::State& state) {
    auto bytes = ReadFixture("sample.mp3");
    sarvello::AudioEngine engine;
    engine.Init();
    std::vector<uint8_t> buffer(4608);
    uint64_t total = 0;
    for (auto _ : state) {
        // A fresh memory stream each round makes every iteration decode from the start. It is
        // freed at the end of the round.
        uint32_t h = engine.StreamCreateMemory(bytes.data(), bytes.size(), true);
        uint32_t got;
        // The loop ends when the decoder returns 0 or DataError. The total adds up over all
        // rounds, so the byte rate covers every iteration.
        while ((got = engine.ChannelGetData(h, buffer.data(), 4608)) > 0 &&
               got != sarvello::AudioEngine::DataError)
            total += got;
        engine.StreamFree(h);
    }
    state.SetBytesProcessed(static_cast<int64_t>(total));
}
BENCHMARK(BM_DecodeWholeFile)->Unit(benchmark::kMillisecond);

void BM_PeakPass(benchmark::State& state) {
    auto bytes = ReadFixture("sample.mp3");
    sarvello::AudioEngine engine;
    engine.Init();
    sarvello::StreamInfo stream;
    stream.Channels = 2;
    stream.SamplesPerFrame = 1152;
    // The stream fields are set by hand instead of probed. The 384 frames here are the same count
    // that the items below are based on.
    stream.FrameCount = 384;
    sarvello::PeakTable peaks;
    sarvello::ProgressState progress;
    for (auto _ : state) {
        uint32_t h = engine.StreamCreateMemory(bytes.data(), bytes.size(), true);
        sarvello::EnginePcmSource source(engine, h);
        // Progress is reset every round, so each pass starts its progress from zero.
        progress.LastShownPercent = 0;
        sarvello::RunPeakPass(stream, peaks, progress, source);
        engine.StreamFree(h);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 384);
}
BENCHMARK(BM_PeakPass)->Unit(benchmark::kMillisecond);

}  // namespace
