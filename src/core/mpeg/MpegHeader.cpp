/*
 * Turns the four bytes of an MPEG audio frame header into an MpegHeader. The version and layer
 * pick a bitrate row and a sample-rate row, and from those the frame length, samples per frame and
 * Layer III side-information size are worked out. DecodeMpegHeader rejects nothing.
 * ParseMpegHeader adds the sync and validity checks on top of it, and HeaderPlausible is a
 * stricter test used to find a first frame. Id3v2TagSize reads the size of a leading ID3v2 tag. No
 * call keeps state.
 */
#include "core/mpeg/MpegHeader.h"

#include <array>

namespace sarvello {
namespace {

// kbit/s by bitrate index 0..14 (index 0, free format, has none).
using BitrateRow = std::array<int16_t, 15>;
constexpr BitrateRow Mpeg1Layer1 = {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448};
constexpr BitrateRow Mpeg1Layer2 = {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384};
constexpr BitrateRow Mpeg1Layer3 = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
constexpr BitrateRow Mpeg2Layer1 = {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256};
constexpr BitrateRow Mpeg2Layer23 = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};

constexpr std::array<int32_t, 3> Mpeg1Rates = {44100, 48000, 32000};
constexpr std::array<int32_t, 3> Mpeg2Rates = {22050, 24000, 16000};
constexpr std::array<int32_t, 3> Mpeg25Rates = {11025, 12000, 8000};

const BitrateRow* RowFor(MpegVersionId v, MpegLayerId l) {
    if (v == MpegVersionId::None || l == MpegLayerId::None) return nullptr;
    if (v != MpegVersionId::Mpeg1) return l == MpegLayerId::Layer1 ? &Mpeg2Layer1 : &Mpeg2Layer23;
    switch (l) {
        case MpegLayerId::Layer1: return &Mpeg1Layer1;
        case MpegLayerId::Layer2: return &Mpeg1Layer2;
        case MpegLayerId::Layer3: return &Mpeg1Layer3;
        case MpegLayerId::None: break;
    }
    return nullptr;
}

bool InData(std::span<const uint8_t> data, int64_t offset, int64_t bytes) {
    // Compares against the size less `bytes` instead of adding to `offset`, so a large offset
    // cannot overflow. With 10 bytes of data and 4 wanted, offsets 0 to 6 pass.
    return offset >= 0 && bytes >= 0 && offset <= static_cast<int64_t>(data.size()) - bytes;
}

}  // namespace

int32_t MpegHeader::LengthWith(int32_t freeFormatLength) const {
    if (!FreeFormat()) return FrameLength;
    // A free-format frame whose unpadded length was never measured gives 0. A padded Layer III
    // frame measured at 417 gives 418.
    if (freeFormatLength <= 0 || Layer == MpegLayerId::None) return 0;
    return freeFormatLength + PaddingBytes();
}

int32_t MpegBitrate(MpegVersionId v, MpegLayerId l, int index) {
    const BitrateRow* row = RowFor(v, l);
    // Index 15 would fall outside the 15-entry row, and index 0 has no rate, so both give 0 before
    // the row is read.
    if (row == nullptr || index <= 0 || index >= 15) return 0;
    return (*row)[static_cast<size_t>(index)];
}

int32_t MpegSampleRate(MpegVersionId v, int index) {
    if (index < 0 || index > 2) return 0;
    const auto i = static_cast<size_t>(index);
    switch (v) {
        case MpegVersionId::Mpeg1: return Mpeg1Rates[i];
        case MpegVersionId::Mpeg2: return Mpeg2Rates[i];
        case MpegVersionId::Mpeg25: return Mpeg25Rates[i];
        case MpegVersionId::None: break;
    }
    return 0;
}

int32_t MpegSamplesPerFrame(MpegVersionId v, MpegLayerId l) {
    if (v == MpegVersionId::None) return 0;
    switch (l) {
        case MpegLayerId::Layer1: return 384;
        case MpegLayerId::Layer2: return 1152;
        case MpegLayerId::Layer3: return v == MpegVersionId::Mpeg1 ? 1152 : 576;
        case MpegLayerId::None: break;
    }
    return 0;
}

int32_t MpegFrameLength(MpegVersionId v, MpegLayerId l, int32_t bitrate, int32_t sampleRate, int32_t padding) {
    if (v == MpegVersionId::None || l == MpegLayerId::None || bitrate <= 0 || sampleRate <= 0) return 0;
    // Worked in 64 bits, so the constant times any int32 bitrate cannot overflow.
    const int64_t kbps = bitrate;
    const int64_t rate = sampleRate;
    int64_t length = 0;
    if (l == MpegLayerId::Layer1) {
        length = (12000 * kbps / rate + padding) * 4;
    } else if (l == MpegLayerId::Layer2 || v == MpegVersionId::Mpeg1) {
        // MPEG-1 Layer III at 128 kbit/s and 44100 Hz gives 18432000 / 44100 = 417 after
        // truncation, or 418 with padding.
        length = 144000 * kbps / rate + padding;
    } else {
        length = 72000 * kbps / rate + padding;
    }
    return static_cast<int32_t>(length);
}

