#pragma once
// PCM from a decode-only engine stream, for the peak pass: the reference that
// tests and benchmarks hold the program's own decoders against.

#include <cstdint>

#include "audio/AudioEngine.h"
#include "core/analysis/PcmSource.h"

namespace sarvello {

class EnginePcmSource : public PcmSource {
public:
    // A handle of 0 (a stream that could not be created) delivers nothing.
    EnginePcmSource(AudioEngine& engine, uint32_t handle) : engine_(engine), handle_(handle) {}
    size_t Read(uint8_t* out, size_t bytes) override;

private:
    AudioEngine& engine_;
    uint32_t handle_;
};

}  // namespace sarvello
