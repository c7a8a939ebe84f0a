/*
 * Keeps a locked map from handles to streams, each a decoder plus a playback device made on first
 * use. Each channel call looks its stream up through Find, works on the found Stream outside the
 * lock, and records its outcome with SetError in a per-thread code that ErrorGetCode returns.
 * Freeing moves streams out of the map under the lock and destroys them after it is released, so
 * players are torn down without holding tableMutex_. Playback calls go through Player, which makes
 * the device lazily, while decode-only streams are read with ChannelGetData.
 */
#include "audio/AudioEngine.h"

#include "core/Error.h"

namespace sarvello {

namespace {

// One per thread, as a caller reads the outcome of its own last call.
thread_local AudioError lastError = AudioError::Ok;

}  // namespace

// Releases any streams still in the table, as Free does.
AudioEngine::~AudioEngine() { Free(); }

void AudioEngine::SetError(AudioError e) { lastError = e; }

int AudioEngine::ErrorGetCode() const { return static_cast<int>(lastError); }

size_t AudioEngine::StreamCount() const {
    std::lock_guard lock(tableMutex_);
    return streams_.size();
}

// Needs no device: it only marks the engine initialised and always succeeds.
bool AudioEngine::Init() {
    std::lock_guard lock(tableMutex_);
    initialised_ = true;
    SetError(AudioError::Ok);
    return true;
}

void AudioEngine::Free() {
    std::map<uint32_t, Stream> gone;
    {
        std::lock_guard lock(tableMutex_);
        gone.swap(streams_);
        initialised_ = false;
    }
    // The streams' players join their threads: not under the lock.
}

// Registers an opened decoder under a fresh handle, or returns 0 with the error set when the open
// failed.
uint32_t AudioEngine::Add(std::unique_ptr<Mpg123Decoder> decoder, DecoderOpenError openError,
                          bool decodeOnly) {
    if (!decoder) {
        // Only FileOpen maps to AudioError::FileOpen; any other open error becomes FileFormat.
        SetError(openError == DecoderOpenError::FileOpen ? AudioError::FileOpen
                                                         : AudioError::FileFormat);
        return 0;
    }
    uint32_t handle = 0;
    {
        std::lock_guard lock(tableMutex_);
        // Skip 0 and any handle still alive once the counter wraps.
        while (nextHandle_ == 0 || streams_.count(nextHandle_) != 0) ++nextHandle_;
        // Example: with nextHandle_ at UINT32_MAX this hands out UINT32_MAX and the counter wraps
        // to 0, which the loop above skips on the next call.
        handle = nextHandle_++;
        streams_[handle] = Stream{std::move(decoder), decodeOnly};
    }
    SetError(AudioError::Ok);
    return handle;
}

// The returned pointer stays valid after the lock is released, as std::map does not move an
// element when others are inserted or erased; handle 0 is refused without a lookup.
AudioEngine::Stream* AudioEngine::Find(uint32_t handle) {
    std::lock_guard lock(tableMutex_);
    auto it = handle == 0 ? streams_.end() : streams_.find(handle);
    if (it == streams_.end()) {
        SetError(AudioError::BadHandle);
        return nullptr;
    }
    return &it->second;
}

uint32_t AudioEngine::StreamCreateFile(const std::string& path) {
    DecoderOpenError err = DecoderOpenError::None;
    // OpenFile reports FileOpen or Format through err when it returns null, and Add turns that
    // into the engine's code.
    auto decoder = Mpg123Decoder::OpenFile(path, &err);
    return Add(std::move(decoder), err, false);
}

uint32_t AudioEngine::StreamCreateMemory(const uint8_t* data, size_t size, bool decodeOnly) {
    DecoderOpenError err = DecoderOpenError::None;
    auto decoder = Mpg123Decoder::OpenMemory(data, size, &err);
    return Add(std::move(decoder), err, decodeOnly);
}

bool AudioEngine::StreamFree(uint32_t handle) {
    Stream gone;
    {
        std::lock_guard lock(tableMutex_);
        auto it = handle == 0 ? streams_.end() : streams_.find(handle);
        if (it == streams_.end()) {
            SetError(AudioError::BadHandle);
            return false;
        }
        // Moving the Stream out before the erase keeps it alive until `gone` leaves scope, after
        // the lock block.
        gone = std::move(it->second);
        streams_.erase(it);
    }
    // The player joins its threads here, outside the lock.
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
    // Example: with a rate of 44100 and a BlockAlign of 4, 176400 bytes give 1.0 second.
    double bytesPerSecond = static_cast<double>(s->decoder->SampleRate()) *
                            static_cast<double>(s->decoder->BlockAlign());
    return static_cast<double>(bytes) / bytesPerSecond;
}

uint32_t AudioEngine::ChannelGetData(uint32_t handle, void* buffer, uint32_t length) {
    Stream* s = Find(handle);
    if (!s) return DataError;
    // Only decode-only streams are read here; a playback stream's decoder is read by its player.
    if (!s->decodeOnly) {
        SetError(AudioError::NotDecodeStream);
        return DataError;
    }
    // A zero length with no buffer is accepted and reads nothing.
    if (length > 0 && !buffer) {
        SetError(AudioError::BadParameter);
        return DataError;
    }
    SetError(AudioError::Ok);
    // The count falls short of length at the end of the stream; it never exceeds length, so the
    // cast loses nothing.
    return static_cast<uint32_t>(s->decoder->Read(static_cast<uint8_t*>(buffer), length));
}

// ---- Playback ------------------------------------------------------------

PlaybackDevice* AudioEngine::Player(Stream& s) {
    if (s.decodeOnly) {
        SetError(AudioError::DecodeOnly);
        return nullptr;
    }
    // Built once and kept in the Stream, so later calls return the same device.
    if (!s.player) {
        Mpg123Decoder* dec = s.decoder.get();
        PlaybackSource src;
        src.SampleRate = dec->SampleRate();
        src.Channels = dec->Channels();
        // Scanned here, on this thread, before the device's decoding thread
        // starts reading: later length queries only return the stored value.
        src.LengthBytes = dec->LengthBytes();
        src.Read = [dec](uint8_t* out, size_t bytes) { return dec->Read(out, bytes); };
        src.Seek = [dec](uint64_t pos) { return dec->SeekBytes(pos); };
        try {
            // A device that throws leaves s.player empty, so the next playback call tries to build
            // it again.
            s.player = std::make_unique<PlaybackDevice>(std::move(src));
        } catch (const SarvelloError&) {
            SetError(AudioError::FileFormat);
            return nullptr;
        }
    }
    return s.player.get();
}

bool AudioEngine::ChannelSetPosition(uint32_t handle, uint64_t bytePos) {
    Stream* s = Find(handle);
    if (!s) return false;
    bool ok = false;
    // A decode-only stream seeks its decoder directly; any other seeks through its player,
    // creating it if needed.
    if (s->decodeOnly) {
        ok = s->decoder->SeekBytes(bytePos);
    } else {
        PlaybackDevice* p = Player(*s);
        if (!p) return false;
        ok = p->SetPosition(bytePos);
    }
    SetError(ok ? AudioError::Ok : AudioError::Position);
    return ok;
}

bool AudioEngine::ChannelSetAttribute(uint32_t handle, Attribute attribute, float value) {
    Stream* s = Find(handle);
    if (!s) return false;
    PlaybackDevice* p = Player(*s);
    if (!p) return false;
    bool ok = false;
    // An attribute outside these cases leaves ok false, reported as BadParameter.
    switch (attribute) {
        case Attribute::Volume: ok = p->SetVolume(value); break;
        case Attribute::Frequency: ok = p->SetFrequency(value); break;
    }
    SetError(ok ? AudioError::Ok : AudioError::BadParameter);
    return ok;
}

bool AudioEngine::ChannelGetAttribute(uint32_t handle, Attribute attribute, float& value) {
    Stream* s = Find(handle);
    if (!s) return false;
    PlaybackDevice* p = Player(*s);
    if (!p) return false;
    switch (attribute) {
        case Attribute::Volume: value = p->Volume(); break;
        case Attribute::Frequency: value = p->Frequency(); break;
    }
    SetError(AudioError::Ok);
    return true;
}

bool AudioEngine::ChannelPlay(uint32_t handle) {
    Stream* s = Find(handle);
    if (!s) return false;
    PlaybackDevice* p = Player(*s);
    if (!p) return false;
    // Any failure to start is reported as NoDevice.
    if (!p->Play()) {
        SetError(AudioError::NoDevice);
        return false;
    }
    SetError(AudioError::Ok);
    return true;
}

int AudioEngine::ChannelIsActive(uint32_t handle) {
    Stream* s = Find(handle);
    if (!s) return 0;
    SetError(AudioError::Ok);
    // A stream that has never played has no player and counts as inactive; this call does not
    // create one.
    return s->player && s->player->IsActive() ? 1 : 0;
}

uint64_t AudioEngine::ChannelGetPosition(uint32_t handle) {
    Stream* s = Find(handle);
    if (!s) return LengthError;
    SetError(AudioError::Ok);
    // Before a player exists the position is the decoder's own read position.
    return s->player ? s->player->Position() : s->decoder->PositionBytes();
}

bool AudioEngine::ChannelStop(uint32_t handle) {
    Stream* s = Find(handle);
    if (!s) return false;
    // A stream with no player has nothing to stop, and the call still succeeds.
    if (s->player) s->player->Stop();
    SetError(AudioError::Ok);
    return true;
}

// ---- end of playback -----------------------------------------------------

}  // namespace sarvello
