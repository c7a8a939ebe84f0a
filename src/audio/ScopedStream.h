#pragma once
// Frees an engine stream when the scope ends, on every way out.

#include <cstdint>

#include "audio/AudioEngine.h"

namespace sarvello {

class ScopedStream {
public:
    ScopedStream(AudioEngine& engine, uint32_t handle) : engine_(engine), handle_(handle) {}
    ~ScopedStream() {
        if (handle_ != 0) engine_.StreamFree(handle_);
    }
    ScopedStream(const ScopedStream&) = delete;
    ScopedStream& operator=(const ScopedStream&) = delete;

    uint32_t Handle() const { return handle_; }

private:
    AudioEngine& engine_;
    uint32_t handle_;
};

}  // namespace sarvello
