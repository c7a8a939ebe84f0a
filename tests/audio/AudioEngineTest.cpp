/*
 * Tests the engine's stream handles, format and length reports, creation errors and data reads,
 * and two users of it: ProbeWithEngine and the peak pass over EnginePcmSource. The fixtures' own
 * Layer III walk gives the expected rate, channels and frame counts, so the engine's numbers are
 * checked against a separate parse of the same bytes.
 */
#include "audio/AudioEngine.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "AudioFixtures.h"
#include "EnginePcmSource.h"
#include "audio/ProbeWithEngine.h"
#include "core/analysis/PeakPass.h"

using namespace sarvello;

namespace {

// Turns an error enum into the int that ErrorGetCode returns.
int Code(AudioError e) { return static_cast<int>(e); }

}  // namespace

TEST(AudioEngine, HandlesAreNonZeroAndAFreedOneIsRejectedHarmlessly) {
    AudioEngine engine;
    ASSERT_TRUE(engine.Init());
    auto bytes = fixtures::Bytes("cbr_info.mp3");
    uint32_t a = engine.StreamCreateMemory(bytes.data(), bytes.size(), true);
    // One stream from memory and one from a path, each with its own handle.
    uint32_t b = engine.StreamCreateFile(fixtures::Path("cbr_info.mp3"));
    ASSERT_NE(a, 0u);
    ASSERT_NE(b, 0u);
    EXPECT_NE(a, b);
    EXPECT_EQ(engine.ErrorGetCode(), Code(AudioError::Ok));

    EXPECT_TRUE(engine.StreamFree(a));
    // A second free of the same handle fails with BadHandle and changes nothing else.
    EXPECT_FALSE(engine.StreamFree(a));
    EXPECT_EQ(engine.ErrorGetCode(), Code(AudioError::BadHandle));
    EXPECT_FALSE(engine.StreamFree(0));
    ChannelInfo info;
    EXPECT_FALSE(engine.ChannelGetInfo(a, info));
    EXPECT_EQ(engine.ChannelGetLength(a), AudioEngine::LengthError);
    // Seconds for a bad handle come back negative.
    EXPECT_LT(engine.ChannelBytes2Seconds(a, 100), 0.0);
    uint8_t buf[16];
    EXPECT_EQ(engine.ChannelGetData(a, buf, sizeof buf), AudioEngine::DataError);

    // A new stream never takes the number of a freed one.
    uint32_t c = engine.StreamCreateMemory(bytes.data(), bytes.size(), true);
    EXPECT_NE(c, a);
    // b and c remain; a was freed.
    EXPECT_EQ(engine.StreamCount(), 2u);
    engine.Free();
    EXPECT_EQ(engine.StreamCount(), 0u);
    // Free releases every stream, so b is no longer known.
    EXPECT_FALSE(engine.StreamFree(b));
}

TEST(AudioEngine, ReportsFormatLengthAndSeconds) {
    AudioEngine engine;
    engine.Init();
    for (const char* name : {"cbr_info.mp3", "mono.mp3", "mpeg2_22k.mp3"}) {
        SCOPED_TRACE(name);
        uint32_t h = engine.StreamCreateFile(fixtures::Path(name));
        ASSERT_NE(h, 0u);
        ChannelInfo info;
        ASSERT_TRUE(engine.ChannelGetInfo(h, info));
        EXPECT_TRUE(info.IsMp3);
        EXPECT_FALSE(info.DecodeOnly);
        auto walk = fixtures::WalkLayer3(fixtures::Bytes(name));
        EXPECT_EQ(info.Rate, static_cast<uint32_t>(walk.rate));
        EXPECT_EQ(info.Channels, walk.channels);
        uint64_t len = engine.ChannelGetLength(h);
        // The decoded length is frames times samples per frame times two bytes times channels: 100
        // stereo frames of 1152 samples give 460,800.
        EXPECT_EQ(len, uint64_t(walk.audioFrames) * uint64_t(walk.samplesPerFrame) * 2u *
                           uint64_t(walk.channels));
        // Seconds divide the samples by the rate: 1152 samples at 44100 Hz are about 0.0261 s a
        // frame.
        EXPECT_DOUBLE_EQ(engine.ChannelBytes2Seconds(h, len),
                         double(walk.audioFrames) * walk.samplesPerFrame / double(walk.rate));
        EXPECT_TRUE(engine.StreamFree(h));
    }
}

TEST(AudioEngine, CreationFailuresCarryACode) {
    AudioEngine engine;
    engine.Init();
    EXPECT_EQ(engine.StreamCreateFile("/nonexistent/x.mp3"), 0u);
    EXPECT_EQ(engine.ErrorGetCode(), Code(AudioError::FileOpen));
    // 5000 identical filler bytes hold no MP3 frame, so creation fails with a format error.
    std::vector<uint8_t> junk(5000, 0x41);
    EXPECT_EQ(engine.StreamCreateMemory(junk.data(), junk.size(), true), 0u);
    EXPECT_EQ(engine.ErrorGetCode(), Code(AudioError::FileFormat));
    EXPECT_EQ(engine.StreamCreateMemory(nullptr, 0, true), 0u);
    // No failed creation leaves a stream behind.
    EXPECT_EQ(engine.StreamCount(), 0u);
}

