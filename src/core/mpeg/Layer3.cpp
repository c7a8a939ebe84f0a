/*
 * Reads, with bounds checks, the Layer III fields that lie past the frame header. ReadLayer3Reach
 * gives a frame's main_data_begin and the layout of its main-data area. ReservoirPieces walks back
 * through the frame index with it, frame by frame, to find the reservoir bytes a frame reaches
 * into. SourceEncoderTagOf scans for the information frame that ends exactly at the first audio
 * frame. ReadSourceEncoderTag then parses that frame, skipping each optional Xing field that its
 * flags announce, until it reaches the encoder extension.
 */
#include "core/mpeg/Layer3.h"

#include <algorithm>
#include <cstring>

#include "core/mpeg/MpegHeader.h"

namespace sarvello {
namespace {

// Bytes of the Xing table of contents, skipped when flag 0x04 is set.
constexpr size_t TocEntries = 100;

// Written as offset <= size - bytes so that no sum can pass the end; a `bytes` larger than the
// data makes the right side negative and the test fail.
bool InData(std::span<const uint8_t> data, int64_t offset, int64_t bytes) {
    return offset >= 0 && bytes >= 0 && offset <= static_cast<int64_t>(data.size()) - bytes;
}

// One byte of data, 0 outside it.
uint8_t ByteAt(std::span<const uint8_t> data, int64_t pos) {
    // Reads outside the data yield 0 instead of faulting, which is how global-gain bits past the
    // end read as 0.
    if (pos < 0 || pos >= static_cast<int64_t>(data.size())) return 0;
    return data[static_cast<size_t>(pos)];
}

// Eight bits starting at a bit position counted from byte `start`, most
// significant bit first; the field may straddle two bytes.
uint8_t ReadBits8(std::span<const uint8_t> data, int64_t start, int bit) {
    // Example: bit 41 gives pos start+5 and shift 1. The 16-bit word of bytes 5 and 6 shifted
    // right by 7 keeps the low seven bits of byte 5 and the top bit of byte 6.
    const int64_t pos = start + bit / 8;
    const int shift = bit % 8;
    const unsigned word = (static_cast<unsigned>(ByteAt(data, pos)) << 8) | ByteAt(data, pos + 1);
    return static_cast<uint8_t>((word >> (8 - shift)) & 0xFFu);
}

// Big-endian; the caller has already checked that four bytes are there.
uint32_t GetU32(const uint8_t* at) {
    return (uint32_t{at[0]} << 24) | (uint32_t{at[1]} << 16) | (uint32_t{at[2]} << 8) | at[3];
}

}  // namespace

std::optional<int32_t> ReadMainDataBegin(std::span<const uint8_t> data, int64_t offset, const MpegHeader& h) {
    if (h.Layer != MpegLayerId::Layer3 || h.Version == MpegVersionId::None) return std::nullopt;
    // HeaderBytes includes the CRC when the frame has one, so the field is found in protected and
    // unprotected frames alike.
    const int64_t field = offset + h.HeaderBytes();
    const bool mpeg1 = h.Version == MpegVersionId::Mpeg1;
    if (!InData(data, field, mpeg1 ? 2 : 1)) return std::nullopt;
    const auto f = static_cast<size_t>(field);
    // Nine bits: all of the first byte and the top bit of the next, so bytes 0x01 0x80 give 3.
    if (mpeg1) return (data[f] << 1) | (data[f + 1] >> 7);
    return data[f];
}

std::optional<Layer3Reach> ReadLayer3Reach(const std::vector<uint8_t>& data, int64_t offset,
                                           int32_t freeFormatLength) {
    const auto h = ParseMpegHeaderAt(data, offset);
    if (!h || h->Layer != MpegLayerId::Layer3) return std::nullopt;
    const int64_t length = h->LengthWith(freeFormatLength);
    const int64_t sideInfoEnd = h->HeaderBytes() + h->SideInfoSize;
    // The side information must be inside the data, but the rest of the frame may be cut off. A
    // length shorter than header plus side information, for example a non-positive one, is
    // rejected.
    if (offset + sideInfoEnd > static_cast<int64_t>(data.size()) || length < sideInfoEnd) return std::nullopt;
    const auto begin = ReadMainDataBegin(data, offset, *h);
    if (!begin) return std::nullopt;
    Layer3Reach reach;
    reach.MainDataBegin = *begin;
    reach.FrameLength = static_cast<int32_t>(length);
    reach.MainDataOffset = static_cast<int32_t>(sideInfoEnd);
    return reach;
}

// Example: for 300 bytes, with a 200-byte area in the frame before, that whole area is one piece.
// The last 100 bytes of the area of the frame before it are the next piece.
std::optional<std::vector<ReservoirPiece>> ReservoirPieces(const SourceFile& source, const FrameIndex& frames,
                                                           int32_t freeFormatLength, uint32_t frame,
                                                           int32_t bytes) {
    std::vector<ReservoirPiece> pieces;
    const auto indexed = static_cast<uint32_t>(frames.IndexedCount());
    const std::vector<uint8_t>& data = source.FileData;
    int64_t needed = bytes;
    while (needed > 0) {
        // Frame 0 here means the stream's start was reached with bytes still needed.
        if (frame == 0 || frame > indexed) return std::nullopt;
        --frame;
        const int64_t at = frames.FrameOffsets[frame];
        const auto reach = ReadLayer3Reach(data, at, freeFormatLength);
        if (!reach) return std::nullopt;
        // A frame cut off by the end of the data supplies only the bytes that exist; an empty area
        // adds no piece but the walk goes on.
        const int64_t end = std::min<int64_t>(at + reach->FrameLength, static_cast<int64_t>(data.size()));
        const int64_t area = std::max<int64_t>(end - (at + reach->MainDataOffset), 0);
        const int64_t take = std::min(area, needed);
        if (take > 0) pieces.push_back({frame, end - take, static_cast<int32_t>(take)});
        needed -= take;
    }
    return pieces;
}

std::array<std::optional<uint8_t>, 4> ReadGlobalGainFields(std::span<const uint8_t> data, int64_t sideInfo,
                                                          int32_t channels) {
    std::array<std::optional<uint8_t>, 4> gains;
    // Each granule-and-channel block is 59 bits in MPEG-1 side information, hence the spacing of
    // 59. Mono fills slots 0 and 2 (granule 0 and granule 1 of channel 0).
    if (channels == 2) {
        gains[0] = ReadBits8(data, sideInfo, 41);
        gains[1] = ReadBits8(data, sideInfo, 100);
        gains[2] = ReadBits8(data, sideInfo, 159);
        gains[3] = ReadBits8(data, sideInfo, 218);
    } else if (channels == 1) {
        gains[0] = ReadBits8(data, sideInfo, 39);
        gains[2] = ReadBits8(data, sideInfo, 98);
    }
    return gains;
}

bool IsInformationFrame(const std::vector<uint8_t>& data, int64_t offset) {
    if (!HeaderPlausible(data, offset)) return false;
    const auto at = static_cast<size_t>(offset);
    const MpegHeader h = DecodeMpegHeader(data[at + 1], data[at + 2], data[at + 3]);
    if (h.Layer != MpegLayerId::Layer3 || h.SideInfoSize == 0) return false;  // only Layer III streams carry them
    const auto sideInfo = static_cast<size_t>(h.SideInfoSize);
    // The tag sits where the side information of a frame without CRC ends,
    // whether or not the frame has a CRC, and everything between the CRC
    // field and the tag is zero. Encoders write it so, and the decoder looks
    // for exactly this.
    const size_t tag = at + 4 + sideInfo;
    // Room for the four tag letters and the four flag bytes that a reader takes next.
    if (tag + 8 > data.size()) return false;
    // Starting at byte 6 skips the header and the two bytes a protected frame uses for its CRC, so
    // a CRC value never fails the zero test.
    for (size_t i = at + 6; i < tag; ++i) {
        if (data[i] != 0) return false;
    }
    return std::memcmp(&data[tag], "Xing", 4) == 0 || std::memcmp(&data[tag], "Info", 4) == 0;
}

std::optional<SourceEncoderTag> ReadSourceEncoderTag(const std::vector<uint8_t>& data, int64_t offset) {
    // Four header bytes must lie inside the data before they are parsed.
    if (offset < 0 || offset > static_cast<int64_t>(data.size()) - 4) return std::nullopt;
    const auto at = static_cast<size_t>(offset);
    const auto kind = ParseMpegHeader(std::span<const uint8_t>(data).subspan(at, 4));
    if (!kind || kind->Layer != MpegLayerId::Layer3) return std::nullopt;
    // The tag follows the side information of a frame without CRC, also in
    // protected streams.
    size_t pos = at + 4 + static_cast<size_t>(kind->SideInfoSize);
    if (pos + 8 > data.size()) return std::nullopt;
    if (std::memcmp(&data[pos], "Xing", 4) != 0 && std::memcmp(&data[pos], "Info", 4) != 0) return std::nullopt;
    const uint32_t flags = GetU32(&data[pos + 4]);
    pos += 8;
    SourceEncoderTag tag;
    // Without a frame count libmpg123 and GStreamer do not trim at all.
    if ((flags & 0x01) == 0 || pos + 4 > data.size()) return std::nullopt;
    tag.Frames = GetU32(&data[pos]);
    pos += 4;
    // Flag 0x02 marks a byte-count field, and only its size matters here.
    if ((flags & 0x02) != 0) pos += 4;
    if ((flags & 0x04) != 0) pos += TocEntries;
    if ((flags & 0x08) != 0) {
        if (pos + 4 > data.size()) return std::nullopt;
        tag.Quality = GetU32(&data[pos]);
        pos += 4;
    }
    // The encoder extension is 36 bytes long, and every read below is within it.
    if (pos + 36 > data.size()) return std::nullopt;
    // The strings ffmpeg trims by; libmpg123 trims by any.
    if (std::memcmp(&data[pos], "LAME", 4) != 0 && std::memcmp(&data[pos], "Lavf", 4) != 0 &&
        std::memcmp(&data[pos], "Lavc", 4) != 0) {
        return std::nullopt;
    }
    std::copy_n(&data[pos], tag.Encoder.size(), tag.Encoder.begin());
    tag.RevisionAndMethod = data[pos + 9];
    tag.Lowpass = data[pos + 10];
    tag.EncodingFlags = data[pos + 19];
    tag.AbrBitrate = data[pos + 20];
    // Delay and padding share three bytes as two 12-bit fields: bytes 0x02 0x41 0x00 give delay
    // 0x024 = 36 and padding 0x100 = 256.
    tag.Delay = (data[pos + 21] << 4) | (data[pos + 22] >> 4);
    tag.Padding = ((data[pos + 22] & 0x0F) << 8) | data[pos + 23];
    tag.Misc = data[pos + 24];
    tag.Preset = {data[pos + 26], data[pos + 27]};
    return tag;
}

// Only the first four bytes are compared, so any version suffix matches.
bool IsLameEncoderString(const std::array<uint8_t, 9>& encoder) {
    return std::memcmp(encoder.data(), "LAME", 4) == 0;
}

std::optional<SourceEncoderTag> SourceEncoderTagOf(const SourceFile& source, const StreamInfo& stream) {
    // The information frame ends where the first audio frame starts.
    const int64_t first = stream.FirstFrameOffset;
    // Steps one byte at a time; a candidate needs four header bytes before the first audio frame.
    for (int64_t at = std::max<int64_t>(stream.FrameSearchStart, 0); at + 4 <= first; ++at) {
        if (!IsInformationFrame(source.FileData, at)) continue;
        const auto reach = ReadLayer3Reach(source.FileData, at, stream.Decoder.FreeFormatLength);
        // Only a frame that ends exactly at the first audio frame counts. The first such frame
        // decides the result, even when its tag then yields nothing.
        if (reach && at + reach->FrameLength == first) return ReadSourceEncoderTag(source.FileData, at);
    }
    return std::nullopt;
}

}  // namespace sarvello
