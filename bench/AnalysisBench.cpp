// Speed of the source analysis: the first-frame scan over a gap, the frame
// walk over a long stream, and loading a file.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "core/SourceAnalysis.h"

using namespace sarvello;

namespace {

// n frames of MPEG-1 Layer III 128 kbit/s at 44100 Hz, 417 bytes each.
std::vector<uint8_t> Stream(size_t gap, int frames) {
    std::vector<uint8_t> d(gap, 0x20);
    for (int i = 0; i < frames; ++i) {
        const size_t at = d.size();
        d.resize(at + 417, 0x11);
        d[at] = 0xFF;
        d[at + 1] = 0xFB;
        d[at + 2] = 0x90;
        d[at + 3] = 0x64;
    }
    return d;
}

State WithData(std::vector<uint8_t> d) {
    State s;
    s.FileSize = static_cast<uint32_t>(d.size());
    s.FileData = std::move(d);
    return s;
}

void BM_FindFirstFrameAfterGap(benchmark::State& st) {
    State s = WithData(Stream(static_cast<size_t>(st.range(0)), 4));
    for (auto _ : st) {
        FindFirstFrame(s);
        benchmark::DoNotOptimize(s.FirstFrameOffset);
    }
}
BENCHMARK(BM_FindFirstFrameAfterGap)->Arg(1000)->Arg(49000)->Arg(200000);

void BM_WalkFrames(benchmark::State& st) {
    const int frames = static_cast<int>(st.range(0));
    State s = WithData(Stream(0, frames));
    FindFirstFrame(s);
    s.FrameCount = static_cast<uint32_t>(frames);
    AllocateFrameTables(s);
    for (auto _ : st) {
        WalkFrames(s);
        benchmark::DoNotOptimize(s.IndexedFrameCount);
    }
    st.SetItemsProcessed(st.iterations() * frames);
}
BENCHMARK(BM_WalkFrames)->Arg(10000)->Arg(100000);

void BM_LoadSourceFile(benchmark::State& st) {
    State s;
    s.SourcePath = std::string(SARVELLO_TEST_DATA) + "/sample.mp3";
    for (auto _ : st) {
        LoadSourceFile(s);
        benchmark::DoNotOptimize(s.FileData.data());
    }
    st.SetBytesProcessed(st.iterations() * static_cast<int64_t>(s.FileSize));
}
BENCHMARK(BM_LoadSourceFile);

}  // namespace
