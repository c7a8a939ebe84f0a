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

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <samplerate.h>

#include "audio/PcmRing.h"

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
    float Volume() const { return volume_.load(std::memory_order_relaxed); }
    float Frequency() const { return frequency_.load(std::memory_order_relaxed); }

    // Opens the sound device on first use and starts or resumes playback.
    // False when there is no device; LastError() then says why.
    bool Play();
    // Stops; the position stays at the sample last heard and Play resumes there.
    void Stop();
    // True while playing and not all samples up to the end have been heard yet.
    bool IsActive() const;
    // Source byte position of the sample now being heard.
    uint64_t Position() const;
    const std::string& LastError() const { return lastError_; }

private:
    static void DeviceCallback(void* self, uint8_t* stream, int len);
    void Render(float* out, size_t frames);
    void PublishPosition(uint64_t start, uint64_t end, bool shift);
    void FeedLoop();
    // Decodes into the ring while there is room; needs feedMutex_ held.
    bool FeedChunk();
    bool OpenDevice();
    void ResetPipeline(uint64_t frame);

    PlaybackSource source_;
    size_t frameBytes_;

    std::atomic<float> volume_{1.0f};
    std::atomic<float> frequency_;
    std::atomic<bool> playing_{false};
    std::atomic<bool> finished_{false};
    std::string lastError_;

    // SDL state, touched only by the owning (UI) thread.
    bool audioInit_ = false;
    uint32_t device_ = 0;
    size_t bufferFrames_ = 1024;
    int latencyBuffers_ = 0;

    // Feeder: decodes under feedMutex_; the callback never takes it.
    std::mutex feedMutex_;
    std::condition_variable feedWake_;
    bool quit_ = false;
    std::vector<int16_t> stage_;  // decoded bytes not yet in the ring
    size_t stageFill_ = 0;
    std::atomic<bool> sourceEnded_{false};
    PcmRing ring_;

    // Callback state; the UI changes it only under the device lock.
    struct SrcDeleter {
        void operator()(SRC_STATE* s) const { src_delete(s); }
    };
    std::unique_ptr<SRC_STATE, SrcDeleter> resampler_;
    std::vector<int16_t> pulled_;
    std::vector<float> input_;
    size_t inputOffset_ = 0;
    size_t inputFrames_ = 0;
    uint64_t fedFrame_ = 0;   // source frame after the last one pulled from the ring
    double heardFrame_ = 0;   // source frame of the next sample the device gets
    double lastRatio_ = 0;
    bool inputEnded_ = false;
    bool drained_ = false;
    int callbacksSinceDrain_ = 0;

    // Published position: a sequence lock over the start frames of the last
    // three device buffers, the end of the newest, and when it was written.
    std::atomic<uint32_t> seq_{0};
    std::atomic<uint64_t> starts_[3];
    std::atomic<uint64_t> end_{0};
    std::atomic<int64_t> stampNs_{0};

    std::thread feeder_;
};

}  // namespace sarvello
