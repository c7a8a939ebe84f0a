#pragma once
// The frame header decoder state: plausibility of a first-frame candidate,
// decoding of the first frame, per-frame length and the Layer III global gains.
// The headers are read by MpegHeader and the side information by Layer3; these
// functions write what they find to the stream's Decoder (and its Channels).
// Nothing here allocates.

#include <cstdint>
#include <vector>

#include "core/mpeg/MpegHeader.h"
#include "core/mpeg/SourceFile.h"
#include "core/mpeg/StreamInfo.h"

namespace sarvello {


// Full decode of the first frame's header from its second, third and fourth
// byte into the stream's Decoder and Channels.
void DecodeHeader(StreamInfo& stream, uint8_t b1, uint8_t b2, uint8_t b3);

// Bitrate from the index in b2 and the stored version and layer; free format,
// index 15 and an unknown version or layer leave it unchanged.
void LookupBitrate(FrameDecoderState& d, uint8_t b2);

// Length of the frame whose header starts at offset (protection, bitrate and
// padding re-read from the source's FileData) into the decoder's FrameLength,
// CrcPresent, Bitrate and Padding. Does nothing when the header bytes are not
// in FileData; FrameLength is left as it was when version, layer, bitrate or
// sample rate is not known.
void ComputeFrameLength(const SourceFile& source, FrameDecoderState& decoder, int32_t offset);

// Global gains from the Layer III side information of the frame at offset
// (ReadGlobalGainFields), placed after the CRC when the decoder's CrcPresent
// says so, into the decoder's FrameGains; the stream's Channels says which.
// Bits past the end of FileData read as 0.
void ReadGlobalGains(const SourceFile& source, StreamInfo& stream, int32_t offset);

const char* ChannelModeText(ChannelMode mode);               // "stereo", ..., "mono"
const char* MpegVersionText(MpegVersionId v);                // "1", "2", "2.5", ""
const char* MpegLayerText(MpegLayerId l);                    // "1", "2", "3", ""

}  // namespace sarvello
