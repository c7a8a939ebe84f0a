/*
 * Tests the MPEG audio header parser on hand-picked bytes: every field of valid headers, refusal
 * of headers a decoder cannot use, the bitrate, sample rate, samples-per-frame and
 * side-information tables, the frame-length arithmetic, free-format lengths and the ID3v2 tag
 * size. Each test runs a table of cases through one function and compares fields one by one.
 * SCOPED_TRACE or a streamed label names the failing case by its bytes or description.
 */
#include "core/mpeg/MpegHeader.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

using namespace sarvello;

namespace {

using V = MpegVersionId;
using L = MpegLayerId;
using M = ChannelMode;

// Formats the four header bytes as "FF FB 90 64": 11 characters and the terminator, within the 16
// of the buffer.
std::string Hex(const std::array<uint8_t, 4>& b) {
    char text[16];
    std::snprintf(text, sizeof text, "%02X %02X %02X %02X", b[0], b[1], b[2], b[3]);
    return text;
}

}  // namespace

TEST(MpegHeader, EveryFieldOfAHeader) {
    struct Case {
        std::array<uint8_t, 4> b;
        V version;
        L layer;
        bool crc;
        int32_t bitrate, rate;
        int padding;
        M mode;
        int modeExtension, emphasis;
        int32_t length, samples, sideInfo;
    };
    // Lengths follow the standard formula with truncation: MPEG-1 Layer III at 128 kbit/s and 44.1
    // kHz gives 144 x 128000 / 44100 = 417.96, so 417, and the padding bit makes it 418.
    const Case cases[] = {
        {{0xFF, 0xFB, 0x90, 0x64}, V::Mpeg1, L::Layer3, false, 128, 44100, 0, M::JointStereo, 2, 0, 417, 1152, 32},
        {{0xFF, 0xFB, 0x92, 0x64}, V::Mpeg1, L::Layer3, false, 128, 44100, 1, M::JointStereo, 2, 0, 418, 1152, 32},
        {{0xFF, 0xFA, 0x90, 0xC4}, V::Mpeg1, L::Layer3, true, 128, 44100, 0, M::Mono, 0, 0, 417, 1152, 17},
        {{0xFF, 0xFB, 0xE4, 0x00}, V::Mpeg1, L::Layer3, false, 320, 48000, 0, M::Stereo, 0, 0, 960, 1152, 32},
        {{0xFF, 0xFB, 0x18, 0x80}, V::Mpeg1, L::Layer3, false, 32, 32000, 0, M::DualChannel, 0, 0, 144, 1152, 32},
        {{0xFF, 0xF3, 0x80, 0x64}, V::Mpeg2, L::Layer3, false, 64, 22050, 0, M::JointStereo, 2, 0, 208, 576, 17},
        // 8 kbit/s speech: 26-byte frames.
        {{0xFF, 0xF3, 0x12, 0xC4}, V::Mpeg2, L::Layer3, false, 8, 22050, 1, M::Mono, 0, 0, 27, 576, 9},
        {{0xFF, 0xE3, 0x18, 0x64}, V::Mpeg25, L::Layer3, false, 8, 8000, 0, M::JointStereo, 2, 0, 72, 576, 17},
        {{0xFF, 0xE3, 0xE0, 0xC0}, V::Mpeg25, L::Layer3, false, 160, 11025, 0, M::Mono, 0, 0, 1044, 576, 9},
        {{0xFF, 0xFF, 0x10, 0x00}, V::Mpeg1, L::Layer1, false, 32, 44100, 0, M::Stereo, 0, 0, 32, 384, 0},
        {{0xFF, 0xFF, 0x12, 0x00}, V::Mpeg1, L::Layer1, false, 32, 44100, 1, M::Stereo, 0, 0, 36, 384, 0},
        {{0xFF, 0xF7, 0x10, 0x00}, V::Mpeg2, L::Layer1, false, 32, 22050, 0, M::Stereo, 0, 0, 68, 384, 0},
        {{0xFF, 0xFD, 0x80, 0x00}, V::Mpeg1, L::Layer2, false, 128, 44100, 0, M::Stereo, 0, 0, 417, 1152, 0},
        {{0xFF, 0xF5, 0xE0, 0x00}, V::Mpeg2, L::Layer2, false, 160, 22050, 0, M::Stereo, 0, 0, 1044, 1152, 0},
        // Emphasis, and a mode extension outside joint stereo, are read as they are.
        {{0xFF, 0xFB, 0x90, 0x35}, V::Mpeg1, L::Layer3, false, 128, 44100, 0, M::Stereo, 3, 1, 417, 1152, 32},
        // Free format: no bitrate, no length.
        {{0xFF, 0xFB, 0x00, 0x64}, V::Mpeg1, L::Layer3, false, 0, 44100, 0, M::JointStereo, 2, 0, 0, 1152, 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Hex(c.b));
        const auto parsed = ParseMpegHeader(c.b);
        ASSERT_TRUE(parsed.has_value());
        const MpegHeader& h = *parsed;
        EXPECT_EQ(h.Version, c.version);
        EXPECT_EQ(h.Layer, c.layer);
        EXPECT_EQ(h.Crc, c.crc);
        // A CRC adds two bytes right after the four header bytes.
        EXPECT_EQ(h.HeaderBytes(), c.crc ? 6 : 4);
        EXPECT_EQ(h.Bitrate, c.bitrate);
        EXPECT_EQ(h.SampleRate, c.rate);
        EXPECT_EQ(h.Padding, c.padding);
        EXPECT_EQ(h.Mode, c.mode);
        // Only Mono gives one channel; stereo, joint stereo and dual channel all give two.
        EXPECT_EQ(h.Channels(), c.mode == M::Mono ? 1 : 2);
        EXPECT_EQ(h.ModeExtension, c.modeExtension);
        EXPECT_EQ(h.Emphasis, c.emphasis);
        EXPECT_EQ(h.FrameLength, c.length);
        EXPECT_EQ(h.SamplesPerFrame, c.samples);
        EXPECT_EQ(h.SideInfoSize, c.sideInfo);
        // Bitrate index 0 is free format, whose bitrate reads as 0.
        EXPECT_EQ(h.FreeFormat(), c.bitrate == 0);
    }
    // The flag bits.
    const MpegHeader flags = DecodeMpegHeader(0xFB, 0x91, 0x0C);
    EXPECT_TRUE(flags.Private);
    EXPECT_TRUE(flags.Copyright);
    EXPECT_TRUE(flags.Original);
    const MpegHeader none = DecodeMpegHeader(0xFB, 0x90, 0x00);
    EXPECT_FALSE(none.Private || none.Copyright || none.Original);
}

