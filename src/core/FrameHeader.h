#pragma once
// MPEG audio frame headers (MPEG-1, 2 and 2.5, Layers I to III): plausibility,
// decoding of the first frame, per-frame length and the Layer III global gains.
// Results go to State::Decoder (and State::Channels); nothing here allocates.

#include <cstdint>
#include <vector>

#include "core/State.h"

namespace sarvello {

// True when the four bytes at offset form an acceptable header. Reads only
// data[offset..offset+3]; an offset outside the data, or closer than four
// bytes to its end, never passes.
bool HeaderPlausible(const std::vector<uint8_t>& data, int64_t offset);

// Full decode of the first frame's header from its second, third and fourth byte.
void DecodeHeader(State& s, uint8_t b1, uint8_t b2, uint8_t b3);

// Bitrate from the index in b2 and the stored version and layer; free format,
// index 15 and an unknown version or layer leave it unchanged.
void LookupBitrate(FrameDecoderState& d, uint8_t b2);

// Length of the frame whose header starts at offset (protection, bitrate and
// padding re-read from FileData). Does nothing when the header bytes are not
// in FileData.
void ComputeFrameLength(State& s, int32_t offset);

// Global gains from the Layer III side information of the frame at offset.
// Bits past the end of FileData read as 0.
void ReadGlobalGains(State& s, int32_t offset);

int32_t SamplesPerFrameFor(MpegVersionId v, MpegLayerId l);  // 0 when unknown
const char* MpegVersionText(MpegVersionId v);                // "1", "2", "2.5", ""
const char* MpegLayerText(MpegLayerId l);                    // "1", "2", "3", ""

}  // namespace sarvello
