#pragma once
// What the program reads from the Layer III bitstream beyond the frame header
// (MpegHeader.h): main_data_begin, how far a frame's main data reaches back
// into the bit reservoir and which bytes of earlier frames that is, the global
// gains of the side information, and the Xing/Info frame with its encoder
// extension, which states the source's encoder delay and padding.
//
// Pure reads over bytes (and the frame index for the reservoir): nothing
// allocates but the results, nothing throws, and no byte outside the data is
// read. Every error case is an empty result:
// - a frame that is not Layer III, or whose version, bitrate or sample rate is
//   not known (free format without a measured length), gives nothing;
// - a field, side information or tag that does not lie wholly inside the data
//   gives nothing (global gains: the bits past the end read as 0);
// - a walk back through the reservoir that meets a frame it cannot read (not
//   indexed, not Layer III, cut off) or the stream's start gives nothing.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "core/mpeg/FrameIndex.h"
#include "core/mpeg/MpegHeader.h"
#include "core/mpeg/SourceFile.h"
#include "core/mpeg/StreamInfo.h"

namespace sarvello {

// main_data_begin of the Layer III frame at `offset` with header `h`: how many
// bytes before this frame's side information (in the main data of earlier
// frames) its own main data begins. 9 bits for MPEG-1, 8 for MPEG-2 and 2.5,
// right after the header and the optional CRC. Nothing for another layer or
// when the field is not inside the data.
std::optional<int32_t> ReadMainDataBegin(std::span<const uint8_t> data, int64_t offset, const MpegHeader& h);

// What the Layer III side information says about a frame's bit reservoir.
struct Layer3Reach {
    // Bytes of earlier frames' main data where this frame's main data begins.
    int32_t MainDataBegin = 0;
    // The frame's length, header included.
    int32_t FrameLength = 0;
    // Where its main-data area starts, counted from the header: after the
    // header, the CRC and the side information. The area runs to the end of
    // the frame and is what the frame adds to the reservoir.
    int32_t MainDataOffset = 0;
};

// Reads the header and main_data_begin of the Layer III frame at `offset`. A
// free-format frame takes `freeFormatLength` plus its padding as its length.
// Nothing when no Layer III header with a known length and its side
// information lies wholly inside `data`.
std::optional<Layer3Reach> ReadLayer3Reach(const std::vector<uint8_t>& data, int64_t offset,
                                           int32_t freeFormatLength);

// A run of main-data bytes in FileData: `Size` bytes at `Offset`, in the
// main-data area of frame `Frame`.
struct ReservoirPiece {
    uint32_t Frame = 0;
    int64_t Offset = 0;
    int32_t Size = 0;
    bool operator==(const ReservoirPiece&) const = default;
};

// The last `bytes` bytes of main data before the main-data area of `frame`,
// taken from the areas of the indexed frames before it (FrameOffsets within
// IndexedCount), nearest first. Nothing when one of those frames cannot be
// read (not indexed, not Layer III, cut off) or the stream's start comes first.
std::optional<std::vector<ReservoirPiece>> ReservoirPieces(const SourceFile& source, const FrameIndex& frames,
                                                           int32_t freeFormatLength, uint32_t frame,
                                                           int32_t bytes);

// The global_gain fields of the side information that starts at byte
// `sideInfo`, in the order gain11, gain21, gain12, gain22 (granule, then
// channel), at their places in MPEG-1 side information, where they are read
// for every version: bits 41, 100, 159, 218 for two channels, 39 and 98 for
// one. A field the channel count does not have (gain21 and gain22 of a
// mono stream, every field for a count other than 1 or 2) is nothing; bits
// past the end of the data read as 0.
std::array<std::optional<uint8_t>, 4> ReadGlobalGainFields(std::span<const uint8_t> data, int64_t sideInfo,
                                                          int32_t channels);

// True when the frame at offset is a Xing or Info frame: it carries no audio
// and the decoder does not output it. (A VBRI frame is not one of them here:
// the decoder outputs it as a silent frame, so it counts as audio.) False for
// a header that is not plausible (FrameHeader.h), another layer, or a frame
// cut off before its tag.
bool IsInformationFrame(const std::vector<uint8_t>& data, int64_t offset);

// The encoder extension of a source's information frame, when decoders trim
// by it (ReadSourceEncoderTag): the trim it states, the frames it counts, and
// the fields a part's header hands on unchanged.
struct SourceEncoderTag {
    std::array<uint8_t, 9> Encoder{};
    uint32_t Frames = 0;   // audio frames after the information frame, as the tag counts them
    uint32_t Quality = 0;  // of the Xing part, 0 when it has none
    uint8_t RevisionAndMethod = 0;
    uint8_t Lowpass = 0;
    uint8_t EncodingFlags = 0;
    uint8_t AbrBitrate = 0;
    uint8_t Misc = 0;
    std::array<uint8_t, 2> Preset{};
    int32_t Delay = 0;
    int32_t Padding = 0;
};

// Reads the Xing or Info frame at `offset` of a Layer III stream, as ffmpeg and
// libmpg123 both trim by it: a tag with a frame count and an encoder extension
// whose string starts with "LAME" (lame), "Lavf" or "Lavc" (ffmpeg's
// libmp3lame). Nothing when there is none, it has no frame count (libmpg123
// then trims nothing), its string is another encoder's (ffmpeg then trims
// nothing), or the extension does not lie within `data`. The delay may be 0.
std::optional<SourceEncoderTag> ReadSourceEncoderTag(const std::vector<uint8_t>& data, int64_t offset);

// True when an encoder string is lame's own: the only one GStreamer trims by.
bool IsLameEncoderString(const std::array<uint8_t, 9>& encoder);

// The encoder extension of the source's information frame: the Xing or Info
// frame between FrameSearchStart and the first audio frame that ends where
// that frame starts. Reads FileData and the stream's FrameSearchStart,
// FirstFrameOffset and Decoder.FreeFormatLength. Nothing when there is no such
// frame or it has no extension.
std::optional<SourceEncoderTag> SourceEncoderTagOf(const SourceFile& source, const StreamInfo& stream);

}  // namespace sarvello