TEST(MpegHeader, HeadersADecoderCannotUseAreRefused) {
    const std::array<uint8_t, 4> refused[] = {
        {0xFE, 0xFB, 0x90, 0x64},  // no sync
        {0xFF, 0xDB, 0x90, 0x64},  // eleventh sync bit missing
        {0xFF, 0xEB, 0x90, 0x64},  // reserved version
        {0xFF, 0xF9, 0x90, 0x64},  // reserved layer
        {0xFF, 0xFB, 0xF0, 0x64},  // bitrate index 15
        {0xFF, 0xFB, 0x9C, 0x64},  // reserved sample rate
        {0xFF, 0xF1, 0x50, 0x80},  // ADTS
    };
    // Each refused header would still decode field by field, but ParseMpegHeader returns nothing
    // for it.
    for (const auto& b : refused) EXPECT_FALSE(ParseMpegHeader(b).has_value()) << Hex(b);
    // Fewer than four bytes, and offsets outside the data.
    const std::vector<uint8_t> data = {0x00, 0xFF, 0xFB, 0x90, 0x64};
    // Three bytes are too few for a header, even when they start with a valid sync.
    EXPECT_FALSE(ParseMpegHeader(std::span(data).first(3)).has_value());
    EXPECT_TRUE(ParseMpegHeaderAt(data, 1).has_value());
    // Offset 0 finds the 0x00 byte instead of a sync, offsets 2 and 5 leave fewer than four bytes,
    // and neither the negative nor the very large offset may read outside the data.
    for (int64_t off : {-1LL, 0LL, 2LL, 5LL, 1LL << 40}) EXPECT_FALSE(ParseMpegHeaderAt(data, off).has_value()) << off;
    // The reserved codes still decode field by field.
    const MpegHeader reserved = DecodeMpegHeader(0xE9, 0xFC, 0x00);
    EXPECT_EQ(reserved.Version, V::None);
    EXPECT_EQ(reserved.Layer, L::None);
    EXPECT_EQ(reserved.BitrateIndex, 15);
    EXPECT_EQ(reserved.SampleRateIndex, 3);
    EXPECT_EQ(reserved.Bitrate, 0);
    EXPECT_EQ(reserved.SampleRate, 0);
    EXPECT_EQ(reserved.FrameLength, 0);
    EXPECT_EQ(reserved.SamplesPerFrame, 0);
}

