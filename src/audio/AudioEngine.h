#pragma once
// The program's audio engine: streams from a file or from memory, identified
// by 32-bit handles (0 = none). Positions and lengths are bytes of signed
// 16-bit interleaved PCM at the stream's own rate and channel count.
// Every operation records its outcome for ErrorGetCode.
//
// Threads: the table of streams is locked, so several threads may use one
// engine at once, each with streams of its own (the open sequence probes on a
// second thread while the window's timers poll the play stream). A stream is
// used by one thread at a time, the one that created it or one it was handed
// to; no call waits for work on another thread's stream. ErrorGetCode gives the
// outcome of the calling thread's last call, whatever other threads do
// meanwhile. Init and Free are for the owning thread while no other thread
// uses the engine.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "audio/Mpg123Decoder.h"
#include "audio/PlaybackDevice.h"

namespace sarvello {

struct ChannelInfo {
    uint32_t Rate = 0;   // Hz
    int Channels = 0;    // 1 or 2
    bool IsMp3 = false;  // a consistent run of MPEG Layer III frames
    bool DecodeOnly = false;
};

// Codes returned by AudioEngine::ErrorGetCode.
enum class AudioError : int {
    Ok = 0,
    FileOpen = 1,       // the file cannot be opened for reading
    FileFormat = 2,     // no MPEG audio in the data
    BadHandle = 3,      // 0, unknown or already freed handle
    NotDecodeStream = 4,  // data requested from a stream meant for playback
    Position = 5,       // position beyond the end of the stream
    NoDevice = 6,       // no sound device (playback)
    BadParameter = 7,   // e.g. no buffer for the requested bytes
    DecodeOnly = 8,     // playback requested on a decode-only stream
};

// Attributes of a playing stream.
enum class Attribute : int {
    Frequency = 1,  // Hz at which the stream plays; 0 = its own rate
    Volume = 2,     // 0.0 (silent) to 1.0 (full)
};

class AudioEngine {
public:
    // Results of failed calls, in the type of the call.
    static constexpr uint64_t LengthError = UINT64_MAX;
    static constexpr uint32_t DataError = UINT32_MAX;

    AudioEngine() = default;
    ~AudioEngine();
    AudioEngine(const AudioEngine&) = delete;
    AudioEngine& operator=(const AudioEngine&) = delete;

    // Start-up and shutdown of the engine. Decoding needs no sound device,
    // so Init succeeds without one; Free releases every stream.
    bool Init();
    void Free();

    // A stream over a whole file (for probing and playback).
    uint32_t StreamCreateFile(const std::string& path);
    // A stream over a buffer read in place: it must stay allocated and
    // unchanged until the stream is freed. decodeOnly streams feed
    // ChannelGetData; the others are for playback.
    uint32_t StreamCreateMemory(const uint8_t* data, size_t size, bool decodeOnly);
    bool StreamFree(uint32_t handle);

    bool ChannelGetInfo(uint32_t handle, ChannelInfo& info);
    // Decoded length in bytes; LengthError on failure.
    uint64_t ChannelGetLength(uint32_t handle);
    // Seconds of a byte count at the stream's format; negative on failure.
    double ChannelBytes2Seconds(uint32_t handle, uint64_t bytes);
    // Next consecutive PCM bytes of a decode-only stream: the count
    // delivered, or DataError.
    uint32_t ChannelGetData(uint32_t handle, void* buffer, uint32_t length);

    // ---- Playback ----------------------------------------------------
    // A stream that is not decode-only plays through its own sound device,
    // opened on the first ChannelPlay. Positions are bytes of the stream's
    // PCM, the scale of ChannelGetLength.

    // Jumps to a byte position, also while playing (playback goes on from
    // there). A decode-only stream is simply repositioned.
    bool ChannelSetPosition(uint32_t handle, uint64_t bytePos);
    // Takes effect at once, also while playing.
    bool ChannelSetAttribute(uint32_t handle, Attribute attribute, float value);
    // The value an attribute now has (the frequency after clamping to what
    // the device can play).
    bool ChannelGetAttribute(uint32_t handle, Attribute attribute, float& value);
    // Starts or resumes playback; false with NoDevice when there is no sound
    // device, BadHandle for a missing stream.
    bool ChannelPlay(uint32_t handle);
    // 1 while playing and the sound has not yet reached the end; 0 otherwise.
    int ChannelIsActive(uint32_t handle);
    // Byte position of the sample now heard; LengthError on failure.
    uint64_t ChannelGetPosition(uint32_t handle);
    // Stops; the stream stays usable and ChannelPlay resumes where it stopped.
    bool ChannelStop(uint32_t handle);
    // ---- end of playback ----------------------------------------------

    // The outcome of this thread's last call (an AudioError).
    int ErrorGetCode() const;
    size_t StreamCount() const;

private:
    struct Stream {
        std::unique_ptr<Mpg123Decoder> decoder;
        bool decodeOnly = false;
        // Reads `decoder` from its own thread, so it is declared after it
        // and destroyed first. Made on the first playback call.
        std::unique_ptr<PlaybackDevice> player{};
    };

    // The stream's player, made when missing; nullptr (error set) for a
    // decode-only stream or one the device cannot play.
    PlaybackDevice* Player(Stream& s);

    uint32_t Add(std::unique_ptr<Mpg123Decoder> decoder, DecoderOpenError openError,
                 bool decodeOnly);
    Stream* Find(uint32_t handle);
    static void SetError(AudioError e);

    // Guards the table, not the streams in it: a Stream found under the lock
    // stays where it is until its own thread frees it.
    mutable std::mutex tableMutex_;
    std::map<uint32_t, Stream> streams_;
    uint32_t nextHandle_ = 1;  // handles are never reused, so a freed one stays invalid
    bool initialised_ = false;
};

}  // namespace sarvello
