#include "core/mpeg/GaplessPartHeader.h"

#include <algorithm>
#include <cstring>

#include "core/mpeg/Crc16.h"
#include "core/mpeg/MpegHeader.h"

namespace sarvello {
namespace {

constexpr uint32_t XingFlags = 0x0F;  // frames, bytes, table of contents, quality
constexpr size_t XingBytes = 120;
constexpr size_t TocEntries = 100;
constexpr char DefaultEncoder[] = "LAME3.100";

// The header when it is Layer III, the only layer with these frames.
std::optional<MpegHeader> KindOf(const std::array<uint8_t, 4>& h) {
    auto header = ParseMpegHeader(h);
    if (!header || header->Layer != MpegLayerId::Layer3) return std::nullopt;
    return header;
}

int32_t LengthAt(const MpegHeader& k, int bitrateIndex) {
    return MpegFrameLength(k.Version, k.Layer, MpegBitrate(k.Version, k.Layer, bitrateIndex), k.SampleRate, 0);
}

// The bitrate index of a frame of this kind of at least `needed` bytes: its
// own when that is big enough, else the smallest that is; 0 when none is.
int BitrateIndexFor(const MpegHeader& k, int32_t needed) {
    const int own = k.BitrateIndex;
    if (own >= 1 && own <= 14 && LengthAt(k, own) >= needed) return own;
    for (int i = 1; i <= 14; ++i) {
        if (LengthAt(k, i) >= needed) return i;
    }
    return 0;
}

// Bytes a frame needs for `payload` bytes after its first 4 + side
// information bytes (where the tag starts, with or without CRC).
int32_t NeededFor(const MpegHeader& k, int32_t payload) { return 4 + k.SideInfoSize + payload; }

// A frame of `length` bytes, all zero after a header of h's kind at the given
// bitrate: h's version, protection, sample rate, channel mode, copyright,
// original and emphasis; no padding, private bit or mode extension.
std::vector<uint8_t> EmptyFrame(const std::array<uint8_t, 4>& h, int bitrateIndex, int32_t length) {
    std::vector<uint8_t> frame(static_cast<size_t>(length), 0);
    frame[0] = 0xFF;
    frame[1] = h[1];  // Layer III (KindOf), h's version and protection
    frame[2] = static_cast<uint8_t>((static_cast<unsigned>(bitrateIndex) << 4) | (h[2] & 0x0Cu));
    frame[3] = static_cast<uint8_t>(h[3] & 0xCF);
    return frame;
}

// A protected frame's CRC, over header bytes 2 and 3 and the side
// information; to be written once those bytes are final.
void SealCrc(std::vector<uint8_t>& frame, const MpegHeader& k) {
    if (!k.Crc) return;
    const uint16_t crc = Crc16Mpeg(&frame[6], static_cast<size_t>(k.SideInfoSize), Crc16Mpeg(&frame[2], 2));
    frame[4] = static_cast<uint8_t>(crc >> 8);
    frame[5] = static_cast<uint8_t>(crc);
}

void PutU32(uint8_t* at, uint32_t v) {
    at[0] = static_cast<uint8_t>(v >> 24);
    at[1] = static_cast<uint8_t>(v >> 16);
    at[2] = static_cast<uint8_t>(v >> 8);
    at[3] = static_cast<uint8_t>(v);
}

void PutU16(uint8_t* at, uint16_t v) {
    at[0] = static_cast<uint8_t>(v >> 8);
    at[1] = static_cast<uint8_t>(v);
}

}  // namespace

int32_t GaplessFrameLength(const std::array<uint8_t, 4>& streamHeader, int32_t payload) {
    const auto kind = KindOf(streamHeader);
    if (!kind) return 0;
    const int index = BitrateIndexFor(*kind, NeededFor(*kind, payload));
    return index == 0 ? 0 : LengthAt(*kind, index);
}

std::vector<uint8_t> BuildGaplessHeaderFrame(const GaplessHeaderFields& f) {
    const auto kind = KindOf(f.StreamHeader);
    if (!kind) return {};
    const int index = BitrateIndexFor(*kind, NeededFor(*kind, GaplessTagBytes));
    if (index == 0) return {};
    const int32_t length = LengthAt(*kind, index);
    std::vector<uint8_t> frame = EmptyFrame(f.StreamHeader, index, length);

    const uint64_t total = uint64_t{static_cast<uint32_t>(length)} + f.MusicBytes;
    const size_t tagAt = 4 + static_cast<size_t>(kind->SideInfoSize);
    uint8_t* x = &frame[tagAt];
    std::memcpy(x, f.Vbr ? "Xing" : "Info", 4);
    PutU32(x + 4, XingFlags);
    PutU32(x + 8, static_cast<uint32_t>(f.FrameStarts.size()));
    PutU32(x + 12, static_cast<uint32_t>(total));
    // Entry i: the position of frame i% of the way through, in 256ths of the file.
    const size_t n = f.FrameStarts.size();
    for (size_t i = 0; i < TocEntries && n > 0 && total > 0; ++i) {
        const uint64_t at = static_cast<uint64_t>(length) + f.FrameStarts[i * n / TocEntries];
        x[16 + i] = static_cast<uint8_t>(std::min<uint64_t>(256 * at / total, 255));
    }
    PutU32(x + 116, f.Source ? f.Source->Quality : 0);

    uint8_t* e = x + XingBytes;
    // GStreamer reads the delay fields only after lame's string; the others
    // ffmpeg and libmpg123 read after any of the ones they accept.
    if (f.Source && IsLameEncoderString(f.Source->Encoder)) {
        std::copy(f.Source->Encoder.begin(), f.Source->Encoder.end(), e);
    } else {
        std::memcpy(e, DefaultEncoder, 9);
    }
    if (f.Source) {
        e[9] = f.Source->RevisionAndMethod;
        e[10] = f.Source->Lowpass;
        e[19] = f.Source->EncodingFlags;
        e[20] = f.Source->AbrBitrate;
        e[24] = f.Source->Misc;
        e[26] = f.Source->Preset[0];
        e[27] = f.Source->Preset[1];
    }
    // Bytes 11 to 18 (ReplayGain) and 25 (gain change) stay zero: they
    // described the whole source, not the part.
    const auto delay = static_cast<uint32_t>(std::clamp(f.Delay, 0, MaxTrimSamples));
    const auto padding = static_cast<uint32_t>(std::clamp(f.Padding, 0, MaxTrimSamples));
    e[21] = static_cast<uint8_t>(delay >> 4);
    e[22] = static_cast<uint8_t>(((delay & 0x0F) << 4) | (padding >> 8));
    e[23] = static_cast<uint8_t>(padding);
    PutU32(e + 28, static_cast<uint32_t>(total));
    PutU16(e + 32, f.MusicCrc);
    // The frame's CRC covers the tag's first bytes, the tag's CRC the frame's.
    SealCrc(frame, *kind);
    const size_t tagCrcAt = tagAt + XingBytes + 34;
    PutU16(e + 34, Crc16Arc(frame.data(), tagCrcAt));
    return frame;
}

std::vector<uint8_t> BuildSilentFrame(const std::array<uint8_t, 4>& streamHeader, const std::vector<uint8_t>& tail) {
    const auto kind = KindOf(streamHeader);
    if (!kind) return {};
    const auto payload = static_cast<int32_t>(tail.size()) + (kind->Crc ? 2 : 0);
    const int index = BitrateIndexFor(*kind, NeededFor(*kind, payload));
    if (index == 0) return {};
    std::vector<uint8_t> frame = EmptyFrame(streamHeader, index, LengthAt(*kind, index));
    SealCrc(frame, *kind);
    std::copy(tail.begin(), tail.end(), frame.end() - static_cast<std::ptrdiff_t>(tail.size()));
    return frame;
}

namespace {

int64_t UnclampedDelay(uint32_t firstFrame, uint32_t warmUpFrames, int64_t spf,
                       const std::optional<SourceEncoderTag>& source, int32_t startSkip) {
    // The source's own skip, where it reaches past the part's first frame:
    // a part shorter than it leaves the rest to the next.
    const int64_t sourceSkip =
        source ? std::max<int64_t>(source->Delay + DecoderDelaySamples - int64_t{firstFrame} * spf, 0) : 0;
    return int64_t{warmUpFrames} * spf + std::max<int64_t>(sourceSkip, startSkip) - DecoderDelaySamples;
}

}  // namespace

GaplessTrim PartTrim(uint32_t firstFrame, bool atEnd, uint32_t warmUpFrames, int32_t samplesPerFrame,
                     const std::optional<SourceEncoderTag>& source, int32_t startSkip, int32_t endDrop) {
    GaplessTrim trim;
    const int64_t delay = UnclampedDelay(firstFrame, warmUpFrames, samplesPerFrame, source, startSkip);
    trim.Delay = static_cast<int32_t>(std::clamp<int64_t>(delay, 0, MaxTrimSamples));
    const int64_t padding = atEnd && source ? int64_t{source->Padding} : int64_t{DecoderDelaySamples} + endDrop;
    trim.Padding = static_cast<int32_t>(std::clamp<int64_t>(padding, 0, MaxTrimSamples));
    return trim;
}

bool PartDelayFits(uint32_t firstFrame, uint32_t warmUpFrames, int32_t samplesPerFrame,
                   const std::optional<SourceEncoderTag>& source, int32_t startSkip) {
    return UnclampedDelay(firstFrame, warmUpFrames, samplesPerFrame, source, startSkip) <= MaxTrimSamples;
}

}  // namespace sarvello
