#pragma once
// Sample conversions of the playback path: decoded 16-bit PCM to the
// device's stereo float, and the volume applied in the mixing.

#include <cstddef>
#include <cstdint>

namespace sarvello {

// Converts frames of interleaved 16-bit PCM with `channels` channels to
// interleaved stereo float in -1..1: mono is duplicated to both sides, more than
// two channels keep the first two. out holds 2 x frames floats.
void PcmToStereoFloat(const int16_t* in, size_t frames, int channels, float* out);

// Multiplies count samples by volume (clamped to 0..1; a value that is not a
// number counts as 0) and keeps the result within -1..1.
void ApplyVolume(float* samples, size_t count, float volume);

}  // namespace sarvello
