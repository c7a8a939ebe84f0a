#pragma once
// Decoding from the middle of a stream for the peak pass: the warm-up a
// decoder needs before a frame decodes as in one decode of the whole stream,
// and the runs of frames that separate decoders work on side by side. The bit
// reservoir it reaches back into is read by Layer3.h.

#include <cstdint>
#include <vector>

#include "core/mpeg/FrameIndex.h"
#include "core/mpeg/SourceFile.h"
#include "core/mpeg/StreamInfo.h"

namespace sarvello {

// Frames a warm-up reaches back beyond what the bit reservoir needs.
inline constexpr uint32_t WarmUpMarginFrames = 2;
// Warm-ups start on a multiple of this many frames. Part of the decoder's
// state alternates from granule to granule and its synthesis window steps
// through a ring of 16 positions; a decoder that starts out of step with the
// one decode rounds some samples differently (MPEG-2, 2.5 and mono streams
// show it). 16 frames of one or two granules bring both back into step.
inline constexpr uint32_t WarmUpAlignFrames = 16;

// The frame a decoder must start at so that frame `firstFrame` and every
// later frame decode as from the start of the stream: the frame two before
// `firstFrame` (the synthesis filter and the overlap of the hybrid filter bank
// reach into the previous granule, a whole frame back for MPEG-2 and 2.5) must
// find its main_data_begin bytes in the main data of the frames decoded before
// it; then WarmUpMarginFrames more, rounded down to WarmUpAlignFrames. 0 (the
// start of the stream) when the frames before cannot be read from the indexed
// FrameOffsets. Reads FileData; a free-format stream's frames take
// `freeFormatLength` (Decoder.FreeFormatLength).
uint32_t WarmUpStartFrame(const SourceFile& source, const FrameIndex& frames, int32_t freeFormatLength,
                          uint32_t firstFrame);

// One run of the pass: frames FirstFrame..EndFrame-1, decoded from WarmUpFrame.
struct PeakRun {
    uint32_t WarmUpFrame = 0;
    uint32_t FirstFrame = 0;
    uint32_t EndFrame = 0;
    bool operator==(const PeakRun&) const = default;
};

// Runs covering frames 0..FrameCount-1 of the stream that begin at frame 0 and
// at each of `starts`. A start that is 0, not below FrameCount or not below
// the indexed count (its position is not known) is left out, as are repeats.
// No runs for FrameCount 0. Warm-ups as WarmUpStartFrame gives them.
std::vector<PeakRun> PeakRunsAt(const SourceFile& source, const StreamInfo& stream, const FrameIndex& frames,
                                std::vector<uint32_t> starts);

// Runs for `workers` decoders taking them in turn: long runs first, each
// half the remaining frames' share of a worker, then shorter ones down to
// `minFrames`, so that workers slowed down by other load leave little behind
// at the end. One run for one worker, or when the file is short.
std::vector<PeakRun> PlanPeakRuns(const SourceFile& source, const StreamInfo& stream, const FrameIndex& frames,
                                  uint32_t workers, uint32_t minFrames);

}  // namespace sarvello
