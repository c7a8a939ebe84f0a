#include "core/mpeg/Layer3.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "GaplessFixture.h"
#include "IndexedStream.h"

using namespace sarvello;
using namespace sarvello::test;

TEST(Layer3, MainDataBegin) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        bool readable;
        int32_t begin;
    };
    const Case cases[] = {
        // 9 bits across two bytes: 1 0110 1011 = 363.
        {"MPEG-1", {0xFF, 0xFB, 0x90, 0x64, 0xB5, 0x80}, true, 363},
        {"MPEG-1, largest", {0xFF, 0xFB, 0x90, 0x64, 0xFF, 0xFF}, true, 511},
        {"MPEG-1 after the CRC", {0xFF, 0xFA, 0x90, 0x64, 0xAA, 0xAA, 0x01, 0x00}, true, 2},
        {"MPEG-2, 8 bits", {0xFF, 0xF3, 0x80, 0x44, 0xFF}, true, 255},
        {"MPEG-2.5", {0xFF, 0xE3, 0x28, 0x04, 0x7B}, true, 123},
        {"MPEG-1, field cut off", {0xFF, 0xFB, 0x90, 0x64, 0xB5}, false, 0},
        {"MPEG-2, field cut off", {0xFF, 0xF3, 0x80, 0x44}, false, 0},
        {"Layer II has none", {0xFF, 0xFD, 0x90, 0x64, 0xB5, 0x80}, false, 0},
    };
    for (const Case& c : cases) {
        const auto h = ParseMpegHeaderAt(c.bytes, 0);
        ASSERT_TRUE(h.has_value()) << c.what;
        const auto begin = ReadMainDataBegin(c.bytes, 0, *h);
        EXPECT_EQ(begin.has_value(), c.readable) << c.what;
        EXPECT_EQ(begin.value_or(0), c.begin) << c.what;
    }
    // At an offset inside the data, and past it.
    const std::vector<uint8_t> data = {0x00, 0xFF, 0xF3, 0x80, 0x44, 0x2A};
    const MpegHeader h = *ParseMpegHeaderAt(data, 1);
    EXPECT_EQ(ReadMainDataBegin(data, 1, h), 42);
    EXPECT_FALSE(ReadMainDataBegin(data, 2, h).has_value());
    EXPECT_FALSE(ReadMainDataBegin(data, -5, h).has_value());
}

TEST(Layer3, ReadsMainDataBeginAndTheReservoirBytesOfAFrame) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        int32_t freeFormat;
        bool readable;
        int32_t begin, mainData;
    } cases[] = {
        // 9 bits across two bytes: 1 0110 1011 = 363.
        {"MPEG-1 stereo", {0xFF, 0xFB, 0x90, 0x64, 0xB5, 0x80}, 0, true, 363, 417 - 4 - 32},
        {"MPEG-1 stereo, largest", {0xFF, 0xFB, 0x90, 0x64, 0xFF, 0xFF}, 0, true, 511, 381},
        // With a CRC the field and the main data follow its two bytes.
        {"MPEG-1 with CRC", {0xFF, 0xFA, 0x90, 0x64, 0xAA, 0xAA, 0x01, 0x00}, 0, true, 2, 417 - 4 - 2 - 32},
        {"MPEG-1 mono, padded", {0xFF, 0xFB, 0x92, 0xC4, 0x00, 0x80}, 0, true, 1, 418 - 4 - 17},
        {"MPEG-2 stereo, 8 bits", {0xFF, 0xF3, 0x80, 0x44, 0xFF, 0x80}, 0, true, 255, 208 - 4 - 17},
        {"MPEG-2.5 8 kHz", {0xFF, 0xE3, 0x28, 0x04, 0x7B, 0x00}, 0, true, 123, 144 - 4 - 17},
        {"free format with its length", {0xFF, 0xFB, 0x00, 0x64, 0x00, 0x00}, 653, true, 0, 653 - 4 - 32},
        {"free format, length unknown", {0xFF, 0xFB, 0x00, 0x64, 0x00, 0x00}, 0, false, 0, 0},
        {"Layer II", {0xFF, 0xFD, 0x90, 0x64, 0x00, 0x00}, 0, false, 0, 0},
        {"reserved version", {0xFF, 0xEB, 0x90, 0x64, 0x00, 0x00}, 0, false, 0, 0},
        {"bitrate index 15", {0xFF, 0xFB, 0xF0, 0x64, 0x00, 0x00}, 0, false, 0, 0},
        {"no sync", {0xFE, 0xFB, 0x90, 0x64, 0x00, 0x00}, 0, false, 0, 0},
        {"side information cut off", {0xFF, 0xFB, 0x90, 0x64, 0x00}, 0, false, 0, 0},
        {"header cut off", {0xFF, 0xFB, 0x90}, 0, false, 0, 0},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Side information is read in full: pad the frame out unless the case
        // is about data that ends early.
        const bool cut = std::string(c.what).find("cut off") != std::string::npos;
        if (!cut) c.bytes.resize(60, 0);
        const auto reach = ReadLayer3Reach(c.bytes, 0, c.freeFormat);
        ASSERT_EQ(reach.has_value(), c.readable);
        if (!reach) continue;
        EXPECT_EQ(reach->MainDataBegin, c.begin);
        EXPECT_EQ(reach->FrameLength - reach->MainDataOffset, c.mainData);
    }
    const std::vector<uint8_t> frame = {0xFF, 0xFB, 0x90, 0x64, 0x00, 0x00};
    EXPECT_FALSE(ReadLayer3Reach(frame, -1, 0).has_value());
    EXPECT_FALSE(ReadLayer3Reach(frame, 3, 0).has_value());
}

