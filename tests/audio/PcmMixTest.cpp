/*
 * Checks ApplyVolume and PcmToStereoFloat against tables of cases. ApplyVolume is expected to
 * scale samples by the volume limited to 0..1, to treat NaN as silence, and to clip results into
 * -1..1. PcmToStereoFloat is expected to divide each 16-bit sample by 32768, copy mono to both
 * sides and drop channels past the second.
 */
#include "audio/PcmMix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace sarvello {
namespace {

TEST(PcmMix, VolumeScalesSamples) {
    struct Case {
        float volume;
        float factor;
    };
    const Case cases[] = {
        {0.5f, 0.5f}, {1.0f, 1.0f}, {0.0f, 0.0f}, {0.25f, 0.25f},
        {2.0f, 1.0f},                                       // above range: full volume
        {-1.0f, 0.0f},                                      // below range: silence
        {std::numeric_limits<float>::quiet_NaN(), 0.0f},    // not a number: silence
    };
    const std::vector<float> input = {0.8f, -0.6f, 0.0f, 1.0f, -1.0f, 0.123f};
    for (const Case& c : cases) {
        std::vector<float> s = input;
        ApplyVolume(s.data(), s.size(), c.volume);
        for (size_t i = 0; i < s.size(); ++i) {
            // EXPECT_FLOAT_EQ allows a few units of rounding, so products such as 0.123 x 0.25
            // match.
            EXPECT_FLOAT_EQ(s[i], input[i] * c.factor) << "volume " << c.volume << " sample " << i;
        }
    }
}

TEST(PcmMix, VolumeKeepsResamplerOvershootInRange) {
    // At volume 1 nothing is scaled, so only clipping changes the samples: 1.2 becomes 1.0 and
    // -1.3 becomes -1.0.
    std::vector<float> s = {1.2f, -1.3f, 0.9f};
    ApplyVolume(s.data(), s.size(), 1.0f);
    EXPECT_EQ(s, (std::vector<float>{1.0f, -1.0f, 0.9f}));
}

TEST(PcmMix, ConvertsToStereoFloat) {
    struct Case {
        int channels;
        std::vector<int16_t> in;
        std::vector<float> out;
    };
    const Case cases[] = {
        // Mono is duplicated to both sides.
        {1, {16384, -32768, 0}, {0.5f, 0.5f, -1.0f, -1.0f, 0.0f, 0.0f}},
        {2, {16384, -8192, 32767, -32768}, {0.5f, -0.25f, 32767.0f / 32768.0f, -1.0f}},
        // More than two channels keep the first two.
        {3, {8192, -8192, 30000, 16384, 0, 1}, {0.25f, -0.25f, 0.5f, 0.0f}},
    };
    for (const Case& c : cases) {
        // For example, the three-channel case has 6 samples, so 6 / 3 = 2 frames and 4 outputs:
        // 0.25, -0.25 from the first frame, then 0.5, 0.0 from the second.
        const size_t frames = c.in.size() / static_cast<size_t>(c.channels);
        // Pre-filling with 99 makes any output slot the converter skips show up as a mismatch.
        std::vector<float> out(frames * 2, 99.0f);
        PcmToStereoFloat(c.in.data(), frames, c.channels, out.data());
        EXPECT_EQ(out, c.out) << c.channels << " channels";
    }
}

}  // namespace
}  // namespace sarvello
