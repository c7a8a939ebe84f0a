#pragma once
// What the audio engine reports about a file, and how the program takes it
// into the stream information. Core stays free of the audio library: the
// audio layer fills a ProbeResult.

#include <cstdint>

#include "core/mpeg/StreamInfo.h"

namespace sarvello {

inline constexpr const char* NotMp3Message = "It is not a MP3 file!";

struct ProbeResult {
    bool IsMp3 = false;        // the engine opened the file and classes it as MP3
    uint32_t SampleRate = 0;   // Hz
    int32_t Channels = 0;      // 1 or 2
    uint64_t LengthBytes = 0;  // decoded 16-bit PCM, all channels
    double Seconds = 0.0;      // duration of LengthBytes
};

// Takes a probe into the stream: Channels, SampleRate, DecodedLength and
// DurationSeconds. False, with the stream unchanged, when the file is not MP3
// (the caller shows NotMp3Message).
bool ProbeFile(StreamInfo& stream, const ProbeResult& probe);

}  // namespace sarvello
