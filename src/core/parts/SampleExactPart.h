#pragma once
// The bytes a sample-exact part file holds before the part's own frames: the
// header frame with the part's counts and trim, then the warm-up frames.
// Layout: docs/part-files.md.

#include <cstdint>
#include <optional>
#include <vector>

#include "core/mpeg/FrameIndex.h"
#include "core/mpeg/GaplessPartHeader.h"
#include "core/mpeg/GaplessWarmUp.h"
#include "core/parts/PartTable.h"
#include "core/parts/PartBytes.h"
#include "core/mpeg/SourceFile.h"
#include "core/mpeg/StreamInfo.h"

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

// What a sample-exact file of one part holds of the source: frames First up
// to the frame before End (bytes Range), less StartSkip samples of the first
// frame's output before the part's first sample and EndDrop samples of the
// last frame's after its last.
struct SampleExactSpan {
    uint32_t First = 0;
    uint32_t End = 0;
    ByteRange Range;
    int32_t StartSkip = 0;
    int32_t EndDrop = 0;
    // The table's last part: it runs to the source's last frame.
    bool HoldsLast = false;
};

// Part p as its sample-exact file holds it. A cut line with an offset (a
// time, PartTable.h) starts its part at that sample: in the frame that holds
// it, the samples before it skipped; the part before ends with the same frame,
// the samples from it on dropped. Cut lines without offset start at their
// frame: a part between two of them is the plain part's frames and bytes
// (PartByteRange) exactly. A boundary frame the walk did not index ends the
// part with the indexed audio, nothing dropped. Nothing where PartByteRange
// gives nothing (the part has no frame to write in the table), and when the
// offsets put no frame in the part.
std::optional<SampleExactSpan> PartSampleSpan(const SourceFile& source, const StreamInfo& stream,
                                              const FrameIndex& frames, const PartTable& parts, int p);

// Reads FileData, the indexed FrameOffsets, the stream's FrameCount,
// SamplesPerFrame, Channels and Decoder, and the span; `tag` is the source's
// encoder extension (SourceEncoderTagOf, Layer3.h). The header and silent
// frames take the header bits of the first source frame written after them.
// The source's padding is dropped only at the end of a span that holds the
// source's last frame, and only when the tag counts the frames the stream
// holds: decoders do not trim a file cut short. A delay that would not fit
// its 12 bits (the warm-up never makes one, see docs/part-files.md) leaves
// the part plain (PlainPartReason::Stream).
SampleExactBuild BuildSampleExactPrefix(const SourceFile& source, const StreamInfo& stream, const FrameIndex& frames,
                                        const SampleExactSpan& span, const std::optional<SourceEncoderTag>& tag);

}  // namespace sarvello
