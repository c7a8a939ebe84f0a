#pragma once
// Owns an engine stream: frees it when the owner goes, when it is reset, or
// when another stream is moved in, on every way out.

#include <cstdint>
#include <utility>

#include "audio/AudioEngine.h"

namespace sarvello {

class ScopedStream {
public:
    ScopedStream() = default;
    ScopedStream(AudioEngine& engine, uint32_t handle) : engine_(&engine), handle_(handle) {}
    ~ScopedStream() { Reset(); }
    ScopedStream(const ScopedStream&) = delete;
    ScopedStream& operator=(const ScopedStream&) = delete;
    ScopedStream(ScopedStream&& other) noexcept
        : engine_(other.engine_), handle_(std::exchange(other.handle_, 0)) {}
    ScopedStream& operator=(ScopedStream&& other) noexcept {
        if (this != &other) {
            Reset();
            engine_ = other.engine_;
            handle_ = std::exchange(other.handle_, 0);
        }
        return *this;
    }

    // 0 when there is no stream.
    uint32_t Handle() const { return handle_; }
    // Frees the stream now; afterwards there is none.
    void Reset() {
        if (handle_ != 0 && engine_ != nullptr) engine_->StreamFree(handle_);
        handle_ = 0;
    }

private:
    AudioEngine* engine_ = nullptr;
    uint32_t handle_ = 0;
};

}  // namespace sarvello