TEST(MpegHeader, Tables) {
    // Bitrate rows: every index of each (version, layer) row.
    struct Row {
        V v;
        L l;
        std::array<int32_t, 16> kbps;
    };
    // MPEG-2 and MPEG-2.5 share their Layer II and Layer III rows; the None rows expect 0 at every
    // index.
    const Row rows[] = {
        {V::Mpeg1, L::Layer1, {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0}},
        {V::Mpeg1, L::Layer2, {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0}},
        {V::Mpeg1, L::Layer3, {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0}},
        {V::Mpeg2, L::Layer1, {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0}},
        {V::Mpeg2, L::Layer2, {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0}},
        {V::Mpeg2, L::Layer3, {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0}},
        {V::Mpeg25, L::Layer1, {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0}},
        {V::Mpeg25, L::Layer3, {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0}},
        {V::None, L::Layer3, {}},
        {V::Mpeg1, L::None, {}},
    };
    // All 16 indexes are checked, so index 0 (free format) and index 15 (invalid) must give 0 in
    // every row.
    for (const Row& r : rows) {
        for (int i = 0; i < 16; ++i) {
            EXPECT_EQ(MpegBitrate(r.v, r.l, i), r.kbps[static_cast<size_t>(i)])
                << static_cast<int>(r.v) << "/" << static_cast<int>(r.l) << " index " << i;
        }
    }

    // Sample rates.
    const std::array<int32_t, 4> rates[] = {{44100, 48000, 32000, 0}, {22050, 24000, 16000, 0}, {11025, 12000, 8000, 0}};
    const V versions[] = {V::Mpeg1, V::Mpeg2, V::Mpeg25};
    // Index 3 is reserved in every version; MPEG-2 halves the MPEG-1 rates and MPEG-2.5 quarters
    // them.
    for (size_t v = 0; v < 3; ++v) {
        for (int i = 0; i < 4; ++i) EXPECT_EQ(MpegSampleRate(versions[v], i), rates[v][static_cast<size_t>(i)]);
    }
    EXPECT_EQ(MpegSampleRate(V::None, 0), 0);

    // Samples per frame and Layer III side information.
    struct Shape {
        V v;
        L l;
        int32_t samples;
        int32_t sideStereo, sideMono;
    };
    // Side information size depends only on version and mode, not on the layer: 32 or 17 bytes for
    // MPEG-1, 17 or 9 otherwise, even with no layer, and 0 with no version.
    const Shape shapes[] = {
        {V::Mpeg1, L::Layer1, 384, 32, 17},  {V::Mpeg1, L::Layer2, 1152, 32, 17}, {V::Mpeg1, L::Layer3, 1152, 32, 17},
        {V::Mpeg2, L::Layer1, 384, 17, 9},   {V::Mpeg2, L::Layer2, 1152, 17, 9},  {V::Mpeg2, L::Layer3, 576, 17, 9},
        {V::Mpeg25, L::Layer1, 384, 17, 9},  {V::Mpeg25, L::Layer2, 1152, 17, 9}, {V::Mpeg25, L::Layer3, 576, 17, 9},
        {V::None, L::Layer3, 0, 0, 0},       {V::Mpeg1, L::None, 0, 32, 17},
    };
    for (const Shape& c : shapes) {
        const std::string at = std::to_string(static_cast<int>(c.v)) + "/" + std::to_string(static_cast<int>(c.l));
        EXPECT_EQ(MpegSamplesPerFrame(c.v, c.l), c.samples) << at;
        EXPECT_EQ(Layer3SideInfoSize(c.v, M::JointStereo), c.sideStereo) << at;
        EXPECT_EQ(Layer3SideInfoSize(c.v, M::DualChannel), c.sideStereo) << at;
        EXPECT_EQ(Layer3SideInfoSize(c.v, M::Mono), c.sideMono) << at;
    }

    // Frame lengths: every division truncates; unknowns give 0.
    EXPECT_EQ(MpegFrameLength(V::Mpeg1, L::Layer3, 128, 44100, 0), 417);
    // MPEG-2 Layer III uses 72 in place of 144: 72 x 8000 / 22050 = 26.12, truncated to 26.
    EXPECT_EQ(MpegFrameLength(V::Mpeg2, L::Layer3, 8, 22050, 0), 26);
    // Layer II keeps 144 in every version: 144 x 8000 / 8000 = 144, plus one padding byte gives
    // 145.
    EXPECT_EQ(MpegFrameLength(V::Mpeg25, L::Layer2, 8, 8000, 1), 145);
    EXPECT_EQ(MpegFrameLength(V::Mpeg2, L::Layer1, 32, 22050, 1), 72);
    EXPECT_EQ(MpegFrameLength(V::None, L::Layer3, 128, 44100, 0), 0);
    // A bitrate or sample rate of 0 gives length 0, with no division by zero.
    EXPECT_EQ(MpegFrameLength(V::Mpeg1, L::Layer3, 0, 44100, 1), 0);
    EXPECT_EQ(MpegFrameLength(V::Mpeg1, L::Layer3, 128, 0, 0), 0);
}

