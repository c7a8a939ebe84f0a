#pragma once
// How the peak pass is cut into runs of frames that separate decoders work on
// side by side. A run's decoder starts some frames before the run (its
// warm-up), early enough that every frame of the run decodes to the same
// samples as in one decode of the whole stream from its start.

#include <cstdint>
#include <optional>
#include <vector>

#include "core/State.h"

namespace sarvello {

// What the Layer III side information says about a frame's bit reservoir.
struct Layer3Reach {
    // Bytes of earlier frames' main data where this frame's main data begins.
    int32_t MainDataBegin = 0;
    // Main data bytes this frame adds to the reservoir, counted as the decoder
    // counts them (it takes the CRC off twice, so this is never too high).
    int32_t MainDataBytes = 0;
};

// Reads the header and main_data_begin (ReadMainDataBegin) of the Layer III
// frame at `offset`. A free-format frame takes `freeFormatLength` plus its
// padding as its length. Nothing when no Layer III header with a known length
// and its side information lies wholly inside `data`.
std::optional<Layer3Reach> ReadLayer3Reach(const std::vector<uint8_t>& data, int64_t offset,
                                           int32_t freeFormatLength);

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
// start of the stream) when the frames before cannot be read from FrameOffsets.
uint32_t WarmUpStartFrame(const State& s, uint32_t firstFrame);

// One run of the pass: frames FirstFrame..EndFrame-1, decoded from WarmUpFrame.
struct PeakRun {
    uint32_t WarmUpFrame = 0;
    uint32_t FirstFrame = 0;
    uint32_t EndFrame = 0;
    bool operator==(const PeakRun&) const = default;
};

// Runs covering frames 0..FrameCount-1 that begin at frame 0 and at each of
// `starts`. A start that is 0, not below FrameCount or not below
// IndexedFrameCount (its position is not known) is left out, as are repeats.
// No runs for FrameCount 0.
std::vector<PeakRun> PeakRunsAt(const State& s, std::vector<uint32_t> starts);

// Runs for `workers` decoders taking them in turn: long runs first, each
// half the remaining frames' share of a worker, then shorter ones down to
// `minFrames`, so that workers slowed down by other load leave little behind
// at the end. One run for one worker, or when the file is short.
std::vector<PeakRun> PlanPeakRuns(const State& s, uint32_t workers, uint32_t minFrames);

}  // namespace sarvello
