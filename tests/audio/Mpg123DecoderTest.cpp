/*
 * Checks that Mpg123Decoder marks only Layer III streams as MP3, and reports their rate, channels
 * and decoded length in whole frames. It also checks that chunked reads, seeks and frame-by-frame
 * decoding all deliver the same PCM as one whole read. Inputs are fixtures, or byte streams built
 * by the helpers below: random bytes, repeated headers of other layers, ADTS frames, and cut or
 * spliced copies of fixtures. Many cases open the same bytes both from memory and through a
 * TempFile with OpenFile, and expect the same answer from both.
 */
#include "audio/Mpg123Decoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "AudioFixtures.h"

using sarvello::Mpg123Decoder;

namespace {

std::vector<uint8_t> RandomBytes(size_t n, unsigned seed) {
    std::mt19937 gen(seed);
    std::vector<uint8_t> v(n);
    // Each byte keeps only the low eight bits of one 32-bit output, and a fixed seed makes every
    // run see the same bytes.
    for (auto& b : v) b = static_cast<uint8_t>(gen());
    return v;
}

// `count` frames of `length` bytes behind the given header; the body is zero
// (silence for Layers I and II).
std::vector<uint8_t> RepeatedFrames(std::vector<uint8_t> header, size_t length, int count) {
    std::vector<uint8_t> v;
    for (int i = 0; i < count; ++i) {
        std::vector<uint8_t> frame(length, 0);
        // The header must not be longer than `length`, because it is copied over the start of the
        // zeroed frame.
        std::copy(header.begin(), header.end(), frame.begin());
        v.insert(v.end(), frame.begin(), frame.end());
    }
    return v;
}

// AAC in ADTS frames: the sync word looks like MPEG audio with layer code 00.
std::vector<uint8_t> AdtsFrames(int count) {
    std::vector<uint8_t> v;
    const size_t len = 371;
    for (int i = 0; i < count; ++i) {
        std::vector<uint8_t> f(len, 0x21);
        f[0] = 0xFF;
        f[1] = 0xF1;
        f[2] = 0x50;
        // These three lines spread the frame length over bytes 3 to 5. For 371 they give 371 >> 11
        // = 0, 371 >> 3 = 46, and (371 & 7) << 5 | 0x1F = 0x7F.
        f[3] = static_cast<uint8_t>(0x80 | ((len >> 11) & 3));
        f[4] = static_cast<uint8_t>((len >> 3) & 0xFF);
        f[5] = static_cast<uint8_t>(((len & 7) << 5) | 0x1F);
        f[6] = 0xFC;
        v.insert(v.end(), f.begin(), f.end());
    }
    return v;
}

// `a` is taken by value, so the caller's vector is left as it was.
std::vector<uint8_t> Concat(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::vector<uint8_t> DecodeAll(Mpg123Decoder& d) {
    // The 64 KiB beyond LengthBytes leaves room for a decode that runs longer than the reported
    // length, so size checks can still catch it. This relies on one Read returning everything up
    // to the buffer's size.
    std::vector<uint8_t> pcm(static_cast<size_t>(d.LengthBytes()) + 65536);
    pcm.resize(d.Read(pcm.data(), pcm.size()));
    return pcm;
}

// Largest difference between 16-bit samples of `got` and `reference` from
// byte `pos` on.
int MaxSampleDifference(const std::vector<uint8_t>& got, const std::vector<uint8_t>& reference,
                        uint64_t pos) {
    int worst = 0;
    for (size_t i = 0; i + 1 < got.size(); i += 2) {
        // The reference must hold at least pos plus got.size() bytes. The seek test ensures this
        // by capping each read at len - pos.
        size_t r = static_cast<size_t>(pos) + i;
        auto a = static_cast<int16_t>(got[i] | (got[i + 1] << 8));
        auto b = static_cast<int16_t>(reference[r] | (reference[r + 1] << 8));
        worst = std::max(worst, std::abs(a - b));
    }
    return worst;
}

struct Classified {
    bool opened;
    bool mp3;
};

Classified Classify(const std::vector<uint8_t>& bytes) {
    auto d = Mpg123Decoder::OpenMemory(bytes.data(), bytes.size());
    // A failed open always counts as not MP3, since IsMp3 is only asked of a decoder that exists.
    return {d != nullptr, d && d->IsMp3()};
}

}  // namespace

TEST(Mpg123Decoder, ClassifiesEncodedFilesAsMp3WithTheirOwnFormat) {
    struct Case {
        const char* name;
        uint32_t rate;
        int channels;
    } cases[] = {
        {"sample.mp3", 44100, 2},     {"cbr_info.mp3", 44100, 2},   {"cbr_noinfo.mp3", 44100, 2},
        {"vbr.mp3", 44100, 2},        {"abr.mp3", 32000, 2},        {"crc.mp3", 44100, 2},
        {"mono.mp3", 44100, 1},       {"dual.mp3", 44100, 2},       {"mpeg1_32k.mp3", 32000, 2},
        {"mpeg1_48k.mp3", 48000, 2},  {"mpeg2_22k.mp3", 22050, 2},  {"mpeg25_8k.mp3", 8000, 2},
        {"freeformat.mp3", 44100, 2}, {"id3v2.mp3", 44100, 2},      {"id3v2_big.mp3", 44100, 2},
        {"id3v1_0.mp3", 44100, 2},    {"id3v1_1.mp3", 44100, 2},    {"junk_head.mp3", 44100, 2},
        {"junk_mid.mp3", 44100, 2},   {"truncated.mp3", 44100, 2},  {"emphasis.mp3", 24000, 2},
        {"vbri.mp3", 44100, 2},       {"vbri_crc.mp3", 44100, 2},   {"ffmpeg_cbr.mp3", 44100, 2},
        {"lavc_delay0.mp3", 44100, 2}, {"truncated_info.mp3", 44100, 2}, {"firstcut.mp3", 44100, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto bytes = fixtures::Bytes(c.name);
        auto fromMemory = Mpg123Decoder::OpenMemory(bytes.data(), bytes.size());
        auto fromFile = Mpg123Decoder::OpenFile(fixtures::Path(c.name));
        for (auto* d : {fromMemory.get(), fromFile.get()}) {
            // ASSERT stops the whole test at the first fixture that fails to open, not just that
            // fixture's case.
            ASSERT_NE(d, nullptr);
            EXPECT_TRUE(d->IsMp3());
            EXPECT_EQ(d->SampleRate(), c.rate);
            EXPECT_EQ(d->Channels(), c.channels);
        }
    }
}

TEST(Mpg123Decoder, RefusesEverythingThatIsNotALayer3Stream) {
    auto mp3 = fixtures::Bytes("cbr_noinfo.mp3");
    // A Layer III stream with junk after its second frame: libmpg123 resyncs,
    // but the first frames are no longer contiguous.
    auto broken = mp3;
    // This assumes the fixture starts with a frame at byte 0. Otherwise the length is 0 and the
    // junk would go in at the start.
    size_t twoFrames = fixtures::Layer3FrameLength(mp3, 0);
    twoFrames += fixtures::Layer3FrameLength(mp3, twoFrames);
    broken.insert(broken.begin() + static_cast<long>(twoFrames), {0x00, 0x13, 0x37, 0x42, 0x99});
    std::string text(3000, 'a');
    // The text is all 'a' with a space every seventh character, so it contains no 0xFF sync byte.
    for (size_t i = 0; i < text.size(); i += 7) text[i] = ' ';
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"empty", {}},
        {"empty.mp3", fixtures::Bytes("empty.mp3")},
        {"short50.mp3", fixtures::Bytes("short50.mp3")},
        {"text.mp3", fixtures::Bytes("text.mp3")},
        {"random.mp3", fixtures::Bytes("random.mp3")},
        {"layer2.mp3", fixtures::Bytes("layer2.mp3")},
        {"adts.mp3", fixtures::Bytes("adts.mp3")},
        {"50 random bytes", RandomBytes(50, 1)},
        {"4 KiB random", RandomBytes(4096, 2)},
        {"100 KB random", RandomBytes(100000, 3)},
        {"1 MB random", RandomBytes(1000000, 4)},
        {"text", std::vector<uint8_t>(text.begin(), text.end())},
        {"wav_renamed.mp3", fixtures::Bytes("wav_renamed.mp3")},
        {"MPEG-1 Layer II", RepeatedFrames({0xFF, 0xFD, 0x90, 0x04}, 417, 40)},
        {"MPEG-1 Layer I", RepeatedFrames({0xFF, 0xFF, 0x90, 0x04}, 312, 40)},
        {"MPEG-2 Layer II", RepeatedFrames({0xFF, 0xF5, 0x80, 0x04}, 417, 40)},
        {"AAC in ADTS", AdtsFrames(40)},
        {"Layer III interrupted after two frames", broken},
        {"ID3v2 tag alone", Concat({'I', 'D', '3', 3, 0, 0, 0, 0, 0, 20}, std::vector<uint8_t>(20, 0))},
        {"truncated header", {0xFF, 0xFB, 0x90, 0x64}},
    };
    // Only the MP3 flag is checked. Some of these inputs may still open as another kind of stream.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(Classify(c.bytes).mp3);
    }
}

