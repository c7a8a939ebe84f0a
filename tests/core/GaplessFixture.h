#pragma once
// Fixture files analysed as far as core goes without a decoder: loaded, first
// frame found, frames walked to the end of the data.

#include <string>

#include "StreamBytes.h"
#include "core/mpeg/SourceAnalysis.h"

namespace sarvello::test {

inline std::string FixturePath(const std::string& name) { return std::string(SARVELLO_TEST_DATA) + "/" + name; }

// Fills the parts as the analysis does, into whatever holds them.
inline void WalkFixtureInto(const std::string& name, SourceFile& source, StreamInfo& stream, FrameIndex& frames,
                            PeakTable& peaks) {
    source.SourcePath = FixturePath(name);
    LoadSourceFile(source);
    FindFirstFrame(source, stream);
    // Room for every frame the data could hold; the walk says how many it has.
    stream.DecodedLength = uint64_t{source.FileSize} * 2 * 1152 * 2;
    ComputeTotals(stream);
    AllocateFrameTables(stream.FrameCount, frames, peaks);
    WalkFrames(source, stream, frames);
    stream.FrameCount = static_cast<uint32_t>(frames.IndexedFrameCount);
    frames.FrameOffsets.resize(stream.FrameCount);
}

inline FileParts WalkedFixtureParts(const std::string& name) {
    FileParts f;
    WalkFixtureInto(name, f.Source, f.Stream, f.Frames, f.Peaks);
    return f;
}

}  // namespace sarvello::test
