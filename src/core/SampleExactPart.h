#pragma once
// The bytes a sample-exact part file holds before the part's own frames: the
// header frame with the part's counts and trim, then the warm-up frames.
// Layout: docs/part-files.md.

#include <cstdint>
#include <optional>
#include <vector>

#include "core/FrameIndex.h"
#include "core/GaplessPartHeader.h"
#include "core/GaplessWarmUp.h"
#include "core/PartTable.h"
#include "core/PartWriter.h"
#include "core/SourceFile.h"
#include "core/StreamInfo.h"

namespace sarvello {

// What goes before part p's bytes `range` (PartByteRange), and what it says.
struct SampleExactPrefix {
    std::vector<uint8_t> Bytes;  // header frame, then the warm-up frames
    GaplessWarmUp WarmUp;
    GaplessTrim Trim;
    uint32_t Frames = 0;  // frames after the header frame: warm-up and the part's
};

// Reads FileData, the indexed FrameOffsets, the stream's FrameCount,
// SamplesPerFrame, Channels and Decoder, and part p's first frame; `tag` is
// the source's encoder extension (SourceEncoderTagOf, Layer3.h). Nothing when
// p is not a part of the table, no frame is indexed, the part starts past the
// indexed frames, or the stream is not one the header frame can describe (not
// Layer III, or no bitrate holds the tag).
std::optional<SampleExactPrefix> BuildSampleExactPrefix(const SourceFile& source, const StreamInfo& stream,
                                                        const FrameIndex& frames, const PartTable& parts, int p,
                                                        ByteRange range, const std::optional<SourceEncoderTag>& tag);

}  // namespace sarvello