// The first frame libmpg123 decodes may be cut short: a whole frame starts
// inside it, libmpg123 reads over that frame's start and resyncs after it,
// maybe through false syncs in its data, and decodes the stream from there.
// A first frame followed by junk, with no frame inside it, is still refused.
TEST(Mpg123Decoder, AcceptsAFirstFrameCutShortButNotOneBeforeJunk) {
    const auto info = fixtures::Bytes("cbr_info.mp3");
    // The Info frame, then the first audio frame.
    const size_t audio = fixtures::Layer3FrameLength(info, 0);
    // `audio` is the offset of the first audio frame, just after the Info frame, and `second` is
    // the offset of the second audio frame.
    const size_t second = audio + fixtures::Layer3FrameLength(info, audio);
    auto cut = [&](size_t at, size_t bytes) {
        // The lambda removes the `bytes` bytes just before `at`. At `second`, this shortens the
        // first audio frame, so the next frame starts that many bytes early. `at` must not be less
        // than `bytes`.
        std::vector<uint8_t> v(info.begin(), info.begin() + static_cast<long>(at - bytes));
        v.insert(v.end(), info.begin() + static_cast<long>(at), info.end());
        return v;
    };
    auto junkAt = [&](size_t at) {
        std::vector<uint8_t> v = info;
        v.insert(v.begin() + static_cast<long>(at), {0x00, 0x13, 0x37, 0x42, 0x99});
        return v;
    };
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        bool mp3;
    } cases[] = {
        {"firstcut.mp3: the next frame comes 100 bytes early", fixtures::Bytes("firstcut.mp3"), true},
        // libmpg123 takes a Layer I false sync in the tone's data before the stream.
        {"cut short by 100 bytes, a false sync after it", cut(second, 100), true},
        {"cut short by 300 bytes", cut(second, 300), true},
        {"junk after the first audio frame", junkAt(second), false},
        {"junk after the second audio frame", junkAt(second + fixtures::Layer3FrameLength(info, second)), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Classify(c.bytes).mp3, c.mp3) << c.what;
        // The file is removed at the end of each pass, so every case can reuse the same name.
        fixtures::TempFile file("cut.mp3", c.bytes);
        auto d = Mpg123Decoder::OpenFile(file.path());
        EXPECT_EQ(d && d->IsMp3(), c.mp3) << c.what << " (file)";
    }
}

