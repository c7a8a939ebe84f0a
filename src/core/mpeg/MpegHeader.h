#pragma once
// The one reading of MPEG audio frame headers (MPEG-1, 2 and 2.5, Layers I to
// III) and of the ID3v2 tag size: the bitrate, sample-rate and samples-per-
// frame tables, every header field, the frame length and the size of the
// Layer III side information (what lies inside it: Layer3.h). Pure functions
// over bytes: no state, no allocation, nothing read outside the bytes given.
//
// Layout of the four header bytes b0..b3 (bit 7 is the most significant):
//   b0, b1 bits 7-5  sync, all ones
//   b1 bits 4-3      version: 00 MPEG-2.5, 01 reserved, 10 MPEG-2, 11 MPEG-1
//   b1 bits 2-1      layer: 00 reserved, 01 III, 10 II, 11 I
//   b1 bit 0         protection: 0 = a 16-bit CRC follows the header
//   b2 bits 7-4      bitrate index: 0 free format, 15 invalid
//   b2 bits 3-2      sample-rate index: 3 reserved
//   b2 bit 1         padding, b2 bit 0 private
//   b3 bits 7-6      channel mode, bits 5-4 mode extension
//   b3 bit 3         copyright, bit 2 original, bits 1-0 emphasis

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "core/mpeg/StreamInfo.h"

namespace sarvello {

enum class ChannelMode : uint8_t { Stereo, JointStereo, DualChannel, Mono };

// Everything one header says. Reserved codes give None (version, layer) or 0
// (sample rate); what depends on them is 0 then.
struct MpegHeader {
    MpegVersionId Version = MpegVersionId::None;
    MpegLayerId Layer = MpegLayerId::None;
    bool Crc = false;          // protection bit 0: a 16-bit CRC follows the header
    int BitrateIndex = 0;      // 0: free format; 15: invalid
    int32_t Bitrate = 0;       // kbit/s; 0 for indexes 0 and 15
    int SampleRateIndex = 0;   // 3: reserved
    int32_t SampleRate = 0;    // Hz
    int Padding = 0;           // 1: the frame has one more slot (4 bytes in Layer I, else 1)
    bool Private = false;
    ChannelMode Mode = ChannelMode::Stereo;
    int ModeExtension = 0;     // meaningful in joint stereo only
    bool Copyright = false;
    bool Original = false;
    int Emphasis = 0;          // 0 none, 1 50/15 us, 2 reserved, 3 CCITT J.17
    int32_t FrameLength = 0;   // bytes, header included; 0 for free format
    int32_t SamplesPerFrame = 0;  // per channel
    int32_t SideInfoSize = 0;  // Layer III side information in bytes, 0 for other layers

    int Channels() const { return Mode == ChannelMode::Mono ? 1 : 2; }
    bool FreeFormat() const { return BitrateIndex == 0; }
    // The padding slot: 4 bytes in Layer I, 1 in the others, 0 when unpadded.
    int32_t PaddingBytes() const { return Padding * (Layer == MpegLayerId::Layer1 ? 4 : 1); }
    // Bytes before the side information or the audio data: header and CRC.
    int32_t HeaderBytes() const { return Crc ? 6 : 4; }
    // The frame length in bytes; a free-format frame takes `freeFormatLength`
    // (the length of an unpadded frame of the stream, measured) plus its
    // padding slot. 0 when not known.
    int32_t LengthWith(int32_t freeFormatLength) const;
};

// kbit/s of bitrate index 1..14 (ISO/IEC 11172-3 and 13818-3; MPEG-2.5 uses
// the MPEG-2 rows); 0 for index 0, 15 and an unknown version or layer.
int32_t MpegBitrate(MpegVersionId v, MpegLayerId l, int index);
// Hz of sample-rate index 0..2; 0 for index 3 and an unknown version.
int32_t MpegSampleRate(MpegVersionId v, int index);
// PCM samples per channel in one frame; 0 when the version or layer is unknown.
int32_t MpegSamplesPerFrame(MpegVersionId v, MpegLayerId l);
// Frame length in bytes, header included, every division truncated:
// Layer I (12000 x kbit/s / Hz + padding) x 4; Layer II and MPEG-1 Layer III
// 144000 x kbit/s / Hz + padding; MPEG-2 and 2.5 Layer III 72000 x kbit/s / Hz
// + padding. 0 when version, layer, bitrate or sample rate is unknown.
int32_t MpegFrameLength(MpegVersionId v, MpegLayerId l, int32_t bitrate, int32_t sampleRate, int32_t padding);
// Bytes of Layer III side information: 32 (MPEG-1) or 17 (MPEG-2, 2.5) for two
// channels, 17 or 9 for one; 0 for an unknown version.
int32_t Layer3SideInfoSize(MpegVersionId v, ChannelMode mode);

// Every field of the header whose last three bytes are b1, b2, b3. The sync is
// not looked at; nothing is refused.
MpegHeader DecodeMpegHeader(uint8_t b1, uint8_t b2, uint8_t b3);

// The header in the first four bytes, when it is one a decoder can use: the
// sync, a known version and layer, a bitrate index other than 15 and a known
// sample rate. Nothing for fewer than four bytes or any other header. Emphasis
// and mode extension are not judged here.
std::optional<MpegHeader> ParseMpegHeader(std::span<const uint8_t> bytes);
// ParseMpegHeader of the four bytes at `offset`; nothing outside the data.
std::optional<MpegHeader> ParseMpegHeaderAt(std::span<const uint8_t> data, int64_t offset);

// Total size of the ID3v2 tag at the start of `head`: 10 header bytes, the
// size field (bytes 6 to 9, four 7-bit groups, most significant first) and
// 10 more for a footer (flag 0x10 of byte 5). Nothing when `head` does not
// start with "ID3", a version byte is 0xFF or a size byte has its top bit set
// (such a header is no tag; decoders read on past it).
std::optional<int64_t> Id3v2TagSize(std::span<const uint8_t> head);

// True when the four bytes at offset form an acceptable first-frame header:
// the sync, a known layer, bitrate index not 15, sample-rate index not 3, no
// emphasis, and a mode extension only in joint stereo. Stricter than what a
// decoder plays, so that a false sync rarely passes. Reads only
// data[offset..offset+3]; an offset outside the data, or closer than four
// bytes to its end, never passes.
bool HeaderPlausible(const std::vector<uint8_t>& data, int64_t offset);

}  // namespace sarvello
