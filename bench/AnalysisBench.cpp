// Speed of the source analysis: the first-frame scan over a gap, the frame
// walk over a long stream, and loading a file.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "core/mpeg/SourceAnalysis.h"

using namespace sarvello;

namespace {

// n frames of MPEG-1 Layer III 128 kbit/s at 44100 Hz, 417 bytes each.
std::vector<uint8_t> Stream(size_t gap, int frames) {
    // The gap holds no 0xFF byte, so no frame sync can start there, and the first-frame search
    // must scan past all of it.
    std::vector<uint8_t> d(gap, 0x20);
    for (int i = 0; i < frames; ++i) {
        const size_t at = d.size();
        // Each frame is a four-byte header followed by 0x11 filler. With 417 bytes per frame,
        // every header lands exactly where the previous frame ends.
        d.resize(at + 417, 0x11);
        d[at] = 0xFF;
        d[at + 1] = 0xFB;
        d[at + 2] = 0x90;
        d[at + 3] = 0x64;
    }
    return d;
}

SourceFile WithData(std::vector<uint8_t> d) {
    SourceFile source;
    // The size is read before the move, because d is not used for anything after it is moved.
    source.FileSize = static_cast<uint32_t>(d.size());
    source.FileData = std::move(d);
    return source;
}

void BM_FindFirstFrameAfterGap(benchmark::State& st) {
    const SourceFile source = WithData(Stream(static_cast<size_t>(st.range(0)), 4));
    StreamInfo stream;
    for (auto _ : st) {
        FindFirstFrame(source, stream);
        benchmark::DoNotOptimize(stream.FirstFrameOffset);
    }
}
// Each argument is the gap length in bytes, and every run has four frames after the gap.
BENCHMARK(BM_FindFirstFrameAfterGap)->Arg(1000)->Arg(49000)->Arg(200000);

void BM_WalkFrames(benchmark::State& st) {
    const int frames = static_cast<int>(st.range(0));
    const SourceFile source = WithData(Stream(0, frames));
    StreamInfo stream;
    FrameIndex index;
    PeakTable peaks;
    FindFirstFrame(source, stream);
    // FrameCount is set directly to the number of frames built, so the tables and the walk cover
    // exactly those frames.
    stream.FrameCount = static_cast<uint32_t>(frames);
    AllocateFrameTables(stream.FrameCount, index, peaks);
    for (auto _ : st) {
        WalkFrames(source, stream, index);
        benchmark::DoNotOptimize(index.IndexedFrameCount);
    }
    // Items are frames, so the report gives frames walked per second.
    st.SetItemsProcessed(st.iterations() * frames);
}
BENCHMARK(BM_WalkFrames)->Arg(10000)->Arg(100000);

void BM_LoadSourceFile(benchmark::State& st) {
    SourceFile source;
    source.SourcePath = std::string(SARVELLO_TEST_DATA) + "/sample.mp3";
    for (auto _ : st) {
        LoadSourceFile(source);
        benchmark::DoNotOptimize(source.FileData.data());
    }
    // FileSize is the one from the last load, so the byte rate follows the fixture's size.
    st.SetBytesProcessed(st.iterations() * static_cast<int64_t>(source.FileSize));
}
BENCHMARK(BM_LoadSourceFile);

}  // namespace