TEST(Layer3, ReservoirPiecesWalkBackThroughTheAreasNearestFirst) {
    // MPEG-2.5 stereo at 8 kHz: 123 bytes of main data per frame.
    FileParts st = IndexedStream(Mpeg25Stereo, 144, 10, {{5, 255}});
    const auto piecesOf = [&](uint32_t frame, int32_t bytes) {
        return ReservoirPieces(st.Source, st.Frames, 0, frame, bytes);
    };
    const auto pieces = piecesOf(5, 255);
    ASSERT_TRUE(pieces);
    const std::vector<ReservoirPiece> expected = {{4, 4 * 144 + 21, 123}, {3, 3 * 144 + 21, 123}, {2, 3 * 144 - 9, 9}};
    EXPECT_EQ(*pieces, expected);
    EXPECT_EQ(piecesOf(5, 0), std::vector<ReservoirPiece>{});
    // Past the stream's start, or through a frame that cannot be read.
    EXPECT_FALSE(piecesOf(2, 247));
    // Past the indexed frames: their positions are not known.
    st.Frames.IndexedFrameCount = 4;
    EXPECT_FALSE(piecesOf(5, 255));
    st.Frames.IndexedFrameCount = 10;
    st.Source.FileData[3 * 144 + 1] = 0xFD;
    EXPECT_FALSE(piecesOf(5, 255));
}