TEST(Mpg123Decoder, AcceptsLayer3AfterAnId3v2TagOrAGap) {
    auto mp3 = fixtures::Bytes("cbr_noinfo.mp3");
    std::vector<uint8_t> tag = {'I', 'D', '3', 3, 0, 0, 0, 0, 2, 1};  // 267 bytes in all
    // The zero bytes fill the tag to the 257 bytes its size field declares.
    tag.resize(267, 0);
    EXPECT_TRUE(Classify(Concat(tag, mp3)).mp3);
    EXPECT_TRUE(Classify(Concat(std::vector<uint8_t>(300, 0), mp3)).mp3);
    // A tag and a zero gap together must also be passed over to find the stream.
    EXPECT_TRUE(Classify(Concat(tag, Concat(std::vector<uint8_t>(100, 0), mp3))).mp3);
}

TEST(Mpg123Decoder, AStreamShorterThanTheCheckedRunNeedsTwoContiguousFrames) {
    auto mp3 = fixtures::Bytes("cbr_noinfo.mp3");
    size_t one = fixtures::Layer3FrameLength(mp3, 0);
    size_t two = one + fixtures::Layer3FrameLength(mp3, one);
    // `prefix` keeps the first n bytes, and `one` and `two` are the ends of the first and second
    // frames.
    auto prefix = [&](size_t n) { return std::vector<uint8_t>(mp3.begin(), mp3.begin() + static_cast<long>(n)); };
    std::vector<uint8_t> id3v1(128, 0);
    // The ID3v1 tag is 128 bytes that begin with "TAG" and are otherwise zero.
    id3v1[0] = 'T', id3v1[1] = 'A', id3v1[2] = 'G';
    std::vector<uint8_t> junk(60, 0x55);
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        bool mp3;
    } cases[] = {
        {"one frame", prefix(one), false},
        {"one frame and an ID3v1 tag", Concat(prefix(one), id3v1), false},
        {"one frame and junk", Concat(prefix(one), junk), false},
        {"one and a half frames", prefix(one + one / 2), false},
        {"two frames", prefix(two), true},
        {"two frames and an ID3v1 tag", Concat(prefix(two), id3v1), true},
        {"two frames and junk", Concat(prefix(two), junk), true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Classify(c.bytes).mp3, c.mp3) << c.what;
        fixtures::TempFile file("short.mp3", c.bytes);
        auto d = Mpg123Decoder::OpenFile(file.path());
        EXPECT_EQ(d && d->IsMp3(), c.mp3) << c.what << " (file)";
    }
}

