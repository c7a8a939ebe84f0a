/*
 * Adapts a decoder over a memory buffer to PcmSource, delivering zero bytes when the buffer cannot
 * be opened.
 */
#include "audio/DecoderPcmSource.h"

namespace sarvello {

DecoderPcmSource::DecoderPcmSource(const uint8_t* data, size_t size)
    : decoder_(Mpg123Decoder::OpenMemory(data, size)) {}

size_t DecoderPcmSource::Read(uint8_t* out, size_t bytes) {
    return decoder_ ? decoder_->Read(out, bytes) : 0;
}

}  // namespace sarvello
