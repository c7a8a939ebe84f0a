#pragma once
// A source of decoded audio: consecutive signed 16-bit little-endian PCM,
// channels interleaved. Core reads through it; the audio layer implements it.

#include <cstddef>
#include <cstdint>

namespace sarvello {

class PcmSource {
public:
    virtual ~PcmSource() = default;
    // Copies up to `bytes` of the next PCM into `out` and returns the count;
    // fewer only at the end of the stream or on a failure.
    virtual size_t Read(uint8_t* out, size_t bytes) = 0;
};

}  // namespace sarvello
