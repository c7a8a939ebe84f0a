#pragma once
// Plays one PCM source through the sound device: the source's rate and channel
// count are converted to the device's 44100 Hz stereo, the frequency attribute
// is applied as a variable resampling ratio, the volume in the mixing. The
// position it reports is the source byte position of the sample being heard.
//
// Threads: a feeder thread decodes ahead into a lock-free ring; the device's
// callback drains the ring, resamples into the device buffer and publishes its
// progress atomically. The user-interface thread only polls. The callback
// never decodes because a decoder may allocate, parse tags or do file I/O at
// any frame, and the callback must not; decoding one chunk on the feeder costs
// the UI at most that chunk's wait when it repositions.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace sarvello {

// What the device plays: interleaved signed 16-bit PCM in native byte order.
// Read and Seek are only ever called from one thread at a time.
struct PlaybackSource {
    uint32_t SampleRate = 0;
    int Channels = 0;
    uint64_t LengthBytes = 0;  // 0: unknown
    // Fills up to `bytes` bytes; returns the count, 0 at the end or on an error.
    std::function<size_t(uint8_t* dst, size_t bytes)> Read;
    // Moves to a byte position of the PCM; false when it cannot.
    std::function<bool(uint64_t bytePos)> Seek;
};

class PlaybackDevice {
public:
    static constexpr int DeviceRate = 44100;

    // Throws SarvelloError when the source has no usable format.
    explicit PlaybackDevice(PlaybackSource source);
    ~PlaybackDevice();
    PlaybackDevice(const PlaybackDevice&) = delete;
    PlaybackDevice& operator=(const PlaybackDevice&) = delete;

    // Jumps to a source byte position (rounded down to a whole frame), also
    // while playing. False when it lies beyond the end or the source cannot seek.
    bool SetPosition(uint64_t bytePos);
    // 0..1, out-of-range values are clamped; takes effect at once. False for NaN/inf.
    bool SetVolume(float volume);
    // Hz at which the source is played; 0 restores the source's own rate.
    // Takes effect at once. False for a negative or non-finite value.
    bool SetFrequency(float hz);
    float Volume() const;
    float Frequency() const;

    // Opens the sound device on first use and starts or resumes playback.
    // False when there is no device; LastError() then says why.
    bool Play();
    // Stops; the position stays at the sample last heard and Play resumes there.
    void Stop();
    // True while playing and not all samples up to the end have been heard yet.
    bool IsActive() const;
    // Source byte position of the sample now being heard.
    uint64_t Position() const;
    const std::string& LastError() const;

private:
    // The feeder, the ring, the resampler and the device live in the source
    // file, so that their headers stay out of every file that plays sound.
    class Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace sarvello
