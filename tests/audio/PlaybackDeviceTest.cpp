#include "audio/PlaybackDevice.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "core/Error.h"
#include "support/ScopedEnv.h"

namespace sarvello {
namespace {

using Clock = std::chrono::steady_clock;

// A source of generated 16-bit PCM; sample(frame, channel) gives each value.
PlaybackSource GeneratedSource(uint32_t rate, int channels, uint64_t frames,
                          std::function<int16_t(uint64_t, int)> sample) {
    struct Cursor {
        uint64_t byte = 0;
    };
    auto cursor = std::make_shared<Cursor>();
    const uint64_t frameBytes = static_cast<uint64_t>(channels) * 2;
    const uint64_t length = frames * frameBytes;
    PlaybackSource s;
    s.SampleRate = rate;
    s.Channels = channels;
    s.LengthBytes = length;
    s.Read = [=](uint8_t* dst, size_t bytes) -> size_t {
        size_t n = 0;
        // Whole samples only; the tail of a request may stay unfilled.
        while (n + 2 <= bytes && cursor->byte + 2 <= length) {
            const uint64_t sampleIndex = cursor->byte / 2;
            const int16_t v = sample(sampleIndex / static_cast<uint64_t>(channels),
                                     static_cast<int>(sampleIndex % static_cast<uint64_t>(channels)));
            std::memcpy(dst + n, &v, 2);
            n += 2;
            cursor->byte += 2;
        }
        return n;
    };
    s.Seek = [=](uint64_t pos) {
        if (pos > length) {
            return false;
        }
        cursor->byte = pos;
        return true;
    };
    return s;
}

PlaybackSource SilentStereo(uint32_t rate, double seconds) {
    return GeneratedSource(rate, 2, static_cast<uint64_t>(seconds * rate),
                           [](uint64_t, int) { return int16_t{0}; });
}

// Bytes per second by which the reported position moves while playing.
// The fastest of a few windows: a loaded machine can only starve the feeder
// and slow the position down, never speed it up, so the fastest window is the
// one that shows the rate the device was asked for.
double MeasureByteRate(PlaybackDevice& dev, std::chrono::milliseconds span) {
    double fastest = 0.0;
    for (int window = 0; window < 4; ++window) {
        const uint64_t p0 = dev.Position();
        const auto t0 = Clock::now();
        std::this_thread::sleep_for(span);
        const uint64_t p1 = dev.Position();
        const double secs = std::chrono::duration<double>(Clock::now() - t0).count();
        fastest = std::max(fastest, static_cast<double>(p1 - p0) / secs);
    }
    return fastest;
}

bool HasAudioDriver(const char* name) {
    for (int i = 0; i < SDL_GetNumAudioDrivers(); ++i) {
        if (std::strcmp(SDL_GetAudioDriver(i), name) == 0) {
            return true;
        }
    }
    return false;
}

TEST(PlaybackDevice, RejectsUnplayableFormats) {
    const PlaybackSource good = SilentStereo(44100, 0.1);
    PlaybackSource noChannels = good;
    noChannels.Channels = 0;
    PlaybackSource noRate = good;
    noRate.SampleRate = 0;
    PlaybackSource noReader = good;
    noReader.Read = nullptr;
    for (const PlaybackSource* s : {&noChannels, &noRate, &noReader}) {
        EXPECT_THROW(PlaybackDevice{*s}, SarvelloError);
    }
}

TEST(PlaybackDevice, RefusesBadPositionAndAttributeValues) {
    PlaybackDevice dev(SilentStereo(44100, 0.5));
    ASSERT_TRUE(dev.SetPosition(4000));
    const uint64_t length = static_cast<uint64_t>(0.5 * 44100) * 4;
    EXPECT_FALSE(dev.SetPosition(length + 4));
    EXPECT_EQ(dev.Position(), 4000u) << "a refused jump leaves the position alone";
    EXPECT_TRUE(dev.SetPosition(length));
    EXPECT_TRUE(dev.SetPosition(4003));
    EXPECT_EQ(dev.Position(), 4000u) << "positions are rounded down to a whole frame";

    EXPECT_FALSE(dev.SetVolume(std::nanf("")));
    EXPECT_FALSE(dev.SetVolume(INFINITY));
    EXPECT_TRUE(dev.SetVolume(3.0f));
    EXPECT_EQ(dev.Volume(), 1.0f);
    EXPECT_FALSE(dev.SetFrequency(-1.0f));
    EXPECT_FALSE(dev.SetFrequency(std::nanf("")));
    EXPECT_TRUE(dev.SetFrequency(72050.0f));
    EXPECT_EQ(dev.Frequency(), 72050.0f);
    EXPECT_TRUE(dev.SetFrequency(0.0f));
    EXPECT_EQ(dev.Frequency(), 44100.0f) << "0 restores the source's own rate";
}

TEST(PlaybackDevice, PositionStartsWhereSetAndFollowsTheRate) {
    PlaybackDevice dev(SilentStereo(44100, 5.0));
    const uint64_t start = 1152 * 4 * 37;  // frame 37 of a stereo Layer III stream
    ASSERT_TRUE(dev.SetPosition(start));
    EXPECT_EQ(dev.Position(), start);
    ASSERT_TRUE(dev.Play()) << dev.LastError();
    EXPECT_TRUE(dev.IsActive());
    const uint64_t first = dev.Position();
    EXPECT_GE(first, start);
    EXPECT_LT(first, start + 3 * 1024 * 4) << "no more than a few device buffers in";

    const double normal = MeasureByteRate(dev, std::chrono::milliseconds(300));
    EXPECT_NEAR(normal, 44100.0 * 4, 44100.0 * 4 * 0.3);

    ASSERT_TRUE(dev.SetFrequency(72050.0f));
    const double fast = MeasureByteRate(dev, std::chrono::milliseconds(300));
    EXPECT_NEAR(fast / normal, 72050.0 / 44100.0, 0.3 * 72050.0 / 44100.0);
}

// A source at another rate and with one channel still advances at its own rate.
TEST(PlaybackDevice, MonoSourceAtOtherRateAdvancesAtItsRate) {
    PlaybackDevice dev(GeneratedSource(22050, 1, 22050 * 5, [](uint64_t, int) { return int16_t{0}; }));
    ASSERT_TRUE(dev.Play()) << dev.LastError();
    const double rate = MeasureByteRate(dev, std::chrono::milliseconds(300));
    EXPECT_NEAR(rate, 22050.0 * 2, 22050.0 * 2 * 0.3);
}

TEST(PlaybackDevice, StopKeepsThePositionAndPlayResumes) {
    PlaybackDevice dev(SilentStereo(44100, 5.0));
    ASSERT_TRUE(dev.Play()) << dev.LastError();
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    dev.Stop();
    EXPECT_FALSE(dev.IsActive());
    const uint64_t stopped = dev.Position();
    EXPECT_GT(stopped, 0u);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(dev.Position(), stopped);
    dev.Stop();  // a second stop is harmless
    EXPECT_EQ(dev.Position(), stopped);

    ASSERT_TRUE(dev.Play());
    EXPECT_TRUE(dev.IsActive());
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    EXPECT_GT(dev.Position(), stopped);
}

TEST(PlaybackDevice, EndsOnceTheLastSampleIsHeard) {
    const uint64_t frames = 44100 / 5;
    PlaybackDevice dev(SilentStereo(44100, 0.2));
    ASSERT_TRUE(dev.SetPosition(frames * 4 / 2));  // the last 0.1 s
    ASSERT_TRUE(dev.Play()) << dev.LastError();
    const auto deadline = Clock::now() + std::chrono::seconds(3);
    while (dev.IsActive() && Clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_FALSE(dev.IsActive());
    EXPECT_EQ(dev.Position(), frames * 4);

    // A jump back makes the ended stream play again.
    ASSERT_TRUE(dev.SetPosition(0));
    EXPECT_TRUE(dev.IsActive());
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    EXPECT_TRUE(dev.IsActive());
    EXPECT_LT(dev.Position(), frames * 4);
}

TEST(PlaybackDevice, PlayWithoutSoundDeviceFailsCleanly) {
    ScopedEnv driver("SDL_AUDIODRIVER", "no-such-sound-driver");
    PlaybackDevice dev(SilentStereo(44100, 1.0));
    EXPECT_FALSE(dev.Play());
    EXPECT_FALSE(dev.LastError().empty());
    EXPECT_FALSE(dev.IsActive());
    // Everything else keeps working.
    EXPECT_TRUE(dev.SetPosition(8000));
    EXPECT_EQ(dev.Position(), 8000u);
    EXPECT_TRUE(dev.SetVolume(0.5f));
    dev.Stop();
    EXPECT_FALSE(dev.Play());
}

// The disk driver records what the device was given: a mono ramp started
// part-way must come out on both sides from that point, at half the level.
TEST(PlaybackDevice, DeviceGetsTheSourceFromThePositionWithVolume) {
    if (!HasAudioDriver("disk")) {
        GTEST_SKIP() << "SDL has no disk audio driver";
    }
    const auto dir = std::filesystem::temp_directory_path() /
                     ("sarvello-play-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto out = dir / "out.raw";
    {
        ScopedEnv driver("SDL_AUDIODRIVER", "disk");
        ScopedEnv file("SDL_DISKAUDIOFILE", out.string());
        PlaybackDevice dev(GeneratedSource(44100, 1, 44100 * 2, [](uint64_t f, int) {
            return static_cast<int16_t>(static_cast<int64_t>(f % 20000) + 5000);
        }));
        ASSERT_TRUE(dev.SetPosition(30000 * 2));  // value 15000 here, rising by one per frame
        ASSERT_TRUE(dev.SetVolume(0.5f));
        ASSERT_TRUE(dev.Play()) << dev.LastError();
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        dev.Stop();
    }
    std::ifstream in(out, std::ios::binary);
    std::vector<float> samples;
    float v = 0;
    while (in.read(reinterpret_cast<char*>(&v), sizeof v)) {
        samples.push_back(v);
    }
    std::filesystem::remove_all(dir);

    size_t first = 0;
    while (first < samples.size() && samples[first] == 0.0f) {
        ++first;
    }
    ASSERT_EQ(first % 2, 0u);
    // The resampler's filter rings for a few frames after the step up from
    // silence; from then on frame k of the output is source frame start + k.
    const size_t settle = 32;
    const size_t check = 3000;
    ASSERT_GE(samples.size(), first + 2 * check) << "too little was played";
    for (size_t k = settle; k < check; ++k) {
        const float expected = 0.5f * static_cast<float>(15000 + k) / 32768.0f;
        ASSERT_NEAR(samples[first + 2 * k], expected, 0.0005f) << "frame " << k;
        ASSERT_EQ(samples[first + 2 * k + 1], samples[first + 2 * k]) << "frame " << k;
    }
}

}  // namespace
}  // namespace sarvello
