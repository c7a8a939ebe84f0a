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

// Why a part gets no prefix and is written plain.
enum class PlainPartReason : uint8_t {
    // Nothing the header frame can describe: no part, no indexed frame, a
    // frame that is not Layer III or whose length is not known, or no bitrate
    // that holds the tag.
    Stream,
    // One frame after the header frame, or no sample left once the delay and
    // padding are skipped: ffmpeg, GStreamer's libmpg123 element and browsers
    // do not open such a file, and an MPEG-2 frame is shorter than the skip.
    TooShort,
};

struct SampleExactBuild {
    std::optional<SampleExactPrefix> Prefix;
    PlainPartReason Reason = PlainPartReason::Stream;  // when there is no Prefix
};

// Reads FileData, the indexed FrameOffsets, the stream's FrameCount,
// SamplesPerFrame, Channels and Decoder, and part p's first frame; `tag` is
// the source's encoder extension (SourceEncoderTagOf, Layer3.h). The header
// and silent frames take the header bits of the first source frame written
// after them. The source's padding is dropped only at the end of a part that
// holds the source's last frame, and only when the tag counts the frames the
// stream holds: decoders do not trim a file cut short.
SampleExactBuild BuildSampleExactPrefix(const SourceFile& source, const StreamInfo& stream, const FrameIndex& frames,
                                        const PartTable& parts, int p, ByteRange range,
                                        const std::optional<SourceEncoderTag>& tag);

}  // namespace sarvello
