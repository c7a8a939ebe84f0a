/*
 * Fills a stream's FrameDecoderState from MPEG audio header bytes: DecodeHeader sets it up from
 * the first frame, then ComputeFrameLength re-reads each later header's protection, bitrate and
 * padding to derive its length, and ReadGlobalGains takes Layer III gains. Values the bytes do not
 * give keep what an earlier call stored.
 */
#include "core/mpeg/FrameHeader.h"

#include "core/mpeg/Layer3.h"

namespace sarvello {

void LookupBitrate(FrameDecoderState& d, uint8_t b2) {
    const int32_t bitrate = MpegBitrate(d.MpegVersion, d.MpegLayer, b2 >> 4);
    // A result of 0 or less (free format, index 15) leaves the previous bitrate in place.
    if (bitrate > 0) d.Bitrate = bitrate;
}

void DecodeHeader(StreamInfo& stream, uint8_t b1, uint8_t b2, uint8_t b3) {
    FrameDecoderState& d = stream.Decoder;
    const MpegHeader h = DecodeMpegHeader(b1, b2, b3);
    // Reserved codes keep what was there.
    if (h.Version != MpegVersionId::None) d.MpegVersion = h.Version;
    if (h.Layer != MpegLayerId::None) d.MpegLayer = h.Layer;
    d.CrcPresent = h.Crc;
    LookupBitrate(d, b2);
    d.DisplayBitrate = d.Bitrate;
    const int32_t rate = MpegSampleRate(d.MpegVersion, h.SampleRateIndex);
    if (rate > 0) d.HeaderSampleRate = rate;
    d.Padding = h.Padding;
    d.ChannelModeText = ChannelModeText(h.Mode);
    stream.Channels = h.Channels();
}

void ComputeFrameLength(const SourceFile& source, FrameDecoderState& d, int32_t offset) {
    const auto& data = source.FileData;
    // Bytes offset+1 and offset+2 must lie in FileData; with 100 bytes, offset 97 is the last
    // accepted.
    if (offset < 0 || static_cast<int64_t>(offset) + 2 >= static_cast<int64_t>(data.size())) return;
    const uint8_t b1 = data[static_cast<size_t>(offset) + 1];
    const uint8_t b2 = data[static_cast<size_t>(offset) + 2];
    d.CrcPresent = (b1 & 0x01) == 0;
    LookupBitrate(d, b2);
    d.Padding = (b2 >> 1) & 0x01;
    if (d.MpegVersion == MpegVersionId::None || d.MpegLayer == MpegLayerId::None) return;
    // Bitrate index 0 marks free format; its length is the measured FreeFormatLength, so 417 with
    // padding gives 418 in Layer II or III, or 421 in Layer I.
    if ((b2 >> 4) == 0 && d.FreeFormatLength > 0) {
        // Free format: every frame has the measured length, plus its padding slot.
        d.FrameLength = d.FreeFormatLength + d.Padding * (d.MpegLayer == MpegLayerId::Layer1 ? 4 : 1);
        return;
    }
    const int32_t length = MpegFrameLength(d.MpegVersion, d.MpegLayer, d.Bitrate, d.HeaderSampleRate, d.Padding);
    if (length > 0) d.FrameLength = length;
}

void ReadGlobalGains(const SourceFile& source, StreamInfo& stream, int32_t offset) {
    FrameDecoderState& d = stream.Decoder;
    // Side information starts after the 4-byte header, or after 6 bytes when the 2-byte CRC
    // follows it.
    const int64_t side = static_cast<int64_t>(offset) + (d.CrcPresent ? 6 : 4);
    const auto gains = ReadGlobalGainFields(source.FileData, side, stream.Channels);
    // A field the stream does not have keeps what an earlier frame left.
    for (size_t k = 0; k < gains.size(); ++k) {
        if (gains[k]) d.FrameGains[k] = *gains[k];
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
