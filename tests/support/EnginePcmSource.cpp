/*
 * Fills the caller's buffer from the engine stream, chunk by chunk, until it is full or a read
 * falls short.
 */
#include "EnginePcmSource.h"

#include <algorithm>

namespace sarvello {

size_t EnginePcmSource::Read(uint8_t* out, size_t bytes) {
    if (handle_ == 0) return 0;
    size_t total = 0;
    while (total < bytes) {  // the engine takes 32-bit lengths
        auto chunk = static_cast<uint32_t>(std::min<size_t>(bytes - total, UINT32_MAX - 1));
        uint32_t got = engine_.ChannelGetData(handle_, out + total, chunk);
        // An error code is never added to total.
        if (got == AudioEngine::DataError || got == 0) break;
        total += got;
        if (got < chunk) break;
    }
    return total;
}

}  // namespace sarvello
