/*
 * Tests the MPEG audio frame-header helpers. HeaderPlausible screens four bytes at an offset.
 * DecodeHeader fills the stream's decoder state from header bytes two to four. ComputeFrameLength
 * re-reads the header at a given offset for that frame's bitrate and padding. ReadGlobalGains
 * pulls the four Layer III global_gain fields out of the side information. Decoding must come
 * before frame length and gains, and fields a header cannot set keep the values an earlier call
 * left.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "core/mpeg/FrameHeader.h"

using namespace sarvello;

namespace {

// The source and stream a single decoded header produces, kept together so tests can read the
// stream part.
struct Decoded {
    SourceFile Source;
    StreamInfo Stream;
};

// Decodes a header at offset 0 of a frame-sized buffer, as the first-frame search does.
Decoded DecodedAt0(uint8_t b1, uint8_t b2, uint8_t b3) {
    // The buffer is padded with zeros to 2000 bytes, with FileSize to match, so the frame-length
    // step finds the whole header at offset 0 inside the data.
    Decoded d;
    d.Source.FileData = {0xFF, b1, b2, b3};
    d.Source.FileData.resize(2000, 0);
    d.Source.FileSize = 2000;
    DecodeHeader(d.Stream, b1, b2, b3);
    ComputeFrameLength(d.Source, d.Stream.Decoder, 0);
    return d;
}

// Writes an 8-bit value at a bit position counted from byte `start`, most significant bit first.
void PutBits8(std::vector<uint8_t>& d, size_t start, int bit, uint8_t value) {
    // Bits are only ORed in, never cleared, so the buffer must start zeroed. For example, start 4
    // and bit 41 land in byte 4 + 41/8 = 9 at shift 7 - 1 = 6.
    for (int k = 0; k < 8; ++k) {
        const size_t pos = start + static_cast<size_t>((bit + k) / 8);
        const int shift = 7 - (bit + k) % 8;
        if ((value >> (7 - k)) & 1) d[pos] = static_cast<uint8_t>(d[pos] | (1 << shift));
    }
}

}  // namespace

TEST(FrameHeader, Plausibility) {
    struct Case {
        std::array<uint8_t, 4> h;
        bool plausible;
        const char* why;
    };
    const Case cases[] = {
        {{0xFF, 0xFB, 0x90, 0x64}, true, "MPEG-1 Layer III joint stereo"},
        {{0xFF, 0xFB, 0x92, 0x64}, true, "with padding"},
        {{0xFF, 0xFB, 0x90, 0xC4}, true, "mono, mode extension 00"},
        {{0xFF, 0xFB, 0x90, 0xD4}, false, "mono with mode extension 01"},
        {{0xFF, 0xFB, 0x90, 0x24}, false, "stereo with mode extension 10"},
        {{0xFF, 0xFB, 0x90, 0x80}, true, "dual channel"},
        {{0xFF, 0xFB, 0x90, 0x65}, false, "emphasis 01 (a defined value)"},
        {{0xFF, 0xFB, 0x90, 0x66}, false, "emphasis 10 (reserved)"},
        {{0xFF, 0xFB, 0x90, 0x67}, false, "emphasis 11"},
        {{0xFF, 0xFB, 0xF0, 0x64}, false, "bitrate index 15"},
        {{0xFF, 0xFB, 0x9C, 0x64}, false, "sample-rate index 3"},
        {{0xFF, 0xF9, 0x90, 0x64}, false, "layer code 00"},
        {{0xFF, 0xFB, 0x00, 0x64}, true, "free format"},
        {{0xFF, 0xEB, 0x90, 0x64}, true, "version code 01 is not tested"},
        {{0xFE, 0xFB, 0x90, 0x64}, false, "first byte not 0xFF"},
        {{0xFF, 0xDB, 0x90, 0x64}, false, "second byte below 0xE0"},
        {{0xFF, 0xF1, 0x50, 0x80}, false, "ADTS header (layer 00)"},
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> d(c.h.begin(), c.h.end());
        // Only the four header bytes are in the data, so plausibility needs no more than the
        // header itself.
        EXPECT_EQ(HeaderPlausible(d, 0), c.plausible) << c.why;
    }
}

TEST(FrameHeader, PlausibilityNeverReadsOutsideTheData) {
    std::vector<uint8_t> d = {0x00, 0xFF, 0xFB, 0x90, 0x64};
    EXPECT_TRUE(HeaderPlausible(d, 1));
    // Negative offsets, offsets that leave fewer than four bytes, and a huge offset must all fail
    // without reading past the vector.
    for (int64_t off : {-1LL, 2LL, 3LL, 4LL, 5LL, 1LL << 40}) {
        EXPECT_FALSE(HeaderPlausible(d, off)) << off;
    }
    // Three bytes of a header at the end of the data never pass.
    d = {0xFF, 0xFB, 0x90};
    EXPECT_FALSE(HeaderPlausible(d, 0));
    EXPECT_FALSE(HeaderPlausible({}, 0));
}

TEST(FrameHeader, DecodeAndFrameLength) {
    struct Case {
        uint8_t b1, b2, b3;
        const char* version;
        const char* layer;
        int32_t rate, bitrate, length, channels;
        const char* mode;
        bool crc;
    };
    const Case cases[] = {
        {0xFB, 0x90, 0x64, "1", "3", 44100, 128, 417, 2, "joint stereo", false},
        {0xFB, 0x92, 0x64, "1", "3", 44100, 128, 418, 2, "joint stereo", false},
        {0xFA, 0x90, 0x00, "1", "3", 44100, 128, 417, 2, "stereo", true},
        {0xFB, 0x90, 0xC4, "1", "3", 44100, 128, 417, 1, "mono", false},
        {0xFB, 0x90, 0x80, "1", "3", 44100, 128, 417, 2, "dual channel", false},
        {0xFB, 0xE4, 0x64, "1", "3", 48000, 320, 960, 2, "joint stereo", false},
        {0xFB, 0x98, 0x64, "1", "3", 32000, 128, 576, 2, "joint stereo", false},
        {0xF3, 0x80, 0x64, "2", "3", 22050, 64, 208, 2, "joint stereo", false},
        {0xE3, 0x18, 0x64, "2.5", "3", 8000, 8, 72, 2, "joint stereo", false},
        {0xE3, 0xE0, 0xC0, "2.5", "3", 11025, 160, 1044, 1, "mono", false},
        {0xFF, 0x10, 0x00, "1", "1", 44100, 32, 32, 2, "stereo", false},
        {0xFF, 0x12, 0x00, "1", "1", 44100, 32, 36, 2, "stereo", false},
        {0xF7, 0x10, 0x00, "2", "1", 22050, 32, 68, 2, "stereo", false},
        {0xFD, 0x80, 0x00, "1", "2", 44100, 128, 417, 2, "stereo", false},
        {0xF5, 0xE0, 0x00, "2", "2", 22050, 160, 1044, 2, "stereo", false},
    };
    for (const Case& c : cases) {
        const StreamInfo s = DecodedAt0(c.b1, c.b2, c.b3).Stream;
        const std::string at = "header FF " + std::to_string(c.b1) + " " + std::to_string(c.b2);
        EXPECT_STREQ(MpegVersionText(s.Decoder.MpegVersion), c.version) << at;
        EXPECT_STREQ(MpegLayerText(s.Decoder.MpegLayer), c.layer) << at;
        EXPECT_EQ(s.Decoder.HeaderSampleRate, c.rate) << at;
        EXPECT_EQ(s.Decoder.Bitrate, c.bitrate) << at;
        // Right after decoding the first header, the display bitrate equals the frame's own
        // bitrate.
        EXPECT_EQ(s.Decoder.DisplayBitrate, c.bitrate) << at;
        EXPECT_EQ(s.Decoder.FrameLength, c.length) << at;
        EXPECT_EQ(s.Channels, c.channels) << at;
        EXPECT_EQ(s.Decoder.ChannelModeText, c.mode) << at;
        EXPECT_EQ(s.Decoder.CrcPresent, c.crc) << at;
        // The padding flag is bit 1 of the third header byte.
        EXPECT_EQ(s.Decoder.Padding, (c.b2 >> 1) & 1) << at;
    }
}

TEST(FrameHeader, FieldsThatAHeaderDoesNotSetKeepTheirValues) {
    StreamInfo s = DecodedAt0(0xFB, 0x90, 0x64).Stream;  // MPEG-1 Layer III 128 kbit/s 44100 Hz
    // Version code 01 leaves the version (and so the sample-rate row) as it was.
    DecodeHeader(s, 0xEB, 0x94, 0x64);
    EXPECT_EQ(s.Decoder.MpegVersion, MpegVersionId::Mpeg1);
    // The sample-rate index in 0x94 is decoded against the MPEG-1 row kept from before, giving
    // 48000.
    EXPECT_EQ(s.Decoder.HeaderSampleRate, 48000);
    // Free format and index 15 leave the bitrate; so do the reserved sample rate and layer.
    DecodeHeader(s, 0xFB, 0x00, 0x64);
    EXPECT_EQ(s.Decoder.Bitrate, 128);
    // Index 15 in the bitrate lookup leaves the bitrate alone.
    LookupBitrate(s.Decoder, 0xF0);
    EXPECT_EQ(s.Decoder.Bitrate, 128);
    // A reserved layer code and a reserved sample-rate index leave the layer and rate. The bitrate
    // index still decodes, to 64 kbit/s in the kept MPEG-1 Layer III row.
    DecodeHeader(s, 0xF9, 0x5C, 0x64);
    EXPECT_EQ(s.Decoder.MpegLayer, MpegLayerId::Layer3);
    EXPECT_EQ(s.Decoder.HeaderSampleRate, 44100);  // from the free-format header before
    EXPECT_EQ(s.Decoder.Bitrate, 64);

    // Nothing decoded yet: no bitrate row and no frame length.
    SourceFile freshSource;
    freshSource.FileData = {0xFF, 0xFB, 0x90, 0x64};
    FrameDecoderState fresh;
    // A fresh state has no version or layer, so there is no table row to look up and the bitrate
    // stays 0.
    LookupBitrate(fresh, 0x90);
    EXPECT_EQ(fresh.Bitrate, 0);
    fresh.FrameLength = 99;
    // Without a decoded rate and bitrate, the length is not recomputed: the 99 set beforehand
    // survives.
    ComputeFrameLength(freshSource, fresh, 0);
    EXPECT_EQ(fresh.FrameLength, 99);
}

TEST(FrameHeader, FrameLengthTakesEachFramesBitrateAndPadding) {
    SourceFile source;
    source.FileData = {0xFF, 0xFB, 0x90, 0x64, 0xFF, 0xFB, 0xB2, 0x64};  // 128 kbit/s, then 192 kbit/s padded
    source.FileSize = 8;
    StreamInfo s;
    DecodeHeader(s, 0xFB, 0x90, 0x64);
    // Only the second header, at offset 4, is read: 144 × 192000 / 44100 = 626, plus one for
    // padding gives 627.
    ComputeFrameLength(source, s.Decoder, 4);
    EXPECT_EQ(s.Decoder.Bitrate, 192);
    EXPECT_EQ(s.Decoder.Padding, 1);
    EXPECT_EQ(s.Decoder.FrameLength, 627);
    // The display bitrate stays the first frame's, set by DecodeHeader and not touched by
    // ComputeFrameLength.
    EXPECT_EQ(s.Decoder.DisplayBitrate, 128);
    // Offsets whose header bytes are not in the data change nothing.
    for (int32_t off : {-1, 6, 7, 100}) {
        ComputeFrameLength(source, s.Decoder, off);
        EXPECT_EQ(s.Decoder.FrameLength, 627) << off;
    }
}

TEST(FrameHeader, GlobalGains) {
    struct Case {
        bool crc;
        int channels;
        std::array<uint8_t, 4> expected;  // gain11, gain21, gain12, gain22
    };
    // gain21 and gain22 start at 0xEE and stay so for a single channel.
    const Case cases[] = {
        {false, 2, {0x9D, 0x5A, 0xC3, 0x7E}},
        {true, 2, {0x9D, 0x5A, 0xC3, 0x7E}},
        {false, 1, {0x9D, 0xEE, 0xC3, 0xEE}},
        {true, 1, {0x9D, 0xEE, 0xC3, 0xEE}},
    };
    for (const Case& c : cases) {
        SourceFile source;
        auto& d = source.FileData;
        d.assign(100, 0);
        d[0] = 0xFF;
        d[1] = c.crc ? 0xFA : 0xFB;
        d[2] = 0x90;
        d[3] = c.channels == 1 ? 0xC4 : 0x64;
        source.FileSize = 100;
        // A CRC word after the header pushes the side information two bytes later.
        const size_t side = c.crc ? 6 : 4;
        // Global gain follows 9 + 3 + 8 = 20 bits of stereo side-information preamble plus 21 bits
        // of fields, giving bit 41. Each later channel or granule is 59 bits on. Mono's preamble
        // is 18 bits, giving 39 and 98.
        if (c.channels == 2) {
            PutBits8(d, side, 41, 0x9D);
            PutBits8(d, side, 100, 0x5A);
            PutBits8(d, side, 159, 0xC3);
            PutBits8(d, side, 218, 0x7E);
        } else {
            PutBits8(d, side, 39, 0x9D);
            PutBits8(d, side, 98, 0xC3);
        }
        StreamInfo s;
        DecodeHeader(s, d[1], d[2], d[3]);
        // Preset values mark the gains the reader must leave alone for a single channel.
        s.Decoder.FrameGains = {0xEE, 0xEE, 0xEE, 0xEE};
        ComputeFrameLength(source, s.Decoder, 0);
        ReadGlobalGains(source, s, 0);
        EXPECT_EQ(s.Decoder.FrameGains, c.expected) << "crc " << c.crc << " channels " << c.channels;
    }
}

TEST(FrameHeader, GainsPastTheEndOfTheDataReadAsZero) {
    SourceFile source;
    source.FileData = {0xFF, 0xFB, 0x90, 0x64, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF};
    source.FileSize = 10;
    StreamInfo s;
    s.Channels = 2;
    s.Decoder.FrameGains = {1, 2, 3, 4};
    // No header is decoded here, so the stream's preset two channels and no CRC decide where the
    // gains are read.
    ReadGlobalGains(source, s, 0);
    // gain11 (bits 41..48 after byte 4) has its last bit past the data; the others lie wholly past it.
    EXPECT_EQ(s.Decoder.FrameGains, (std::array<uint8_t, 4>{0xFE, 0, 0, 0}));
    // An offset far past the data reads every gain as zero rather than keeping the old values.
    ReadGlobalGains(source, s, 1000);
    EXPECT_EQ(s.Decoder.FrameGains, (std::array<uint8_t, 4>{0, 0, 0, 0}));
}

TEST(FrameHeader, Texts) {
    EXPECT_STREQ(MpegVersionText(MpegVersionId::Mpeg1), "1");
    EXPECT_STREQ(MpegVersionText(MpegVersionId::Mpeg25), "2.5");
    EXPECT_STREQ(MpegVersionText(MpegVersionId::None), "");
    EXPECT_STREQ(MpegLayerText(MpegLayerId::Layer3), "3");
    EXPECT_STREQ(MpegLayerText(MpegLayerId::None), "");
}
