#pragma once
// Lossless gain: the global_gain of every granule and channel of Layer III
// frames raised or lowered by whole steps of 1.5 dB (2^(1/4) in amplitude),
// clamped to 0..255 without wrapping, a field of 0 left at 0 (a granule of
// silence stays silent); nothing else of a frame changes but the
// CRC of a protected frame, which is made anew. A decoder then gives the same
// audio scaled by 2^(steps/4) (before its own rounding and clipping). The
// frames' positions come from the frame index or from walking their headers;
// information frames (Xing, Info) carry no audio and stay as they are.

#include <cstdint>
#include <span>
#include <vector>

namespace sarvello {

// Where the global_gain fields of a Layer III frame lie: bit positions from
// the start of its side information, one per granule and channel.
// MPEG-1 two channels 41, 100, 159, 218; one channel 39, 98; MPEG-2 and 2.5
// (one granule) two channels 31, 94; one channel 30.
std::vector<int32_t> GlobalGainBits(bool mpeg1, int32_t channels);

// Changes the frame that starts at `offset` of `data` (header first) by
// `steps`. False, with nothing changed, when no Layer III header and side
// information lie wholly inside the data there, or it is an information
// frame.
bool GainFrame(std::vector<uint8_t>& data, size_t offset, int steps);

// Changes every frame of `data` from `offset` on, walked by their headers (a
// free-format frame takes `freeFormatLength` plus its padding), up to the
// first bytes that start no whole frame. Returns the frames changed.
size_t GainFrameRun(std::vector<uint8_t>& data, size_t offset, int steps, int32_t freeFormatLength);

// The header frame of a sample-exact part (GaplessPartHeader.h) at the start
// of `prefix`: its music CRC set to `musicCrc`, and its tag CRC, which covers
// that field, made anew. False when the prefix does not start with such a
// frame.
bool SetHeaderFrameMusicCrc(std::vector<uint8_t>& prefix, uint16_t musicCrc);

// The length of the frame at the start of `data`, 0 when there is none.
size_t FrameLengthAt(std::span<const uint8_t> data, size_t offset, int32_t freeFormatLength);

}  // namespace sarvello