int32_t Layer3SideInfoSize(MpegVersionId v, ChannelMode mode) {
    if (v == MpegVersionId::None) return 0;
    const bool mono = mode == ChannelMode::Mono;
    if (v == MpegVersionId::Mpeg1) return mono ? 17 : 32;
    return mono ? 9 : 17;
}

MpegHeader DecodeMpegHeader(uint8_t b1, uint8_t b2, uint8_t b3) {
    MpegHeader h;
    // Version code 01 is reserved and falls to default, which leaves the version as None. Layer
    // code 00 is handled the same way below.
    switch ((b1 >> 3) & 0x03) {
        case 0x03: h.Version = MpegVersionId::Mpeg1; break;
        case 0x02: h.Version = MpegVersionId::Mpeg2; break;
        case 0x00: h.Version = MpegVersionId::Mpeg25; break;
        default: break;
    }
    switch ((b1 >> 1) & 0x03) {
        case 0x03: h.Layer = MpegLayerId::Layer1; break;
        case 0x02: h.Layer = MpegLayerId::Layer2; break;
        case 0x01: h.Layer = MpegLayerId::Layer3; break;
        default: break;
    }
    // The protection bit is inverted: 0 means a CRC follows the header.
    h.Crc = (b1 & 0x01) == 0;
    h.BitrateIndex = b2 >> 4;
    h.Bitrate = MpegBitrate(h.Version, h.Layer, h.BitrateIndex);
    h.SampleRateIndex = (b2 >> 2) & 0x03;
    h.SampleRate = MpegSampleRate(h.Version, h.SampleRateIndex);
    h.Padding = (b2 >> 1) & 0x01;
    h.Private = (b2 & 0x01) != 0;
    // The two mode bits map directly onto the enum order, from 00 Stereo to 11 Mono.
    h.Mode = static_cast<ChannelMode>(b3 >> 6);
    h.ModeExtension = (b3 >> 4) & 0x03;
    h.Copyright = (b3 & 0x08) != 0;
    h.Original = (b3 & 0x04) != 0;
    h.Emphasis = b3 & 0x03;
    h.FrameLength = MpegFrameLength(h.Version, h.Layer, h.Bitrate, h.SampleRate, h.Padding);
    h.SamplesPerFrame = MpegSamplesPerFrame(h.Version, h.Layer);
    h.SideInfoSize = h.Layer == MpegLayerId::Layer3 ? Layer3SideInfoSize(h.Version, h.Mode) : 0;
    return h;
}

std::optional<MpegHeader> ParseMpegHeader(std::span<const uint8_t> bytes) {
    // The 0xFF byte plus the top three bits of the second byte make up the eleven sync bits.
    if (bytes.size() < 4 || bytes[0] != 0xFF || (bytes[1] & 0xE0) != 0xE0) return std::nullopt;
    const MpegHeader h = DecodeMpegHeader(bytes[1], bytes[2], bytes[3]);
    // Free format (index 0) passes here with a FrameLength of 0. The caller must supply the
    // measured length.
    if (h.Version == MpegVersionId::None || h.Layer == MpegLayerId::None || h.BitrateIndex == 15 ||
        h.SampleRate == 0) {
        return std::nullopt;
    }
    return h;
}

std::optional<MpegHeader> ParseMpegHeaderAt(std::span<const uint8_t> data, int64_t offset) {
    if (!InData(data, offset, 4)) return std::nullopt;
    return ParseMpegHeader(data.subspan(static_cast<size_t>(offset), 4));
}

std::optional<int64_t> Id3v2TagSize(std::span<const uint8_t> head) {
    if (head.size() < 10 || head[0] != 'I' || head[1] != 'D' || head[2] != '3') return std::nullopt;
    // A version byte of 0xFF cannot belong to a real tag header.
    if (head[3] == 0xFF || head[4] == 0xFF) return std::nullopt;
    int64_t size = 0;
    for (size_t i = 6; i < 10; ++i) {
        if ((head[i] & 0x80) != 0) return std::nullopt;
        // Each size byte adds 7 bits. For example, 00 00 02 01 gives 2 x 128 + 1 = 257, so the
        // whole tag is 267 bytes without a footer.
        size = (size << 7) | head[i];
    }
    const int64_t footer = (head[5] & 0x10) != 0 ? 10 : 0;
    return 10 + size + footer;
}

bool HeaderPlausible(const std::vector<uint8_t>& data, int64_t offset) {
    if (offset < 0 || offset > static_cast<int64_t>(data.size()) - 4) return false;
    const auto at = static_cast<size_t>(offset);
    if (data[at] != 0xFF || data[at + 1] < 0xE0) return false;  // eleven sync bits
    // The version is not judged: a reserved version code passes.
    const MpegHeader h = DecodeMpegHeader(data[at + 1], data[at + 2], data[at + 3]);
    // The sample-rate index is tested rather than SampleRate, because an unjudged reserved version
    // would leave SampleRate at 0 for any index.
    return h.BitrateIndex != 15 && h.Layer != MpegLayerId::None && h.SampleRateIndex != 3 && h.Emphasis == 0 &&
           (h.Mode == ChannelMode::JointStereo || h.ModeExtension == 0);
}

}  // namespace sarvello
