#pragma once
// The frames a sample-exact part file holds before its audio: a header frame
// that decoders do not play (an Xing or Info tag with the part's frame and
// byte counts and table of contents, and an encoder extension with the delay
// and padding that gapless decoders trim), and silent frames for the warm-up.
// Pure byte work; layout: docs/part-files.md. The source's own encoder
// extension, which a header frame hands on, is read by Layer3.h.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/mpeg/Layer3.h"

namespace sarvello {

// Samples every decoder of this format adds in front of the stream and that
// the delay field does not count.
inline constexpr int32_t DecoderDelaySamples = 529;
// The delay and padding fields are 12 bits each.
inline constexpr int32_t MaxTrimSamples = 4095;
// Bytes of the tag: Xing part 120, encoder extension 36.
inline constexpr int32_t GaplessTagBytes = 156;

// What the header frame says about its part file.
struct GaplessHeaderFields {
    // The header of the source frame that follows the header frame (and the
    // silent frames) in the part file: its version, protection, sample rate,
    // channel mode, copyright, original and emphasis are the header frame's.
    // Players check that a file's first frame looks like the next ones and
    // drop it otherwise.
    std::array<uint8_t, 4> StreamHeader{};
    bool Vbr = false;  // "Xing" rather than "Info"
    // Where each frame after the header frame starts, counted from the end of
    // the header frame, and how many bytes follow the header frame in all.
    std::vector<uint32_t> FrameStarts;
    uint32_t MusicBytes = 0;
    uint16_t MusicCrc = 0;  // CRC-16/ARC of those bytes
    int32_t Delay = 0;
    int32_t Padding = 0;
    std::optional<SourceEncoderTag> Source;
};

// The length of a frame of the stream's kind that holds `payload` bytes after
// its first 4 + side information bytes (where the tag of an information frame
// starts, with or without CRC): the stream's own bitrate when that frame is
// big enough, else the smallest that is. 0 when no bitrate is big enough or
// the header is not Layer III with a known sample rate.
int32_t GaplessFrameLength(const std::array<uint8_t, 4>& streamHeader, int32_t payload);

// The header frame, GaplessFrameLength(StreamHeader, GaplessTagBytes) long;
// empty when that is 0. The tag follows the side information of a frame
// without CRC, as in every information frame; a protected header frame gets
// its CRC (which covers the tag's first two bytes) before the tag's own CRC.
// Trim values are clamped to 0..MaxTrimSamples.
std::vector<uint8_t> BuildGaplessHeaderFrame(const GaplessHeaderFields& fields);

// A frame of the stream's kind that decodes to silence (main_data_begin 0 and
// no audio bits in its side information) whose main-data area ends with
// `tail`: the bit reservoir the frames after it reach back into. Protected
// like `streamHeader`, with its CRC. Empty when no bitrate holds the tail.
std::vector<uint8_t> BuildSilentFrame(const std::array<uint8_t, 4>& streamHeader, const std::vector<uint8_t>& tail);

// Delay and padding of a part starting at `firstFrame` with `warmUpFrames`
// warm-up frames. Decoders skip delay + DecoderDelaySamples samples and drop
// padding - DecoderDelaySamples at the end. A part skips its warm-up and what
// remains of the source's own skip (its delay and the decoder's) past its
// first frame, or, when it starts inside its first frame (a cut at a time,
// SampleExactPart.h), the `startSkip` samples of that frame before its start,
// whichever is more. A part `atEnd` (it holds the source's last frame, and
// the source's tag counts the frames there are: SampleExactPart.h) keeps the
// source's padding; every other part drops the `endDrop` samples of its last
// frame after its end, nothing else. A source that states no delay and
// padding is taken untrimmed. Values are clamped to 0..MaxTrimSamples
// (PartDelayFits says whether the delay needs that).
struct GaplessTrim {
    int32_t Delay = 0;
    int32_t Padding = 0;
    bool operator==(const GaplessTrim&) const = default;
};
GaplessTrim PartTrim(uint32_t firstFrame, bool atEnd, uint32_t warmUpFrames, int32_t samplesPerFrame,
                     const std::optional<SourceEncoderTag>& source, int32_t startSkip = 0, int32_t endDrop = 0);

// True when PartTrim's delay for these arguments fits the 12-bit field.
bool PartDelayFits(uint32_t firstFrame, uint32_t warmUpFrames, int32_t samplesPerFrame,
                   const std::optional<SourceEncoderTag>& source, int32_t startSkip);

}  // namespace sarvello
