/*
 * Decodes MPEG audio frame headers into the decoder state. DecodeHeader stores the version, layer
 * and sample rate of the first frame. ComputeFrameLength relies on those stored values and
 * re-reads only the bits that can change per frame. Byte and bit reads go through helpers that
 * return 0 outside the data.
 */
#include "core/FrameHeader.h"

namespace sarvello {
namespace {

// One byte of data, 0 outside it.
uint8_t ByteAt(const std::vector<uint8_t>& data, int64_t pos) {
    if (pos < 0 || pos >= static_cast<int64_t>(data.size())) return 0;
    return data[static_cast<size_t>(pos)];
}

// Eight bits starting at a bit position counted from byte `start`, most
// significant bit first; the field may straddle two bytes.
uint8_t ReadBits8(const std::vector<uint8_t>& data, int64_t start, int bit) {
    const int64_t pos = start + bit / 8;
    const int shift = bit % 8;
    const unsigned word = (static_cast<unsigned>(ByteAt(data, pos)) << 8) | ByteAt(data, pos + 1);
    // Example: bit 41 gives pos start + 5 and shift 1, which yields the low seven bits of byte 5
    // followed by the top bit of byte 6.
    return static_cast<uint8_t>((word >> (8 - shift)) & 0xFFu);
}

}  // namespace

bool HeaderPlausible(const std::vector<uint8_t>& data, int64_t offset) {
    // When data holds fewer than four bytes, size - 4 is negative in signed arithmetic, so every
    // offset is rejected.
    if (offset < 0 || offset > static_cast<int64_t>(data.size()) - 4) return false;
    const auto at = static_cast<size_t>(offset);
    if (data[at] != 0xFF || data[at + 1] < 0xE0) return false;  // eleven sync bits
    // The version is not judged: a reserved version code passes.
    const MpegHeader h = DecodeMpegHeader(data[at + 1], data[at + 2], data[at + 3]);
    // Rejects bitrate index 15, a reserved layer, sample-rate index 3 and any emphasis; a nonzero
    // mode extension passes only with joint stereo.
    return h.BitrateIndex != 15 && h.Layer != MpegLayerId::None && h.SampleRateIndex != 3 && h.Emphasis == 0 &&
           (h.Mode == ChannelMode::JointStereo || h.ModeExtension == 0);
}

void LookupBitrate(FrameDecoderState& d, uint8_t b2) {
    const int32_t bitrate = MpegBitrate(d.MpegVersion, d.MpegLayer, b2 >> 4);
    if (bitrate > 0) d.Bitrate = bitrate;
}

void DecodeHeader(State& s, uint8_t b1, uint8_t b2, uint8_t b3) {
    FrameDecoderState& d = s.Decoder;
    const MpegHeader h = DecodeMpegHeader(b1, b2, b3);
    // Reserved codes keep what was there.
    if (h.Version != MpegVersionId::None) d.MpegVersion = h.Version;
    if (h.Layer != MpegLayerId::None) d.MpegLayer = h.Layer;
    d.CrcPresent = h.Crc;
    LookupBitrate(d, b2);
    // DisplayBitrate is copied after the lookup, so a free-format first frame shows whatever
    // Bitrate already held.
    d.DisplayBitrate = d.Bitrate;
    const int32_t rate = MpegSampleRate(d.MpegVersion, h.SampleRateIndex);
    if (rate > 0) d.HeaderSampleRate = rate;
    d.Padding = h.Padding;
    d.ChannelModeText = ChannelModeText(h.Mode);
    s.Channels = h.Channels();
}

void ComputeFrameLength(State& s, int32_t offset) {
    const auto& data = s.FileData;
    if (offset < 0 || static_cast<int64_t>(offset) + 2 >= static_cast<int64_t>(data.size())) return;
    FrameDecoderState& d = s.Decoder;
    const uint8_t b1 = data[static_cast<size_t>(offset) + 1];
    const uint8_t b2 = data[static_cast<size_t>(offset) + 2];
    // A clear protection bit means a 16-bit CRC follows the header, which ReadGlobalGains then
    // skips.
    d.CrcPresent = (b1 & 0x01) == 0;
    LookupBitrate(d, b2);
    d.Padding = (b2 >> 1) & 0x01;
    // CrcPresent, Bitrate and Padding are already updated when this returns early.
    if (d.MpegVersion == MpegVersionId::None || d.MpegLayer == MpegLayerId::None) return;
    if ((b2 >> 4) == 0 && d.FreeFormatLength > 0) {
        // Free format: every frame has the measured length, plus its padding slot.
        d.FrameLength = d.FreeFormatLength + d.Padding * (d.MpegLayer == MpegLayerId::Layer1 ? 4 : 1);
        return;
    }
    const int32_t length = MpegFrameLength(d.MpegVersion, d.MpegLayer, d.Bitrate, d.HeaderSampleRate, d.Padding);
    if (length > 0) d.FrameLength = length;
}

void ReadGlobalGains(State& s, int32_t offset) {
    FrameDecoderState& d = s.Decoder;
    // The side information starts after the four header bytes, or after six when a CRC follows.
    const int64_t side = static_cast<int64_t>(offset) + (d.CrcPresent ? 6 : 4);
    if (s.Channels == 2) {
        // Stereo reads four gains 59 bits apart. Mono reads two, into slots 0 and 2, and leaves
        // slots 1 and 3 as they were. Any other channel count changes nothing.
        d.FrameGains[0] = ReadBits8(s.FileData, side, 41);
        d.FrameGains[1] = ReadBits8(s.FileData, side, 100);
        d.FrameGains[2] = ReadBits8(s.FileData, side, 159);
        d.FrameGains[3] = ReadBits8(s.FileData, side, 218);
    } else if (s.Channels == 1) {
        d.FrameGains[0] = ReadBits8(s.FileData, side, 39);
        d.FrameGains[2] = ReadBits8(s.FileData, side, 98);
    }
}

const char* ChannelModeText(ChannelMode mode) {
    switch (mode) {
        case ChannelMode::Stereo: return "stereo";
        case ChannelMode::JointStereo: return "joint stereo";
        case ChannelMode::DualChannel: return "dual channel";
        case ChannelMode::Mono: break;
    }
    return "mono";
}

const char* MpegVersionText(MpegVersionId v) {
    switch (v) {
        case MpegVersionId::Mpeg1: return "1";
        case MpegVersionId::Mpeg2: return "2";
        case MpegVersionId::Mpeg25: return "2.5";
        case MpegVersionId::None: break;
    }
    return "";
}

const char* MpegLayerText(MpegLayerId l) {
    switch (l) {
        case MpegLayerId::Layer1: return "1";
        case MpegLayerId::Layer2: return "2";
        case MpegLayerId::Layer3: return "3";
        case MpegLayerId::None: break;
    }
    return "";
}

}  // namespace sarvello
