#pragma once
// The warm-up of a sample-exact part file: what it puts before the part's
// first frame so that a decoder starting at the file's start decodes that
// frame as in one decode of the whole stream. The bit reservoir it carries is
// read by Layer3.h; the frames are built by GaplessPartHeader.h.

#include <cstdint>
#include <vector>

#include "core/mpeg/FrameIndex.h"
#include "core/mpeg/SourceFile.h"
#include "core/mpeg/StreamInfo.h"

namespace sarvello {

// What a sample-exact part file puts before the part's first frame: first
// `SilentFrames` silent frames, then, with `Carrier`, one silent frame whose
// main-data area ends with `ReservoirBytes`, then the source's frames
// CopyFirst..firstFrame-1 as they are.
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
uint32_t GaplessCopiedFrames(MpegVersionId version);

// A decoder rounds the same samples alike only when it starts in the same
// phase of its synthesis as the one decode of the whole stream: warm-up frame
// counts are equal modulo this (1 for MPEG-1 stereo, 2 for MPEG-1 mono and
// MPEG-2/2.5 stereo, 4 for MPEG-2/2.5 mono).
uint32_t GaplessPhaseFrames(MpegVersionId version, int32_t channels);

// Decoders skip at most this many frames before the first one they output.
inline constexpr uint32_t MaxGaplessWarmUpFrames = 4;

// The warm-up for a part starting at `firstFrame`. For frame 0 a source that
// states its own encoder delay needs none; one that does not gets one phase
// of silent frames, so that the part's delay field can hold the skip of its
// untrimmed start. Later parts copy GaplessCopiedFrames frames (fewer near the
// start, which then needs no carrier), after a carrier with the main data the
// copies and the first frame reach back into, and, to match the phase, a
// silent frame more where that stays within MaxGaplessWarmUpFrames. Reservoir
// bytes that cannot be read are left zero. Reads FileData, the indexed
// FrameOffsets and the stream's Decoder (version, FreeFormatLength) and
// Channels.
GaplessWarmUp PlanGaplessWarmUp(const SourceFile& source, const StreamInfo& stream, const FrameIndex& frames,
                                uint32_t firstFrame, bool sourceStatesDelay);

}  // namespace sarvello