TEST(Mpg123Decoder, OpenFailsCleanlyOnMissingFilesAndNullBuffers) {
    sarvello::DecoderOpenError err = sarvello::DecoderOpenError::None;
    // The error starts as None, so a call that failed without setting it would show up here.
    EXPECT_EQ(Mpg123Decoder::OpenFile("/nonexistent/dir/x.mp3", &err), nullptr);
    EXPECT_EQ(err, sarvello::DecoderOpenError::FileOpen);
    // A null buffer with a nonzero size must return null with a Format error, not read from the
    // pointer.
    EXPECT_EQ(Mpg123Decoder::OpenMemory(nullptr, 1000, &err), nullptr);
    EXPECT_EQ(err, sarvello::DecoderOpenError::Format);
}

TEST(Mpg123Decoder, DecodedLengthIsWholeAudioFrames) {
    for (const char* name :
         {"cbr_info.mp3", "mono.mp3", "mpeg2_22k.mp3", "mpeg25_8k.mp3", "mpeg1_48k.mp3", "vbr.mp3",
          "cbr_noinfo.mp3", "crc.mp3", "id3v2.mp3", "id3v2_big.mp3", "id3v1_1.mp3"}) {
        SCOPED_TRACE(name);
        auto bytes = fixtures::Bytes(name);
        auto walk = fixtures::WalkLayer3(bytes);
        ASSERT_GT(walk.audioFrames, 0);
        // The expected count is 2 bytes per 16-bit sample, for every sample of every audio frame.
        // For example, 1152 samples × 2 bytes × 2 channels = 4608 bytes per MPEG-1 stereo frame.
        // The fixtures here must have contiguous frames, since WalkLayer3 stops at the first gap.
        uint64_t expected = static_cast<uint64_t>(walk.audioFrames) *
                            static_cast<uint64_t>(walk.samplesPerFrame) * 2 *
                            static_cast<uint64_t>(walk.channels);
        auto d = Mpg123Decoder::OpenMemory(bytes.data(), bytes.size());
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->LengthBytes(), expected);
        // Length and decode must both equal whole frames, so no samples may be trimmed at either
        // end.
        EXPECT_EQ(DecodeAll(*d).size(), expected);
        auto f = Mpg123Decoder::OpenFile(fixtures::Path(name));
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->LengthBytes(), expected);
    }
}

TEST(Mpg123Decoder, ChunkedReadsEqualOneWholeDecode) {
    for (const char* name : {"cbr_info.mp3", "mono.mp3", "vbr.mp3", "junk_mid.mp3", "truncated.mp3"}) {
        SCOPED_TRACE(name);
        auto bytes = fixtures::Bytes(name);
        auto whole = Mpg123Decoder::OpenMemory(bytes.data(), bytes.size());
        ASSERT_NE(whole, nullptr);
        auto reference = DecodeAll(*whole);
        ASSERT_FALSE(reference.empty());
        // A file stream decodes the same PCM as a memory stream.
        auto file = Mpg123Decoder::OpenFile(fixtures::Path(name));
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(DecodeAll(*file), reference);

        auto d = Mpg123Decoder::OpenMemory(bytes.data(), bytes.size());
        std::vector<uint8_t> joined;
        // The odd sizes split samples and frames. 4608 is one MPEG-1 stereo frame, and 4607 stops
        // one byte short of a frame. The list repeats through `i % size`.
        const size_t sizes[] = {1, 4607, 7, 4608, 1000, 3};
        std::vector<uint8_t> chunk(8192);
        for (size_t i = 0;; ++i) {
            size_t want = sizes[i % std::size(sizes)];
            size_t got = d->Read(chunk.data(), want);
            joined.insert(joined.end(), chunk.begin(), chunk.begin() + static_cast<long>(got));
            // A read shorter than requested is taken as the end of the stream. The position is
            // checked only after full reads.
            if (got < want) break;
            EXPECT_EQ(d->PositionBytes(), joined.size());
        }
        EXPECT_EQ(joined, reference);
        // After the end, both a full read and a zero-length read return nothing.
        EXPECT_EQ(d->Read(chunk.data(), chunk.size()), 0u);
        EXPECT_EQ(d->Read(chunk.data(), 0), 0u);
    }
}