TEST(MpegHeader, FreeFormatLength) {
    struct Case {
        std::array<uint8_t, 4> b;
        int32_t measured, length;
    };
    const Case cases[] = {
        {{0xFF, 0xFB, 0x00, 0x64}, 500, 500},
        {{0xFF, 0xFB, 0x02, 0x64}, 500, 501},  // one padding byte
        {{0xFF, 0xFF, 0x02, 0x00}, 500, 504},  // Layer I pads a 4-byte slot
        {{0xFF, 0xFB, 0x02, 0x64}, 0, 0},      // not measured
        {{0xFF, 0xFB, 0x92, 0x64}, 500, 418},  // not free format: its own length
    };
    // LengthWith adds padding to a measured free-format length, one byte for Layer III or one
    // 4-byte slot for Layer I; unmeasured gives 0, and a header with a bitrate keeps its own
    // computed length.
    for (const Case& c : cases) EXPECT_EQ(ParseMpegHeader(c.b)->LengthWith(c.measured), c.length) << Hex(c.b);
}

TEST(MpegHeader, Id3v2TagSize) {
    struct Case {
        const char* what;
        std::vector<uint8_t> head;
        std::optional<int64_t> size;
    };
    // The size bytes are syncsafe, seven bits each, plus the 10-byte header: 0x02 0x01 gives 2 x
    // 128 + 1 = 257, so 267, and the footer flag 0x10 adds another 10 for 277.
    const Case cases[] = {
        {"267", {'I', 'D', '3', 3, 0, 0, 0x00, 0x00, 0x02, 0x01}, 267},
        {"16394", {'I', 'D', '3', 4, 0, 0, 0x00, 0x01, 0x00, 0x00}, 16394},
        {"largest", {'I', 'D', '3', 4, 0, 0, 0x7F, 0x7F, 0x7F, 0x7F}, 10 + (int64_t{1} << 28) - 1},
        {"footer", {'I', 'D', '3', 4, 0, 0x10, 0x00, 0x00, 0x02, 0x01}, 277},
        {"other flags", {'I', 'D', '3', 4, 0, 0xE0, 0x00, 0x00, 0x02, 0x01}, 267},
        {"size byte not syncsafe", {'I', 'D', '3', 3, 0, 0, 0x00, 0x00, 0x02, 0x81}, std::nullopt},
        {"top size byte not syncsafe", {'I', 'D', '3', 3, 0, 0, 0x80, 0x00, 0x00, 0x00}, std::nullopt},
        {"version 0xFF", {'I', 'D', '3', 0xFF, 0, 0, 0x00, 0x00, 0x02, 0x01}, std::nullopt},
        {"revision 0xFF", {'I', 'D', '3', 3, 0xFF, 0, 0x00, 0x00, 0x02, 0x01}, std::nullopt},
        {"not ID3", {'I', 'D', '4', 3, 0, 0, 0x00, 0x00, 0x02, 0x01}, std::nullopt},
        {"header cut off", {'I', 'D', '3', 3, 0, 0, 0x00, 0x00, 0x02}, std::nullopt},
        {"empty", {}, std::nullopt},
    };
    // A size byte with its top bit set, a version or revision of 0xFF, a wrong magic or fewer than
    // ten bytes all give no size.
    for (const Case& c : cases) EXPECT_EQ(Id3v2TagSize(c.head), c.size) << c.what;
}