TEST(AudioEngine, DataComesOnlyFromDecodeOnlyStreams) {
    AudioEngine engine;
    engine.Init();
    auto bytes = fixtures::Bytes("mono.mp3");
    uint32_t play = engine.StreamCreateMemory(bytes.data(), bytes.size(), false);
    uint32_t decode = engine.StreamCreateMemory(bytes.data(), bytes.size(), true);
    std::vector<uint8_t> buf(1000);
    EXPECT_EQ(engine.ChannelGetData(play, buf.data(), 1000), AudioEngine::DataError);
    EXPECT_EQ(engine.ErrorGetCode(), Code(AudioError::NotDecodeStream));
    // A null buffer is refused even on a decode stream.
    EXPECT_EQ(engine.ChannelGetData(decode, nullptr, 1000), AudioEngine::DataError);
    EXPECT_EQ(engine.ChannelGetData(decode, buf.data(), 1000), 1000u);
    uint64_t len = engine.ChannelGetLength(decode);
    std::vector<uint8_t> rest(static_cast<size_t>(len));
    // Asking for the whole length after 1000 bytes returns only what is left, and at the end a
    // read returns 0.
    EXPECT_EQ(engine.ChannelGetData(decode, rest.data(), static_cast<uint32_t>(len)), len - 1000);
    EXPECT_EQ(engine.ChannelGetData(decode, buf.data(), 1000), 0u);
}

TEST(ProbeWithEngine, ClassifiesAndFreesItsStream) {
    AudioEngine engine;
    engine.Init();
    ProbeResult mp3 = ProbeWithEngine(engine, fixtures::Path("id3v2.mp3"));
    EXPECT_TRUE(mp3.IsMp3);
    EXPECT_EQ(mp3.SampleRate, 44100u);
    EXPECT_EQ(mp3.Channels, 2);
    EXPECT_GT(mp3.LengthBytes, 0u);
    // For 44100 Hz stereo the seconds are the length in bytes over 176400.
    EXPECT_DOUBLE_EQ(mp3.Seconds, double(mp3.LengthBytes) / (44100.0 * 4));

    // A fixed seed gives the same random bytes on each run.
    std::mt19937 gen(7);
    std::vector<uint8_t> random(20000);
    for (auto& b : random) b = static_cast<uint8_t>(gen());
    fixtures::TempFile randomFile("random.bin", random);
    fixtures::TempFile emptyFile("empty.bin", {});
    // wav_renamed.mp3, random bytes, an empty file and a missing path all probe as not MP3 with no
    // length.
    for (const std::string& path : {fixtures::Path("wav_renamed.mp3"), randomFile.path(),
                                    emptyFile.path(), std::string("/nonexistent/file.mp3")}) {
        SCOPED_TRACE(path);
        ProbeResult r = ProbeWithEngine(engine, path);
        EXPECT_FALSE(r.IsMp3);
        EXPECT_EQ(r.LengthBytes, 0u);
    }
    // Every probe frees its stream, the failed ones too.
    EXPECT_EQ(engine.StreamCount(), 0u);
}

TEST(PeakPassOverEngine, PeaksAreThePerFrameExtremesOfTheDecodedPcm) {
    for (const char* name : {"cbr_info.mp3", "mono.mp3", "mpeg2_22k.mp3"}) {
        SCOPED_TRACE(name);
        auto bytes = fixtures::Bytes(name);
        auto walk = fixtures::WalkLayer3(bytes);
        AudioEngine engine;
        engine.Init();

        // Reference: the whole decode, cut into frames.
        uint32_t ref = engine.StreamCreateMemory(bytes.data(), bytes.size(), true);
        uint64_t len = engine.ChannelGetLength(ref);
        // The length is in bytes, two bytes per 16-bit sample.
        std::vector<int16_t> pcm(static_cast<size_t>(len / 2));
        ASSERT_EQ(engine.ChannelGetData(ref, pcm.data(), static_cast<uint32_t>(len)), len);

        StreamInfo st;
        st.Channels = walk.channels;
        st.SamplesPerFrame = walk.samplesPerFrame;
        st.FrameCount = static_cast<uint32_t>(walk.audioFrames);
        PeakTable peaks;
        ProgressState progress;
        uint32_t h = engine.StreamCreateMemory(bytes.data(), bytes.size(), true);
        EnginePcmSource source(engine, h);
        RunPeakPass(st, peaks, progress, source);

        const size_t spf = static_cast<size_t>(walk.samplesPerFrame);
        const size_t ch = static_cast<size_t>(walk.channels);
        bool anyNonSilent = false;
        for (size_t j = 0; j < st.FrameCount; ++j) {
            // For mono, r is always 0, so both right extremes end at 0, which the loop further
            // down checks again.
            int maxL = -32767, minL = 32767, maxR = -32768, minR = 32767;
            for (size_t s = 0; s < spf; ++s) {
                // Samples are interleaved: in stereo, frame 2, sample 5 on the left is at (2 *
                // 1152 + 5) * 2 = 4618.
                int l = pcm[(j * spf + s) * ch];
                int r = ch == 2 ? pcm[(j * spf + s) * ch + 1] : 0;
                maxL = std::max(maxL, l), minL = std::min(minL, l);
                maxR = std::max(maxR, r), minR = std::min(minR, r);
            }
            SCOPED_TRACE(j);
            ASSERT_EQ(peaks.PeakMaxLeft[j], maxL);
            ASSERT_EQ(peaks.PeakMinLeft[j], minL);
            ASSERT_EQ(peaks.PeakMaxRight[j], maxR);
            ASSERT_EQ(peaks.PeakMinRight[j], minR);
            // At least one frame must reach above 1000, so a pass that leaves only zeros cannot
            // succeed.
            anyNonSilent = anyNonSilent || maxL > 1000;
        }
        EXPECT_TRUE(anyNonSilent);
        if (ch == 1) {
            for (size_t j = 0; j < st.FrameCount; ++j) {
                EXPECT_EQ(peaks.PeakMaxRight[j], 0);
                EXPECT_EQ(peaks.PeakMinRight[j], 0);
            }
        }
    }
}