TEST(Mpg123Decoder, SeekBytesLandsOnTheExactSample) {
    for (const char* name : {"cbr_info.mp3", "mono.mp3", "mpeg2_22k.mp3"}) {
        SCOPED_TRACE(name);
        auto bytes = fixtures::Bytes(name);
        auto d = Mpg123Decoder::OpenMemory(bytes.data(), bytes.size());
        ASSERT_NE(d, nullptr);
        auto reference = DecodeAll(*d);
        const uint64_t len = reference.size();
        // Frames hold 1152 samples above 24 kHz and 576 at or below it, so `frame` is one frame in
        // bytes.
        const uint64_t frame = d->SampleRate() > 24000 ? 1152u * d->BlockAlign() : 576u * d->BlockAlign();
        // The positions include: frame starts, even offsets inside frames, the very end (where a
        // read returns 0 bytes), and backward jumps (to frame * 3, then to 0).
        const uint64_t positions[] = {0,           d->BlockAlign(), frame,     frame * 7 + 6,
                                      frame * 20,  len / 2 / frame * frame + 2,     frame - 2, len - 10,
                                      frame * 3,   len,             0};
        for (uint64_t pos : positions) {
            SCOPED_TRACE(pos);
            ASSERT_TRUE(d->SeekBytes(pos));
            EXPECT_EQ(d->PositionBytes(), pos);
            std::vector<uint8_t> got(3000);
            got.resize(d->Read(got.data(), got.size()));
            // At pos == len nothing is left, so the read must return zero bytes.
            size_t expectedCount = static_cast<size_t>(std::min<uint64_t>(3000, len - pos));
            ASSERT_EQ(got.size(), expectedCount);
            // The decoder restarts its filters at a seek: samples may differ
            // from a decode from the start by rounding, never by a shift (one
            // sample of the test tone moves it by hundreds).
            EXPECT_LE(MaxSampleDifference(got, reference, pos), 1);
        }
        // A position past the end fails, as does UINT64_MAX, which must not wrap around into an
        // accepted position.
        EXPECT_FALSE(d->SeekBytes(len + 1));
        EXPECT_FALSE(d->SeekBytes(UINT64_MAX));
    }
}

TEST(Mpg123Decoder, FrameByFrameDeliversWhatReadDelivers) {
    // The same samples in the same order, in whole frames, each with the byte
    // position of its header; then the end, and again the end.
    for (const char* name : {"sample.mp3", "mpeg25_8k.mp3", "junk_mid.mp3", "truncated.mp3", "vbri.mp3"}) {
        SCOPED_TRACE(name);
        const auto bytes = fixtures::Bytes(name);
        auto reader = Mpg123Decoder::OpenMemory(bytes.data(), bytes.size());
        // Two decoders on the same bytes, so the single Read and the frame loop do not share any
        // state.
        auto framer = Mpg123Decoder::OpenMemory(bytes.data(), bytes.size());
        ASSERT_TRUE(reader && framer);
        std::vector<uint8_t> read(reader->LengthBytes() + 4096);
        read.resize(reader->Read(read.data(), read.size()));

        std::vector<uint8_t> framed;
        std::vector<int64_t> positions;
        sarvello::DecodedFrame frame;
        while (framer->DecodeFrame(frame) == sarvello::FrameStatus::Frame) {
            EXPECT_EQ(frame.Bytes % framer->BlockAlign(), 0u);
            // The PCM is copied out before the next DecodeFrame call.
            framed.insert(framed.end(), frame.Pcm, frame.Pcm + frame.Bytes);
            positions.push_back(frame.Position);
        }
        // The loop already received one End, so this second call checks that End repeats.
        EXPECT_EQ(framer->DecodeFrame(frame), sarvello::FrameStatus::End);
        EXPECT_EQ(framed, read);
        EXPECT_EQ(framer->PositionBytes(), read.size());
        ASSERT_FALSE(positions.empty());
        EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end()));
        // The last recorded position must point at a 0xFF sync byte, the first byte of a frame
        // header.
        EXPECT_EQ(bytes[static_cast<size_t>(positions.back())], 0xFF);
    }
}
