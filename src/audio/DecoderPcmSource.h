#pragma once
// PCM from a decoder of its own over a buffer read in place: the decode-only
// memory stream of the peak pass, without an engine around it.

#include <memory>

#include "audio/Mpg123Decoder.h"
#include "core/analysis/PcmSource.h"

namespace sarvello {

class DecoderPcmSource : public PcmSource {
public:
    // The buffer must stay alive and unchanged while the source exists. A
    // buffer the decoder cannot open delivers nothing.
    DecoderPcmSource(const uint8_t* data, size_t size);
    size_t Read(uint8_t* out, size_t bytes) override;

private:
    std::unique_ptr<Mpg123Decoder> decoder_;
};

}  // namespace sarvello
