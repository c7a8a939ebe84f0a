#include "core/FrameHeader.h"

#include <array>

namespace sarvello {
namespace {

// kbit/s for bitrate index 1..14 (index 0 of each row is unused).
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
    if (v == MpegVersionId::Mpeg1) {
        switch (l) {
            case MpegLayerId::Layer1: return &Mpeg1Layer1;
            case MpegLayerId::Layer2: return &Mpeg1Layer2;
            case MpegLayerId::Layer3: return &Mpeg1Layer3;
            case MpegLayerId::None: break;
        }
        return nullptr;
    }
    return l == MpegLayerId::Layer1 ? &Mpeg2Layer1 : &Mpeg2Layer23;
}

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
    return static_cast<uint8_t>((word >> (8 - shift)) & 0xFFu);
}

}  // namespace

bool HeaderPlausible(const std::vector<uint8_t>& data, int64_t offset) {
    if (offset < 0 || offset > static_cast<int64_t>(data.size()) - 4) return false;
    const auto at = static_cast<size_t>(offset);
    const uint8_t b0 = data[at], b1 = data[at + 1], b2 = data[at + 2], b3 = data[at + 3];
    if (b0 != 0xFF || b1 < 0xE0) return false;        // eleven sync bits
    if (b2 >= 0xF0) return false;                      // bitrate index 15
    if ((b1 & 0x06) == 0) return false;                // reserved layer
    if ((b2 & 0x0C) == 0x0C) return false;             // reserved sample rate
    if ((b3 & 0x03) != 0) return false;                // any emphasis
    if ((b3 & 0xC0) != 0x40 && (b3 & 0x30) != 0) return false;  // mode extension outside joint stereo
    return true;
}

void LookupBitrate(FrameDecoderState& d, uint8_t b2) {
    const int index = b2 >> 4;
    if (index == 0 || index == 15) return;
    const BitrateRow* row = RowFor(d.MpegVersion, d.MpegLayer);
    if (row == nullptr) return;
    d.Bitrate = (*row)[static_cast<size_t>(index)];
}

void DecodeHeader(State& s, uint8_t b1, uint8_t b2, uint8_t b3) {
    FrameDecoderState& d = s.Decoder;
    switch ((b1 >> 3) & 0x03) {
        case 0x03: d.MpegVersion = MpegVersionId::Mpeg1; break;
        case 0x02: d.MpegVersion = MpegVersionId::Mpeg2; break;
        case 0x00: d.MpegVersion = MpegVersionId::Mpeg25; break;
        default: break;  // reserved: keep what was there
    }
    switch ((b1 >> 1) & 0x03) {
        case 0x03: d.MpegLayer = MpegLayerId::Layer1; break;
        case 0x02: d.MpegLayer = MpegLayerId::Layer2; break;
        case 0x01: d.MpegLayer = MpegLayerId::Layer3; break;
        default: break;
    }
    d.CrcPresent = (b1 & 0x01) == 0;
    LookupBitrate(d, b2);
    d.DisplayBitrate = d.Bitrate;
    const int rateIndex = (b2 >> 2) & 0x03;
    if (rateIndex < 3) {
        const auto i = static_cast<size_t>(rateIndex);
        switch (d.MpegVersion) {
            case MpegVersionId::Mpeg1: d.HeaderSampleRate = Mpeg1Rates[i]; break;
            case MpegVersionId::Mpeg2: d.HeaderSampleRate = Mpeg2Rates[i]; break;
            case MpegVersionId::Mpeg25: d.HeaderSampleRate = Mpeg25Rates[i]; break;
            case MpegVersionId::None: break;
        }
    }
    d.Padding = (b2 >> 1) & 0x01;
    switch (b3 >> 6) {
        case 0: d.ChannelModeText = "stereo"; s.Channels = 2; break;
        case 1: d.ChannelModeText = "joint stereo"; s.Channels = 2; break;
        case 2: d.ChannelModeText = "dual channel"; s.Channels = 2; break;
        default: d.ChannelModeText = "mono"; s.Channels = 1; break;
    }
}

void ComputeFrameLength(State& s, int32_t offset) {
    const auto& data = s.FileData;
    if (offset < 0 || static_cast<int64_t>(offset) + 2 >= static_cast<int64_t>(data.size())) return;
    FrameDecoderState& d = s.Decoder;
    const uint8_t b1 = data[static_cast<size_t>(offset) + 1];
    const uint8_t b2 = data[static_cast<size_t>(offset) + 2];
    d.CrcPresent = (b1 & 0x01) == 0;
    LookupBitrate(d, b2);
    d.Padding = (b2 >> 1) & 0x01;
    if (d.MpegVersion == MpegVersionId::None || d.MpegLayer == MpegLayerId::None) return;
    const int64_t slotBytes = d.MpegLayer == MpegLayerId::Layer1 ? 4 : 1;
    if ((b2 >> 4) == 0 && d.FreeFormatLength > 0) {
        // Free format: every frame has the measured length, plus its padding slot.
        d.FrameLength = d.FreeFormatLength + static_cast<int32_t>(d.Padding * slotBytes);
        return;
    }
    if (d.HeaderSampleRate <= 0) return;
    const int64_t bitrate = d.Bitrate;
    const int64_t rate = d.HeaderSampleRate;
    int64_t length = 0;
    if (d.MpegLayer == MpegLayerId::Layer1) {
        length = (12000 * bitrate / rate + d.Padding) * 4;
    } else if (d.MpegLayer == MpegLayerId::Layer2 || d.MpegVersion == MpegVersionId::Mpeg1) {
        length = 144000 * bitrate / rate + d.Padding;
    } else {
        length = 72000 * bitrate / rate + d.Padding;
    }
    d.FrameLength = static_cast<int32_t>(length);
}

void ReadGlobalGains(State& s, int32_t offset) {
    FrameDecoderState& d = s.Decoder;
    const int64_t side = static_cast<int64_t>(offset) + (d.CrcPresent ? 6 : 4);
    if (s.Channels == 2) {
        d.FrameGains[0] = ReadBits8(s.FileData, side, 41);
        d.FrameGains[1] = ReadBits8(s.FileData, side, 100);
        d.FrameGains[2] = ReadBits8(s.FileData, side, 159);
        d.FrameGains[3] = ReadBits8(s.FileData, side, 218);
    } else if (s.Channels == 1) {
        d.FrameGains[0] = ReadBits8(s.FileData, side, 39);
        d.FrameGains[2] = ReadBits8(s.FileData, side, 98);
    }
}

int32_t SamplesPerFrameFor(MpegVersionId v, MpegLayerId l) {
    if (v == MpegVersionId::None) return 0;
    switch (l) {
        case MpegLayerId::Layer1: return 384;
        case MpegLayerId::Layer2: return 1152;
        case MpegLayerId::Layer3: return v == MpegVersionId::Mpeg1 ? 1152 : 576;
        case MpegLayerId::None: break;
    }
    return 0;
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