TEST(Layer3, GlobalGainFieldsAtTheirBitsPerChannelCount) {
    // Side information of zeros from byte 0 with eight one bits at one
    // field's place at a time: that field reads 0xFF and every other 0.
    struct Case {
        const char* what;
        int32_t channels;
        std::array<int, 4> bits;  // -1: the stream has no such field
    };
    const Case cases[] = {
        {"stereo", 2, {41, 100, 159, 218}},
        {"mono", 1, {39, -1, 98, -1}},
        {"no channels", 0, {-1, -1, -1, -1}},
        {"three channels", 3, {-1, -1, -1, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (size_t k = 0; k < 4; ++k) {
            std::vector<uint8_t> side(40, 0x00);
            if (c.bits[k] >= 0) {
                // Eight one bits from bit c.bits[k], most significant first.
                for (int b = c.bits[k]; b < c.bits[k] + 8; ++b) {
                    side[static_cast<size_t>(b / 8)] |= static_cast<uint8_t>(0x80 >> (b % 8));
                }
            }
            const auto gains = ReadGlobalGainFields(side, 0, c.channels);
            for (size_t j = 0; j < 4; ++j) {
                ASSERT_EQ(gains[j].has_value(), c.bits[j] >= 0) << "field " << j;
                if (gains[j]) {
                    EXPECT_EQ(*gains[j], j == k ? 0xFF : 0x00) << "field " << j << ", ones in " << k;
                }
            }
        }
    }
    // Bits past the end of the data read as 0; the side information may start anywhere.
    const std::vector<uint8_t> ones(6, 0xFF);
    const auto cut = ReadGlobalGainFields(ones, 0, 2);
    EXPECT_EQ(cut[0], std::optional<uint8_t>(0xFE));
    EXPECT_EQ(cut[3], std::optional<uint8_t>(0x00));
    const auto after = ReadGlobalGainFields(ones, 1000, 1);
    EXPECT_EQ(after[0], std::optional<uint8_t>(0x00));
    EXPECT_FALSE(after[1].has_value());
}

TEST(Layer3, InformationFrameNeedsZeroSideInformationAndItsWholeTag) {
    // An Info frame of an MPEG-1 stereo stream: zero side information, then the tag.
    StreamBytes b;
    b.Frame({0xFF, 0xFB, 0x90, 0x64}, 417, 0x00);
    std::memcpy(&b.bytes[36], "Info", 4);
    b.Mpeg1Frames(2);
    EXPECT_TRUE(IsInformationFrame(b.bytes, 0));
    // Nonzero side information before "Info": an audio frame, not an information frame.
    b.bytes[20] = 1;
    EXPECT_FALSE(IsInformationFrame(b.bytes, 0));
    EXPECT_FALSE(IsInformationFrame(b.bytes, 417));
    // A frame cut off before its tag is none either (and nothing is read past the data).
    std::vector<uint8_t> cut(b.bytes.begin(), b.bytes.begin() + 38);
    EXPECT_FALSE(IsInformationFrame(cut, 0));
}

TEST(Layer3, ReadsTheSourcesTrimFromTheExtensionsDecodersTrimBy) {
    // lame's and ffmpeg's libmp3lame's tags (ffmpeg writes "Lavf" with
    // +bitexact, "Lavc" and its version without), a delay of 0 among them.
    struct Case {
        const char* file;
        bool found;
        const char* encoder;
        int32_t delay, padding;
        uint32_t frames;
    } cases[] = {{"cbr_info.mp3", true, "LAME3.100", 576, 1080, 78},
                 {"vbr.mp3", true, "LAME3.100", 576, 918, 97},
                 {"mono8k.mp3", true, "LAME3.100", 576, 704, 30},
                 {"id3v2.mp3", true, "LAME3.100", 576, 1080, 78},
                 {"ffmpeg_cbr.mp3", true, "Lavf lame", 576, 1080, 78},
                 {"ffmpeg_xing.mp3", true, "Lavf lame", 576, 918, 97},
                 {"lavc_delay0.mp3", true, "Lavc59.37", 0, 1080, 78},
                 {"truncated_info.mp3", true, "LAME3.100", 576, 1080, 78},
                 {"cbr_noinfo.mp3", false, "", 0, 0, 0},
                 {"mpeg25_8k.mp3", false, "", 0, 0, 0},
                 {"vbri.mp3", false, "", 0, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const FileParts s = WalkedFixtureParts(c.file);
        const auto tag = ReadSourceEncoderTag(s.Source.FileData, s.Stream.FrameSearchStart);
        ASSERT_EQ(tag.has_value(), c.found);
        // The tag of the information frame right before the first audio frame.
        const auto before = SourceEncoderTagOf(s.Source, s.Stream);
        ASSERT_EQ(before.has_value(), c.found);
        if (!tag) continue;
        EXPECT_EQ(tag->Delay, c.delay);
        EXPECT_EQ(tag->Padding, c.padding);
        EXPECT_EQ(tag->Frames, c.frames);
        EXPECT_EQ(std::string(tag->Encoder.begin(), tag->Encoder.end()), c.encoder);
        EXPECT_EQ(IsLameEncoderString(tag->Encoder), c.encoder[0] == 'L' && c.encoder[1] == 'A');
        EXPECT_EQ(before->Delay, c.delay);
        EXPECT_EQ(before->Padding, c.padding);
    }
    // Strings of other encoders: ffmpeg does not trim by them, so neither
    // does the program; ffmpeg's own count only with all four letters.
    for (const char* other : {"GOGO", "Lav ", "LAMX", "\0\0\0\0"}) {
        SCOPED_TRACE(other);
        FileParts s = WalkedFixtureParts("cbr_info.mp3");
        std::memcpy(&s.Source.FileData[36 + 120], other, 4);
        EXPECT_FALSE(ReadSourceEncoderTag(s.Source.FileData, 0));
        EXPECT_FALSE(SourceEncoderTagOf(s.Source, s.Stream));
    }
    // No frame count: libmpg123 and GStreamer trim nothing. (The frame count
    // field is left out and the flag cleared; the tag moves up four bytes.)
    FileParts s = WalkedFixtureParts("cbr_info.mp3");
    auto& d = s.Source.FileData;
    d[36 + 7] &= 0xFE;
    d.erase(d.begin() + 36 + 8, d.begin() + 36 + 12);
    d.insert(d.begin() + 417 - 4, 4, 0);
    EXPECT_FALSE(ReadSourceEncoderTag(d, 0));
    EXPECT_TRUE(ReadSourceEncoderTag(WalkedFixtureParts("cbr_info.mp3").Source.FileData, 0));
    // A tag cut off by the end of the data.
    s = WalkedFixtureParts("cbr_info.mp3");
    s.Source.FileData.resize(36 + 140);
    EXPECT_FALSE(ReadSourceEncoderTag(s.Source.FileData, 0));
    EXPECT_FALSE(ReadSourceEncoderTag(s.Source.FileData, -1));
    s.Source.FileData.resize(36 + 10);
    EXPECT_FALSE(ReadSourceEncoderTag(s.Source.FileData, 0));
    // An information frame that does not end where the audio starts is not the source's.
    s = WalkedFixtureParts("cbr_info.mp3");
    ASSERT_TRUE(SourceEncoderTagOf(s.Source, s.Stream));
    s.Stream.FirstFrameOffset += 1;
    EXPECT_FALSE(SourceEncoderTagOf(s.Source, s.Stream));
}
