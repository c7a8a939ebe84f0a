/*
 * Changes the loudness of Layer III frames in place, without decoding, by adding a number of steps
 * to every nonzero global_gain field and then rewriting the frame's CRC when it has one.
 * GainFrameRun applies this to consecutive frames and measures each by its header, stopping at the
 * first frame it cannot measure. SetHeaderFrameMusicCrc stores a music CRC in a header frame's
 * encoder extension and recomputes the tag CRC, which covers it.
 */
#include "core/mpeg/LosslessGain.h"

#include <algorithm>
#include <cstring>

#include "core/mpeg/Crc16.h"
#include "core/mpeg/Layer3.h"
#include "core/mpeg/MpegHeader.h"

namespace sarvello {

namespace {

// Bytes of the Xing part of a header frame (flags for frames, bytes, table of
// contents and quality), after which the encoder extension follows; its music
// CRC and tag CRC are its last four bytes.
constexpr size_t XingPartBytes = 120;
// Offsets within the 36-byte encoder extension.
constexpr size_t MusicCrcAt = 32;
constexpr size_t TagCrcAt = 34;

// No bounds checks: the side information must contain the field. A byte-aligned field does not
// touch the following byte.
uint8_t GetBits8(const uint8_t* at, int32_t bit) {
    const auto byte = static_cast<size_t>(bit / 8);
    const int shift = bit % 8;
    const unsigned word = (unsigned{at[byte]} << 8) | (shift == 0 ? 0u : unsigned{at[byte + 1]});
    return static_cast<uint8_t>((word >> (8 - shift)) & 0xFF);
}

// Example: bit 41 is byte 5 with shift 1. Byte 5 keeps its top bit and takes the value's top seven
// bits, and byte 6 keeps its low seven bits and takes the value's lowest bit as its top bit.
void PutBits8(uint8_t* at, int32_t bit, uint8_t value) {
    const auto byte = static_cast<size_t>(bit / 8);
    const int shift = bit % 8;
    if (shift == 0) {
        at[byte] = value;
        return;
    }
    const unsigned mask = 0xFF00u >> shift;
    const unsigned bits = (unsigned{value} << 8) >> shift;
    at[byte] = static_cast<uint8_t>((at[byte] & ~(mask >> 8)) | (bits >> 8));
    at[byte + 1] = static_cast<uint8_t>((at[byte + 1] & ~mask) | (bits & 0xFF));
}

}  // namespace

std::vector<int32_t> GlobalGainBits(bool mpeg1, int32_t channels) {
    // MPEG-1 has two granules. MPEG-2 and 2.5 have one, so they have one field per channel, at
    // their own places. Any channel count other than 1 is read as stereo.
    if (mpeg1) return channels == 1 ? std::vector<int32_t>{39, 98} : std::vector<int32_t>{41, 100, 159, 218};
    return channels == 1 ? std::vector<int32_t>{30} : std::vector<int32_t>{31, 94};
}

size_t FrameLengthAt(std::span<const uint8_t> data, size_t offset, int32_t freeFormatLength) {
    const auto h = ParseMpegHeaderAt(data, static_cast<int64_t>(offset));
    if (!h) return 0;
    const int32_t length = h->LengthWith(freeFormatLength);
    // Zero for no header, a non-positive length, or a frame that runs past the data, so a cut-off
    // last frame ends a run. The caller keeps `offset` within the data.
    if (length <= 0 || static_cast<size_t>(length) > data.size() - offset) return 0;
    return static_cast<size_t>(length);
}

bool GainFrame(std::vector<uint8_t>& data, size_t offset, int steps) {
    const auto h = ParseMpegHeaderAt(data, static_cast<int64_t>(offset));
    if (!h || h->Layer != MpegLayerId::Layer3 || h->SideInfoSize == 0) return false;
    const auto sideAt = offset + static_cast<size_t>(h->HeaderBytes());
    if (sideAt + static_cast<size_t>(h->SideInfoSize) > data.size()) return false;
    // Information frames carry no audio, and their side-information area belongs to the tag, so it
    // must not change.
    if (IsInformationFrame(data, static_cast<int64_t>(offset))) return false;
    uint8_t* side = data.data() + sideAt;
    for (int32_t bit : GlobalGainBits(h->Version == MpegVersionId::Mpeg1, h->Channels())) {
        // A gain of 0 (a granule of silence, as in silent frames) stays 0, as
        // the lossless normaliser leaves it.
        const int old = GetBits8(side, bit);
        if (old == 0) continue;
        // Clamped to the 8-bit field: 250 + 10 gives 255 and 3 - 5 gives 0.
        const int gain = std::clamp(old + steps, 0, 255);
        PutBits8(side, bit, static_cast<uint8_t>(gain));
    }
    if (h->Crc) {
        // The CRC covers header bytes 2 and 3 and the side information, so it must be recomputed
        // after the gains change, or a decoder that checks it would find a mismatch.
        const uint16_t crc = Crc16Mpeg(side, static_cast<size_t>(h->SideInfoSize), Crc16Mpeg(&data[offset + 2], 2));
        data[offset + 4] = static_cast<uint8_t>(crc >> 8);
        data[offset + 5] = static_cast<uint8_t>(crc);
    }
    return true;
}

// Counts only the frames whose gains were rewritten; information frames and other layers are
// stepped over.
size_t GainFrameRun(std::vector<uint8_t>& data, size_t offset, int steps, int32_t freeFormatLength) {
    size_t changed = 0;
    while (offset < data.size()) {
        const size_t length = FrameLengthAt(data, offset, freeFormatLength);
        if (length == 0) break;
        if (GainFrame(data, offset, steps)) ++changed;
        offset += length;
    }
    return changed;
}

bool SetHeaderFrameMusicCrc(std::vector<uint8_t>& prefix, uint16_t musicCrc) {
    if (!IsInformationFrame(prefix, 0)) return false;
    const auto h = ParseMpegHeaderAt(prefix, 0);
    if (!h) return false;
    // The extension follows the header, the side information and the 120-byte Xing part.
    const size_t extension = 4 + static_cast<size_t>(h->SideInfoSize) + XingPartBytes;
    const size_t length = FrameLengthAt(prefix, 0, 0);
    if (length == 0 || extension + TagCrcAt + 2 > length) return false;
    prefix[extension + MusicCrcAt] = static_cast<uint8_t>(musicCrc >> 8);
    prefix[extension + MusicCrcAt + 1] = static_cast<uint8_t>(musicCrc);
    // The tag CRC covers every byte from the frame's start up to itself, the new music CRC
    // included, so the music CRC must be written first.
    const uint16_t tagCrc = Crc16Arc(prefix.data(), extension + TagCrcAt);
    prefix[extension + TagCrcAt] = static_cast<uint8_t>(tagCrc >> 8);
    prefix[extension + TagCrcAt + 1] = static_cast<uint8_t>(tagCrc);
    return true;
}

}  // namespace sarvello
