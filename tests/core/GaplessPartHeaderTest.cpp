#include "core/mpeg/GaplessPartHeader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "GaplessFixture.h"
#include "core/mpeg/Crc16.h"
#include "core/mpeg/Layer3.h"

namespace sarvello {
namespace {

using test::FileParts;
using test::WalkedFixtureParts;

uint32_t U32(const std::vector<uint8_t>& d, size_t at) {
    return (uint32_t{d[at]} << 24) | (uint32_t{d[at + 1]} << 16) | (uint32_t{d[at + 2]} << 8) | d[at + 3];
}
uint16_t U16(const std::vector<uint8_t>& d, size_t at) { return static_cast<uint16_t>((d[at] << 8) | d[at + 1]); }

size_t SideInfo(const std::vector<uint8_t>& frame) {
    const bool mpeg1 = ((frame[1] >> 3) & 3) == 3;
    const bool mono = (frame[3] >> 6) == 3;
    return mpeg1 ? (mono ? 17 : 32) : (mono ? 9 : 17);
}

// Offsets in the encoder extension, which follows the 120-byte Xing part.
constexpr size_t ReplayGainAt = 11, DelayAt = 21, MusicLengthAt = 28, MusicCrcAt = 32, TagCrcAt = 34;
constexpr size_t TocAt = 16;

TEST(Crc16Arc, StandardCheckValueAndContinuation) {
    const std::string text = "123456789";
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    EXPECT_EQ(Crc16Arc(bytes, text.size()), 0xBB3D);
    EXPECT_EQ(Crc16Arc(bytes + 4, 5, Crc16Arc(bytes, 4)), 0xBB3D);
    EXPECT_EQ(Crc16Arc(bytes, 0), 0);
}

// Protected frames: the CRC-16 with polynomial 0x8005 and initial value
// 0xFFFF (its check value), as lame stored it in every frame of a protected
// stream, its Info frame too.
TEST(Crc16Mpeg, CheckValueAndTheCrcsLameStored) {
    const std::string text = "123456789";
    EXPECT_EQ(Crc16Mpeg(reinterpret_cast<const uint8_t*>(text.data()), text.size()), 0xAEE7);
    const FileParts w = WalkedFixtureParts("crc.mp3");
    const std::vector<uint8_t>& d = w.Source.FileData;
    std::vector<size_t> frames = {static_cast<size_t>(w.Stream.FrameSearchStart)};
    for (int32_t off : w.Frames.FrameOffsets) frames.push_back(static_cast<size_t>(off));
    ASSERT_GT(frames.size(), 50u);
    for (size_t at : frames) {
        ASSERT_EQ(d[at + 1] & 1, 0) << at;
        EXPECT_EQ(U16(d, at + 4), Crc16Mpeg(&d[at + 6], 32, Crc16Mpeg(&d[at + 2], 2))) << at;
    }
}

// lame's own information frames: our CRC over the ranges the format names
// gives their stored CRCs, and a header frame built for the whole stream from
// the stream's own facts says what lame's says, field for field.
TEST(GaplessHeaderFrame, MatchesTheTagsLameWrote) {
    struct Case {
        const char* file;
        bool cbr;  // lame's frame then has the stream's bitrate, as ours does
    } cases[] = {{"cbr_info.mp3", true}, {"mono.mp3", true},  {"mpeg2_22k.mp3", true},
                 {"vbr.mp3", false},     {"abr.mp3", false},  {"crc.mp3", false},
                 {"mono8k.mp3", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const FileParts w = WalkedFixtureParts(c.file);
        const StreamInfo& s = w.Stream;
        const std::vector<uint8_t>& d = w.Source.FileData;
        const auto infoAt = static_cast<size_t>(s.FrameSearchStart);
        const auto info = ReadLayer3Reach(d, static_cast<int64_t>(infoAt), 0);
        ASSERT_TRUE(info);
        ASSERT_EQ(infoAt + static_cast<size_t>(info->FrameLength), static_cast<size_t>(s.FirstFrameOffset));
        const std::vector<uint8_t> lame(d.begin() + static_cast<std::ptrdiff_t>(infoAt),
                                        d.begin() + s.FirstFrameOffset);
        const size_t tagAt = 4 + SideInfo(lame);
        const size_t ext = tagAt + 120;
        const size_t musicEnd = w.Source.HasId3v1 ? d.size() - 128 : d.size();
        const uint8_t* music = d.data() + s.FirstFrameOffset;
        const size_t musicBytes = musicEnd - static_cast<size_t>(s.FirstFrameOffset);

        EXPECT_EQ(Crc16Arc(music, musicBytes), U16(lame, ext + MusicCrcAt));
        EXPECT_EQ(Crc16Arc(lame.data(), ext + TagCrcAt), U16(lame, ext + TagCrcAt));

        const auto source = ReadSourceEncoderTag(d, static_cast<int64_t>(infoAt));
        ASSERT_TRUE(source);
        GaplessHeaderFields f;
        const auto first = static_cast<size_t>(s.FirstFrameOffset);
        f.StreamHeader = {d[first], d[first + 1], d[first + 2], d[first + 3]};
        f.Vbr = std::memcmp(&lame[tagAt], "Xing", 4) == 0;
        for (int32_t off : w.Frames.FrameOffsets) {
            f.FrameStarts.push_back(static_cast<uint32_t>(off - s.FirstFrameOffset));
        }
        f.MusicBytes = static_cast<uint32_t>(musicBytes);
        f.MusicCrc = Crc16Arc(music, musicBytes);
        f.Delay = source->Delay;
        f.Padding = source->Padding;
        f.Source = source;
        const std::vector<uint8_t> ours = BuildGaplessHeaderFrame(f);
        ASSERT_GE(ours.size(), ext + 36);
        EXPECT_EQ(U32(ours, tagAt + 8), U32(lame, tagAt + 8)) << "frames";
        EXPECT_EQ(U32(ours, ext + MusicLengthAt), U32(ours, tagAt + 12)) << "music length is the byte count";
        EXPECT_EQ(Crc16Arc(ours.data(), ext + TagCrcAt), U16(ours, ext + TagCrcAt));
        // Field for field, but for the table of contents (lame estimates it
        // from bitrates), ReplayGain (of the whole source; ours is zero) and
        // the tag CRC over them. The byte count is lame's where the frames
        // are alike.
        std::vector<uint8_t> a(ours.begin() + static_cast<std::ptrdiff_t>(tagAt), ours.begin() + static_cast<std::ptrdiff_t>(ext + 36));
        std::vector<uint8_t> b(lame.begin() + static_cast<std::ptrdiff_t>(tagAt), lame.begin() + static_cast<std::ptrdiff_t>(ext + 36));
        for (auto* v : {&a, &b}) {
            std::fill_n(v->begin() + TocAt, 100, 0);
            std::fill_n(v->begin() + 120 + ReplayGainAt, 8, 0);
            std::fill_n(v->begin() + 120 + TagCrcAt, 2, 0);
            if (!c.cbr) {
                std::fill_n(v->begin() + 12, 4, 0);
                std::fill_n(v->begin() + 120 + MusicLengthAt, 4, 0);
            }
        }
        EXPECT_EQ(a, b);
        for (size_t i = 120 + ReplayGainAt; i < 120 + ReplayGainAt + 8; ++i) EXPECT_EQ(ours[tagAt + i], 0) << i;
        if (c.cbr) {
            // The whole frame: header (lame keeps the mode extension, which
            // means nothing in a frame without audio), zero side information.
            EXPECT_EQ(ours.size(), lame.size());
            EXPECT_TRUE(std::equal(ours.begin(), ours.begin() + 3, lame.begin()));
            EXPECT_EQ(ours[3], lame[3] & 0xCF);
            EXPECT_TRUE(std::equal(ours.begin() + 4, ours.begin() + static_cast<std::ptrdiff_t>(tagAt), lame.begin() + 4));
        }
    }
}

TEST(GaplessHeaderFrame, HeaderBitsAndBitrate) {
    struct Case {
        const char* what;
        std::array<uint8_t, 4> stream;
        std::array<uint8_t, 4> header;
        size_t length;
    } cases[] = {
        // The stream's own bitrate holds the tag; padding, private bit and
        // mode extension go.
        {"MPEG-1 128 kbit/s", {0xFF, 0xFB, 0x93, 0x64}, {0xFF, 0xFB, 0x90, 0x44}, 417},
        // CRC protection, copyright, original and emphasis stay.
        {"protected, flags", {0xFF, 0xFA, 0x90, 0x7F}, {0xFF, 0xFA, 0x90, 0x4F}, 417},
        {"protected mono MPEG-2", {0xFF, 0xF2, 0x82, 0xC4}, {0xFF, 0xF2, 0x80, 0xC4}, 208},
        // 32 kbit/s frames hold 104 bytes: the smallest that holds 4 + 32 + 156.
        {"too small", {0xFF, 0xFB, 0x10, 0x44}, {0xFF, 0xFB, 0x50, 0x44}, 208},
        {"mono needs less", {0xFF, 0xFB, 0x10, 0xC4}, {0xFF, 0xFB, 0x40, 0xC4}, 182},
        {"free format", {0xFF, 0xFB, 0x00, 0x64}, {0xFF, 0xFB, 0x50, 0x44}, 208},
        {"MPEG-2 22.05 kHz 64 kbit/s", {0xFF, 0xF3, 0x82, 0x64}, {0xFF, 0xF3, 0x80, 0x44}, 208},
        // 8 kHz, 8 kbit/s: 72-byte frames; 24 kbit/s gives 216 >= 4 + 17 + 156.
        {"MPEG-2.5 8 kHz", {0xFF, 0xE3, 0x18, 0x04}, {0xFF, 0xE3, 0x38, 0x04}, 216},
        {"MPEG-2.5 8 kHz mono", {0xFF, 0xE3, 0x18, 0xC4}, {0xFF, 0xE3, 0x38, 0xC4}, 216},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GaplessHeaderFields f;
        f.StreamHeader = c.stream;
        f.FrameStarts = {0, 100};
        f.MusicBytes = 200;
        const std::vector<uint8_t> frame = BuildGaplessHeaderFrame(f);
        ASSERT_EQ(frame.size(), c.length);
        EXPECT_EQ(std::vector<uint8_t>(frame.begin(), frame.begin() + 4),
                  std::vector<uint8_t>(c.header.begin(), c.header.end()));
        const size_t tagAt = 4 + SideInfo(frame);
        // A protected frame's CRC covers the side information, which ends
        // with the tag's first two bytes; the rest before the tag is zero.
        const bool crc = (frame[1] & 1) == 0;
        for (size_t i = crc ? 6 : 4; i < tagAt; ++i) EXPECT_EQ(frame[i], 0) << "side information byte " << i;
        if (crc) {
            EXPECT_EQ(U16(frame, 4), Crc16Mpeg(&frame[6], SideInfo(frame), Crc16Mpeg(&frame[2], 2)));
        }
        EXPECT_EQ(U16(frame, tagAt + 120 + TagCrcAt), Crc16Arc(frame.data(), tagAt + 120 + TagCrcAt));
        EXPECT_EQ(std::memcmp(&frame[tagAt], "Info", 4), 0);
        EXPECT_EQ(U32(frame, tagAt + 4), 0x0Fu);
        EXPECT_EQ(std::memcmp(&frame[tagAt + 120], "LAME3.100", 9), 0);
        for (size_t i = tagAt + 156; i < frame.size(); ++i) ASSERT_EQ(frame[i], 0) << i;
        EXPECT_EQ(GaplessFrameLength(c.stream, GaplessTagBytes), static_cast<int32_t>(c.length));
    }
    // Not Layer III, reserved version or rate: no frame.
    for (std::array<uint8_t, 4> h : {std::array<uint8_t, 4>{0xFF, 0xFD, 0x90, 0x64},
                                     std::array<uint8_t, 4>{0xFF, 0xEB, 0x90, 0x64},
                                     std::array<uint8_t, 4>{0xFF, 0xFB, 0x9C, 0x64}}) {
        GaplessHeaderFields f;
        f.StreamHeader = h;
        EXPECT_TRUE(BuildGaplessHeaderFrame(f).empty());
        EXPECT_TRUE(BuildSilentFrame(h, {}).empty());
    }
}

TEST(GaplessHeaderFrame, CountsTableOfContentsAndTrimFields) {
    // 417-byte header frame, then 10 frames of 100 bytes and one of 1000:
    // 2417 bytes. Entry i is frame floor(i x 11 / 100).
    GaplessHeaderFields f;
    f.StreamHeader = {0xFF, 0xFB, 0x90, 0x64};
    for (uint32_t k = 0; k < 11; ++k) f.FrameStarts.push_back(100 * k);
    f.MusicBytes = 2000;
    f.MusicCrc = 0xBEEF;
    f.Vbr = true;
    f.Delay = 0xABC;
    f.Padding = 0x123;
    const std::vector<uint8_t> frame = BuildGaplessHeaderFrame(f);
    const size_t x = 36;
    EXPECT_EQ(std::memcmp(&frame[x], "Xing", 4), 0);
    EXPECT_EQ(U32(frame, x + 8), 11u);
    EXPECT_EQ(U32(frame, x + 12), 2417u);
    // floor(256 x (417 + 100 k) / 2417): frame k counted from the file's start.
    const int expected[] = {44, 54, 65, 75, 86, 97, 107, 118, 128, 139, 150};
    for (size_t i = 0; i < 100; ++i) {
        const size_t k = i * 11 / 100;
        EXPECT_EQ(frame[x + TocAt + i], expected[k]) << "entry " << i;
    }
    EXPECT_EQ(frame[x + TocAt + 9], 44);
    EXPECT_EQ(frame[x + TocAt + 10], 54);
    EXPECT_EQ(frame[x + TocAt + 99], 150);
    const size_t e = x + 120;
    EXPECT_EQ(frame[e + DelayAt], 0xAB);
    EXPECT_EQ(frame[e + DelayAt + 1], 0xC1);
    EXPECT_EQ(frame[e + DelayAt + 2], 0x23);
    EXPECT_EQ(U32(frame, e + MusicLengthAt), 2417u);
    EXPECT_EQ(U16(frame, e + MusicCrcAt), 0xBEEF);
    EXPECT_EQ(U16(frame, e + TagCrcAt), Crc16Arc(frame.data(), e + TagCrcAt));

    // Trim values beyond the 12-bit fields are held at their limits.
    f.Delay = 5000;
    f.Padding = -3;
    const std::vector<uint8_t> clamped = BuildGaplessHeaderFrame(f);
    EXPECT_EQ(clamped[e + DelayAt], 0xFF);
    EXPECT_EQ(clamped[e + DelayAt + 1], 0xF0);
    EXPECT_EQ(clamped[e + DelayAt + 2], 0x00);
}

TEST(GaplessHeaderFrame, SilentFrameEndsWithTheReservoir) {
    struct Case {
        const char* what;
        std::array<uint8_t, 4> stream;
        size_t tail;
        size_t length;
    } cases[] = {
        {"no reservoir", {0xFF, 0xFB, 0x90, 0x64}, 0, 417},
        {"fits the stream's frames", {0xFF, 0xFB, 0x90, 0x64}, 381, 417},
        // 511 bytes need 4 + 32 + 511: 192 kbit/s (626 bytes).
        {"largest MPEG-1 reservoir", {0xFF, 0xFB, 0x90, 0x64}, 511, 626},
        // A protected frame's main data starts two bytes later.
        {"protected stream", {0xFF, 0xFA, 0x90, 0x64}, 10, 417},
        {"protected stream, full frame", {0xFF, 0xFA, 0x90, 0x64}, 379, 417},
        {"protected stream, two bytes more", {0xFF, 0xFA, 0x90, 0x64}, 380, 522},
        // 255 bytes at 8 kHz: 4 + 9 + 255 needs 32 kbit/s (288 bytes).
        {"largest MPEG-2.5 reservoir, mono", {0xFF, 0xE3, 0x18, 0xC4}, 255, 288},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> tail(c.tail);
        for (size_t i = 0; i < tail.size(); ++i) tail[i] = static_cast<uint8_t>(i * 7 + 1);
        const std::vector<uint8_t> frame = BuildSilentFrame(c.stream, tail);
        ASSERT_EQ(frame.size(), c.length);
        // Protected as the stream is, with the CRC of its header and side information.
        const bool crc = (c.stream[1] & 1) == 0;
        EXPECT_EQ(frame[1], c.stream[1]);
        const auto reach = ReadLayer3Reach(frame, 0, 0);
        ASSERT_TRUE(reach);
        EXPECT_EQ(reach->MainDataBegin, 0);
        EXPECT_EQ(reach->FrameLength, static_cast<int32_t>(c.length));
        EXPECT_LE(c.tail, static_cast<size_t>(reach->FrameLength - reach->MainDataOffset));
        if (crc) {
            EXPECT_EQ(U16(frame, 4), Crc16Mpeg(&frame[6], SideInfo(frame), Crc16Mpeg(&frame[2], 2)));
        }
        for (size_t i = crc ? 6 : 4; i < frame.size() - c.tail; ++i) ASSERT_EQ(frame[i], 0) << i;
        EXPECT_TRUE(std::equal(tail.begin(), tail.end(), frame.end() - static_cast<std::ptrdiff_t>(c.tail)));
    }
}

TEST(GaplessHeaderFrame, DelayAndPaddingPerPart) {
    SourceEncoderTag lame;
    lame.Delay = 576;
    lame.Padding = 1080;
    const std::optional<SourceEncoderTag> none;
    struct Case {
        const char* what;
        uint32_t first;
        bool atEnd;
        uint32_t warmUp;
        int32_t spf;
        bool tagged;
        GaplessTrim trim;
    } cases[] = {
        {"first part keeps the source's delay", 0, false, 0, 1152, true, {576, 529}},
        {"middle part skips its warm-up", 40, false, 2, 1152, true, {2 * 1152 - 529, 529}},
        {"middle part, phase frame", 41, false, 3, 1152, true, {3 * 1152 - 529, 529}},
        {"last part keeps the source's padding", 60, true, 2, 1152, true, {2 * 1152 - 529, 1080}},
        {"MPEG-2, four warm-up frames", 40, false, 4, 576, true, {4 * 576 - 529, 529}},
        // The source's skip (576 + 529) reaches past a first part of one
        // 576-sample frame: the next part skips its copy of that frame and
        // the 529 left over, delay + 529 = 576 + 529.
        {"short first part", 1, false, 1, 576, true, {576, 529}},
        {"past the source's skip", 2, false, 2, 576, true, {2 * 576 - 529, 529}},
        // Untrimmed source: the first part's silent frames are skipped and the
        // decoders' own delay is not, and nothing is dropped at the end.
        {"untrimmed, first part", 0, false, 1, 1152, false, {1152 - 529, 529}},
        {"untrimmed, mono MPEG-2 first part", 0, false, 4, 576, false, {4 * 576 - 529, 529}},
        {"untrimmed, last part", 60, true, 2, 1152, false, {2 * 1152 - 529, 529}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(PartTrim(c.first, c.atEnd, c.warmUp, c.spf, c.tagged ? std::optional(lame) : none), c.trim);
    }
}

// A part cut at a time starts inside its first frame and ends inside its last:
// the delay skips the samples before its start too, the padding the samples
// after its end.
TEST(GaplessHeaderFrame, DelayAndPaddingOfPartsCutInsideFrames) {
    SourceEncoderTag lame;
    lame.Delay = 576;
    lame.Padding = 1080;
    const std::optional<SourceEncoderTag> none;
    struct Case {
        const char* what;
        uint32_t first;
        bool atEnd;
        uint32_t warmUp;
        int32_t spf;
        bool tagged;
        int32_t startSkip, endDrop;
        GaplessTrim trim;
    } cases[] = {
        {"start inside the frame", 40, false, 2, 1152, true, 421, 0, {2 * 1152 + 421 - 529, 529}},
        {"end inside the frame", 40, false, 2, 1152, true, 0, 731, {2 * 1152 - 529, 529 + 731}},
        {"both, MPEG-2", 40, false, 4, 576, true, 575, 1, {4 * 576 + 575 - 529, 530}},
        {"last part keeps the source's padding", 60, true, 2, 1152, true, 10, 0, {2 * 1152 + 10 - 529, 1080}},
        {"untrimmed source", 60, false, 2, 1152, false, 1151, 1151, {2 * 1152 + 1151 - 529, 529 + 1151}},
        // Within the source's own skip the larger of the two skips counts.
        {"inside the source's skip", 1, false, 1, 576, true, 100, 0, {576, 529}},
        {"past the source's skip", 1, false, 1, 576, true, 560, 0, {576 + 560 - 529, 529}},
        // The most the warm-up gives: three MPEG-1 frames and the last sample.
        {"largest start", 41, false, 3, 1152, true, 1151, 0, {3 * 1152 + 1151 - 529, 529}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto tag = c.tagged ? std::optional(lame) : none;
        EXPECT_EQ(PartTrim(c.first, c.atEnd, c.warmUp, c.spf, tag, c.startSkip, c.endDrop), c.trim);
        EXPECT_TRUE(PartDelayFits(c.first, c.warmUp, c.spf, tag, c.startSkip));
    }
    // Four MPEG-1 frames and most of a fifth would not fit the 12-bit field.
    EXPECT_TRUE(PartDelayFits(40, 4, 1152, lame, 16));
    EXPECT_FALSE(PartDelayFits(40, 4, 1152, lame, 17));
    EXPECT_EQ(PartTrim(40, false, 4, 1152, lame, 1000).Delay, MaxTrimSamples);
}

}  // namespace
}  // namespace sarvello
