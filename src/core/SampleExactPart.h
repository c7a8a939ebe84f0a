#pragma once
// The bytes a sample-exact part file holds before the part's own frames: the
// header frame with the part's counts and trim, then the warm-up frames.
// Layout: docs/part-files.md.

#include <cstdint>
#include <optional>
#include <vector>

#include "core/GaplessPartHeader.h"
#include "core/PartWriter.h"
#include "core/PeakWorkPlan.h"
#include "core/State.h"

namespace sarvello {

// The encoder extension of the source's information frame (the Xing or Info
// frame right before the first audio frame), when it has one.
std::optional<SourceEncoderTag> SourceEncoderTagOf(const State& s);

// What goes before part p's bytes `range` (PartByteRange), and what it says.
struct SampleExactPrefix {
    std::vector<uint8_t> Bytes;  // header frame, then the warm-up frames
    GaplessWarmUp WarmUp;
    GaplessTrim Trim;
    uint32_t Frames = 0;  // frames after the header frame: warm-up and the part's
};

// Nothing when the stream is not one the header frame can describe (not
// Layer III, or no bitrate holds the tag).
std::optional<SampleExactPrefix> BuildSampleExactPrefix(const State& s, int p, ByteRange range,
                                                        const std::optional<SourceEncoderTag>& source);

}  // namespace sarvello
