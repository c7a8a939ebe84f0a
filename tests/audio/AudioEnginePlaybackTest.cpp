/*
 * Tests the engine's playing streams: position and activity while playing, stopping and resuming,
 * the end of the stream, error codes kept per thread, and behaviour without a sound device.
 * PlayFixture opens a stream over a fixture's bytes and derives frame sizes and byte rates from
 * the stream's info. Timed tests measure the position against the clock, allow 30 percent either
 * way and take the fastest of four windows.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "AudioFixtures.h"
#include "audio/AudioEngine.h"
#include "audio/ProbeWithEngine.h"
#include "support/ScopedEnv.h"

namespace sarvello {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// An engine with a playback stream over one fixture, read in place.
struct PlayFixture {
    explicit PlayFixture(const std::string& name) : data(fixtures::Bytes(name)) {
        engine.Init();
        // The last argument false asks for a playing stream, not a decode-only one.
        handle = engine.StreamCreateMemory(data.data(), data.size(), false);
    }
    uint64_t FrameBytes() {
        ChannelInfo info;
        engine.ChannelGetInfo(handle, info);
        // Sample rates of 32000 and up have 1152 samples a frame, lower rates 576; stereo at 44100
        // gives 1152 * 2 * 2 = 4608 bytes a frame.
        const uint64_t samplesPerFrame = info.Rate >= 32000 ? 1152 : 576;
        return samplesPerFrame * 2 * static_cast<uint64_t>(info.Channels);
    }
    double BytesPerSecond() {
        ChannelInfo info;
        engine.ChannelGetInfo(handle, info);
        // Bytes per second of 16-bit PCM: 44100 Hz stereo gives 176400.
        return info.Rate * 2.0 * info.Channels;
    }
    // The fastest of a few windows: a loaded machine can only starve the
    // feeder and slow the position down, never speed it up.
    double MeasureByteRate(milliseconds span) {
        double fastest = 0.0;
        for (int window = 0; window < 4; ++window) {
            const uint64_t p0 = engine.ChannelGetPosition(handle);
            const auto t0 = Clock::now();
            std::this_thread::sleep_for(span);
            const uint64_t p1 = engine.ChannelGetPosition(handle);
            const double secs = std::chrono::duration<double>(Clock::now() - t0).count();
            // The real elapsed time is used rather than span, because a sleep can overrun.
            fastest = std::max(fastest, static_cast<double>(p1 - p0) / secs);
        }
        return fastest;
    }

    std::vector<uint8_t> data;  // outlives the engine's streams
    AudioEngine engine;
    uint32_t handle = 0;
};

TEST(AudioEnginePlayback, AProbeThreadRunsBesideThePollingOfAPlayingStream) {
    // What the open sequence does while the window's tick polls the play
    // stream: a second thread creates and frees streams in the same engine.
    PlayFixture f("sample.mp3");
    ASSERT_NE(f.handle, 0u);
    ASSERT_TRUE(f.engine.ChannelPlay(f.handle)) << f.engine.ErrorGetCode();
    int probes = 0;
    // The loop stops early on a failed probe, which the count check below then reports.
    std::jthread prober([&] {
        for (; probes < 20; ++probes) {
            if (!ProbeWithEngine(f.engine, fixtures::Path("cbr_noinfo.mp3")).IsMp3) break;
        }
    });
    // Each poll must see the stream playing, a valid position and a zero error code, so the
    // prober's calls leave this thread's error code alone.
    for (int i = 0; i < 200; ++i) {
        EXPECT_EQ(f.engine.ChannelIsActive(f.handle), 1);
        EXPECT_NE(f.engine.ChannelGetPosition(f.handle), AudioEngine::LengthError);
        EXPECT_EQ(f.engine.ErrorGetCode(), 0);
    }
    prober.join();
    EXPECT_EQ(probes, 20);
    // Only the play stream is left, so each probe freed its own stream.
    EXPECT_EQ(f.engine.StreamCount(), 1u);
    f.engine.ChannelStop(f.handle);
}

TEST(AudioEnginePlayback, EachThreadReadsTheOutcomeOfItsOwnLastCall) {
    PlayFixture f("sample.mp3");
    // Freeing handle 0 fails and sets BadHandle on this thread only.
    EXPECT_FALSE(f.engine.StreamFree(0));
    int other = -1;
    std::thread([&] {
        EXPECT_NE(f.engine.ChannelGetLength(f.handle), AudioEngine::LengthError);
        other = f.engine.ErrorGetCode();
    }).join();
    // The other thread's successful call reads 0, while this thread still reads its own BadHandle.
    EXPECT_EQ(other, 0);
    EXPECT_EQ(f.engine.ErrorGetCode(), static_cast<int>(AudioError::BadHandle));
}

TEST(AudioEnginePlayback, StartsAtTheFramePositionGiven) {
    PlayFixture f("cbr_noinfo.mp3");
    ASSERT_NE(f.handle, 0u);
    const uint64_t start = 10 * f.FrameBytes();
    ASSERT_TRUE(f.engine.ChannelSetPosition(f.handle, start));
    EXPECT_EQ(f.engine.ChannelGetPosition(f.handle), start);
    // Setting the position does not start playback.
    EXPECT_EQ(f.engine.ChannelIsActive(f.handle), 0);
    ASSERT_TRUE(f.engine.ChannelPlay(f.handle)) << f.engine.ErrorGetCode();
    EXPECT_EQ(f.engine.ChannelIsActive(f.handle), 1);
    const uint64_t first = f.engine.ChannelGetPosition(f.handle);
    EXPECT_GE(first, start);
    // The first read may already be a little past start, but within three frames.
    EXPECT_LT(first, start + f.FrameBytes() * 3);
}

// Normal speed for files of different rates and channel counts.
TEST(AudioEnginePlayback, PositionAdvancesAtTheFileRate) {
    for (const char* name : {"cbr_noinfo.mp3", "mono.mp3", "mpeg2_22k.mp3"}) {
        PlayFixture f(name);
        ASSERT_NE(f.handle, 0u) << name;
        ASSERT_TRUE(f.engine.ChannelPlay(f.handle)) << name;
        const double rate = f.MeasureByteRate(milliseconds(250));
        // The tolerance is 30 percent of each stream's own byte rate, so every file is held to its
        // own rate.
        EXPECT_NEAR(rate, f.BytesPerSecond(), 0.3 * f.BytesPerSecond()) << name;
    }
}

TEST(AudioEnginePlayback, FrequencyAttributeSpeedsPlaybackUp) {
    PlayFixture f("cbr_noinfo.mp3");
    ASSERT_TRUE(f.engine.ChannelSetAttribute(f.handle, Attribute::Frequency, 72050.0f));
    ASSERT_TRUE(f.engine.ChannelSetAttribute(f.handle, Attribute::Volume, 0.5f));
    ASSERT_TRUE(f.engine.ChannelPlay(f.handle));
    const double rate = f.MeasureByteRate(milliseconds(250));
    // Frequency 72050 on a 44100 Hz file plays about 1.63 times as fast; in stereo that is about
    // 288,000 bytes a second.
    const double expected = f.BytesPerSecond() * 72050.0 / 44100.0;
    EXPECT_NEAR(rate, expected, 0.3 * expected);
}

TEST(AudioEnginePlayback, StopKeepsTheStreamUsable) {
    PlayFixture f("cbr_noinfo.mp3");
    ASSERT_TRUE(f.engine.ChannelPlay(f.handle));
    std::this_thread::sleep_for(milliseconds(100));
    ASSERT_TRUE(f.engine.ChannelStop(f.handle));
    EXPECT_EQ(f.engine.ChannelIsActive(f.handle), 0);
    const uint64_t stopped = f.engine.ChannelGetPosition(f.handle);
    std::this_thread::sleep_for(milliseconds(60));
    // A stopped stream keeps its position; 60 ms later it has not moved.
    EXPECT_EQ(f.engine.ChannelGetPosition(f.handle), stopped);

    // The program's own order: jump, set the attributes, play.
    const uint64_t again = 5 * f.FrameBytes();
    ASSERT_TRUE(f.engine.ChannelSetPosition(f.handle, again));
    ASSERT_TRUE(f.engine.ChannelSetAttribute(f.handle, Attribute::Volume, 0.5f));
    ASSERT_TRUE(f.engine.ChannelPlay(f.handle));
    EXPECT_EQ(f.engine.ChannelIsActive(f.handle), 1);
    std::this_thread::sleep_for(milliseconds(100));
    // Playback resumes from the new position, not from where it stopped.
    EXPECT_GT(f.engine.ChannelGetPosition(f.handle), again);
}

TEST(AudioEnginePlayback, EndOfStreamEndsActivity) {
    PlayFixture f("mono.mp3");
    const uint64_t length = f.engine.ChannelGetLength(f.handle);
    ASSERT_GT(length, 4 * f.FrameBytes());
    // Starting three frames before the end lets the stream run out well within the three-second
    // deadline.
    ASSERT_TRUE(f.engine.ChannelSetPosition(f.handle, length - 3 * f.FrameBytes()));
    ASSERT_TRUE(f.engine.ChannelPlay(f.handle));
    const auto deadline = Clock::now() + std::chrono::seconds(3);
    while (f.engine.ChannelIsActive(f.handle) == 1 && Clock::now() < deadline) {
        std::this_thread::sleep_for(milliseconds(5));
    }
    EXPECT_EQ(f.engine.ChannelIsActive(f.handle), 0);
    // At the end the position equals the whole length.
    EXPECT_EQ(f.engine.ChannelGetPosition(f.handle), length);
}

TEST(AudioEnginePlayback, FailuresGiveErrorCodes) {
    std::vector<uint8_t> data = fixtures::Bytes("cbr_noinfo.mp3");
    AudioEngine engine;
    engine.Init();
    const uint32_t play = engine.StreamCreateMemory(data.data(), data.size(), false);
    // One buffer feeds both a playing stream and a decode-only stream.
    const uint32_t decode = engine.StreamCreateMemory(data.data(), data.size(), true);
    ASSERT_NE(play, 0u);
    ASSERT_NE(decode, 0u);
    const uint64_t length = engine.ChannelGetLength(play);

    EXPECT_FALSE(engine.ChannelPlay(0));
    EXPECT_EQ(engine.ErrorGetCode(), static_cast<int>(AudioError::BadHandle));
    EXPECT_EQ(engine.ChannelIsActive(0), 0);
    EXPECT_FALSE(engine.ChannelPlay(decode));
    EXPECT_EQ(engine.ErrorGetCode(), static_cast<int>(AudioError::DecodeOnly));
    // Four bytes past the length is out of range.
    EXPECT_FALSE(engine.ChannelSetPosition(play, length + 4));
    EXPECT_EQ(engine.ErrorGetCode(), static_cast<int>(AudioError::Position));
    EXPECT_FALSE(engine.ChannelSetAttribute(play, Attribute::Volume, NAN));
    EXPECT_EQ(engine.ErrorGetCode(), static_cast<int>(AudioError::BadParameter));
    EXPECT_FALSE(engine.ChannelSetAttribute(play, Attribute::Frequency, -5.0f));
    EXPECT_EQ(engine.ErrorGetCode(), static_cast<int>(AudioError::BadParameter));

    ASSERT_TRUE(engine.StreamFree(play));
    EXPECT_FALSE(engine.ChannelStop(play));
    EXPECT_EQ(engine.ErrorGetCode(), static_cast<int>(AudioError::BadHandle));
    // A freed handle reports LengthError for its position.
    EXPECT_EQ(engine.ChannelGetPosition(play), AudioEngine::LengthError);
}

TEST(AudioEnginePlayback, WithoutSoundDevicePlayFailsAndTheRestWorks) {
    // An unknown SDL audio driver name leaves the engine with no device to play on.
    ScopedEnv driver("SDL_AUDIODRIVER", "no-such-sound-driver");
    PlayFixture f("cbr_noinfo.mp3");
    ASSERT_TRUE(f.engine.ChannelSetPosition(f.handle, 2 * f.FrameBytes()));
    ASSERT_TRUE(f.engine.ChannelSetAttribute(f.handle, Attribute::Volume, 0.5f));
    EXPECT_FALSE(f.engine.ChannelPlay(f.handle));
    EXPECT_EQ(f.engine.ErrorGetCode(), static_cast<int>(AudioError::NoDevice));
    EXPECT_EQ(f.engine.ChannelIsActive(f.handle), 0);
    // The position set before the failed play is kept.
    EXPECT_EQ(f.engine.ChannelGetPosition(f.handle), 2 * f.FrameBytes());
    EXPECT_TRUE(f.engine.ChannelStop(f.handle));

    // Decoding needs no device.
    const uint32_t decode = f.engine.StreamCreateMemory(f.data.data(), f.data.size(), true);
    std::vector<uint8_t> pcm(4608);
    // All 4608 bytes are read from a decode stream even with no device.
    EXPECT_EQ(f.engine.ChannelGetData(decode, pcm.data(), 4608), 4608u);
}

}  // namespace
}  // namespace sarvello
