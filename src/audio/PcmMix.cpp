/*
 * Converts decoded interleaved 16-bit PCM to stereo float, then scales it by a clamped volume,
 * each in one pass over the buffer.
 */
#include "audio/PcmMix.h"

#include <algorithm>
#include <cmath>

namespace sarvello {

void PcmToStereoFloat(const int16_t* in, size_t frames, int channels, float* out) {
    // Dividing by 32768 maps -32768 to exactly -1 and 32767 to just under 1.
    constexpr float scale = 1.0f / 32768.0f;
    if (channels <= 0) {
        std::fill_n(out, frames * 2, 0.0f);
        return;
    }
    const auto stride = static_cast<size_t>(channels);
    for (size_t f = 0; f < frames; ++f) {
        const int16_t* frame = in + f * stride;
        const float left = static_cast<float>(frame[0]) * scale;
        out[2 * f] = left;
        out[2 * f + 1] = channels == 1 ? left : static_cast<float>(frame[1]) * scale;
    }
}

void ApplyVolume(float* samples, size_t count, float volume) {
    // Clamp lets NaN through, so a NaN volume is turned into silence first.
    const float v = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
    for (size_t i = 0; i < count; ++i) {
        samples[i] = std::clamp(samples[i] * v, -1.0f, 1.0f);
    }
}

}  // namespace sarvello
