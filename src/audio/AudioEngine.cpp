#include "audio/AudioEngine.h"

namespace sarvello {

AudioEngine::~AudioEngine() { Free(); }

bool AudioEngine::Init() {
    initialised_ = true;
    SetError(AudioError::Ok);
    return true;
}

void AudioEngine::Free() {
    streams_.clear();
    initialised_ = false;
}

uint32_t AudioEngine::Add(std::unique_ptr<Mpg123Decoder> decoder, DecoderOpenError openError,
                          bool decodeOnly) {
    if (!decoder) {
        SetError(openError == DecoderOpenError::FileOpen ? AudioError::FileOpen
                                                         : AudioError::FileFormat);
        return 0;
    }
    // Skip 0 and any handle still alive once the counter wraps.
    while (nextHandle_ == 0 || streams_.count(nextHandle_) != 0) ++nextHandle_;
    uint32_t handle = nextHandle_++;
    streams_[handle] = Stream{std::move(decoder), decodeOnly};
    SetError(AudioError::Ok);
    return handle;
}

AudioEngine::Stream* AudioEngine::Find(uint32_t handle) {
    auto it = handle == 0 ? streams_.end() : streams_.find(handle);
    if (it == streams_.end()) {
        SetError(AudioError::BadHandle);
        return nullptr;
    }
    return &it->second;
}

uint32_t AudioEngine::StreamCreateFile(const std::string& path) {
    DecoderOpenError err = DecoderOpenError::None;
    auto decoder = Mpg123Decoder::OpenFile(path, &err);
    return Add(std::move(decoder), err, false);
}

uint32_t AudioEngine::StreamCreateMemory(const uint8_t* data, size_t size, bool decodeOnly) {
    DecoderOpenError err = DecoderOpenError::None;
    auto decoder = Mpg123Decoder::OpenMemory(data, size, &err);
    return Add(std::move(decoder), err, decodeOnly);
}

bool AudioEngine::StreamFree(uint32_t handle) {
    if (!Find(handle)) return false;
    streams_.erase(handle);
    SetError(AudioError::Ok);
    return true;
}

bool AudioEngine::ChannelGetInfo(uint32_t handle, ChannelInfo& info) {
    Stream* s = Find(handle);
    if (!s) return false;
    info.Rate = s->decoder->SampleRate();
    info.Channels = s->decoder->Channels();
    info.IsMp3 = s->decoder->IsMp3();
    info.DecodeOnly = s->decodeOnly;
    SetError(AudioError::Ok);
    return true;
}

uint64_t AudioEngine::ChannelGetLength(uint32_t handle) {
    Stream* s = Find(handle);
    if (!s) return LengthError;
    SetError(AudioError::Ok);
    return s->decoder->LengthBytes();
}

double AudioEngine::ChannelBytes2Seconds(uint32_t handle, uint64_t bytes) {
    Stream* s = Find(handle);
    if (!s) return -1.0;
    SetError(AudioError::Ok);
    double bytesPerSecond = static_cast<double>(s->decoder->SampleRate()) *
                            static_cast<double>(s->decoder->BlockAlign());
    return static_cast<double>(bytes) / bytesPerSecond;
}

uint32_t AudioEngine::ChannelGetData(uint32_t handle, void* buffer, uint32_t length) {
    Stream* s = Find(handle);
    if (!s) return DataError;
    if (!s->decodeOnly) {
        SetError(AudioError::NotDecodeStream);
        return DataError;
    }
    if (length > 0 && !buffer) {
        SetError(AudioError::BadParameter);
        return DataError;
    }
    SetError(AudioError::Ok);
    return static_cast<uint32_t>(s->decoder->Read(static_cast<uint8_t*>(buffer), length));
}

}  // namespace sarvello
