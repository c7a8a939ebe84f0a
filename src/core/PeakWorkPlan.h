#pragma once
// Decoding from the middle of a stream: the bit reservoir of Layer III frames
// and the warm-up a decoder needs before a frame decodes as in one decode of
// the whole stream. Two users: the peak pass, cut into runs of frames that
// separate decoders work on side by side, and sample-exact part files, which
// carry their own warm-up frames.

#include <cstdint>
#include <optional>
#include <vector>

#include "core/State.h"

namespace sarvello {

// What the Layer III side information says about a frame's bit reservoir.
struct Layer3Reach {
    // Bytes of earlier frames' main data where this frame's main data begins.
    int32_t MainDataBegin = 0;
    // The frame's length, header included.
    int32_t FrameLength = 0;
    // Where its main-data area starts, counted from the header: after the
    // header, the CRC and the side information. The area runs to the end of
    // the frame and is what the frame adds to the reservoir.
    int32_t MainDataOffset = 0;
};

// Reads the header and main_data_begin (ReadMainDataBegin) of the Layer III
// frame at `offset`. A free-format frame takes `freeFormatLength` plus its
// padding as its length. Nothing when no Layer III header with a known length
// and its side information lies wholly inside `data`.
std::optional<Layer3Reach> ReadLayer3Reach(const std::vector<uint8_t>& data, int64_t offset,
                                           int32_t freeFormatLength);

// A run of main-data bytes in FileData: `Size` bytes at `Offset`, in the
// main-data area of frame `Frame`.
struct ReservoirPiece {
    uint32_t Frame = 0;
    int64_t Offset = 0;
    int32_t Size = 0;
    bool operator==(const ReservoirPiece&) const = default;
};

// The last `bytes` bytes of main data before the main-data area of `frame`,
// taken from the areas of the frames before it, nearest first. Nothing when
// one of those frames cannot be read (not indexed, not Layer III, cut off) or
// the stream's start comes first.
std::optional<std::vector<ReservoirPiece>> ReservoirPieces(const State& s, uint32_t frame, int32_t bytes);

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

// What a sample-exact part file puts before the part's first frame so that a
// decoder starting at the file's start decodes that frame as in the whole
// stream: first `SilentFrames` silent frames, then, with `Carrier`, one silent
// frame whose main-data area ends with `ReservoirBytes`, then the source's
// frames CopyFirst..firstFrame-1 as they are.
struct GaplessWarmUp {
    uint32_t SilentFrames = 0;
    bool Carrier = false;
    std::vector<uint8_t> ReservoirBytes;
    uint32_t CopyFirst = 0;
    uint32_t CopyEnd = 0;
    // Warm-up frames in all.
    uint32_t Frames() const { return SilentFrames + (Carrier ? 1 : 0) + (CopyEnd - CopyFirst); }
};

// Frames copied before a part's first frame: the synthesis filter and the
// overlap of the hybrid filter bank reach one granule back, which is one frame
// for MPEG-1 and two for MPEG-2 and 2.5 (one granule per frame).
uint32_t GaplessCopiedFrames(const State& s);

// A decoder rounds the same samples alike only when it starts in the same
// phase of its synthesis as the one decode of the whole stream: warm-up frame
// counts are equal modulo this (1 for MPEG-1 stereo, 2 for MPEG-1 mono and
// MPEG-2/2.5 stereo, 4 for MPEG-2/2.5 mono).
uint32_t GaplessPhaseFrames(const State& s);

// Decoders skip at most this many frames before the first one they output.
inline constexpr uint32_t MaxGaplessWarmUpFrames = 4;

// The warm-up for a part starting at `firstFrame`. For frame 0 a source that
// states its own encoder delay needs none; one that does not gets one phase
// of silent frames, so that the part's delay field can hold the skip of its
// untrimmed start. Later parts copy GaplessCopiedFrames frames (fewer near the
// start, which then needs no carrier), after a carrier with the main data the
// copies and the first frame reach back into, and, to match the phase, a
// silent frame more where that stays within MaxGaplessWarmUpFrames. Reservoir
// bytes that cannot be read are left zero.
GaplessWarmUp PlanGaplessWarmUp(const State& s, uint32_t firstFrame, bool sourceStatesDelay);

}  // namespace sarvello
