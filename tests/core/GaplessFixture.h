#pragma once
// Fixture files analysed as far as core goes without a decoder: loaded, first
// frame found, frames walked to the end of the data.

#include <string>

#include "core/SourceAnalysis.h"
#include "core/State.h"

namespace sarvello::test {

inline std::string FixturePath(const std::string& name) { return std::string(SARVELLO_TEST_DATA) + "/" + name; }

inline State WalkedFixture(const std::string& name) {
    State s;
    s.SourcePath = FixturePath(name);
    LoadSourceFile(s);
    FindFirstFrame(s);
    // Room for every frame the data could hold; the walk says how many it has.
    s.DecodedLength = uint64_t{s.FileSize} * 2 * 1152 * 2;
    ComputeTotals(s);
    AllocateFrameTables(s);
    WalkFrames(s);
    s.FrameCount = static_cast<uint32_t>(s.IndexedFrameCount);
    s.FrameOffsets.resize(s.FrameCount);
    return s;
}

}  // namespace sarvello::test
