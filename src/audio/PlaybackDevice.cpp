#include "audio/PlaybackDevice.h"

#include <samplerate.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <stop_token>
#include <thread>
#include <vector>

#include "audio/PcmMix.h"
#include "audio/PcmRing.h"
#include "audio/SdlAudioDevice.h"
#include "core/Error.h"

namespace sarvello {

namespace {

constexpr size_t DecodeChunkFrames = 1152;  // one Layer III frame per feed step
constexpr size_t RingFrames = 32768;        // about 0.7 s at 44100 Hz
constexpr size_t PullFrames = 2048;         // source frames taken per resampler pass
constexpr size_t PrefillFrames = 4096;      // decoded at once on a jump
constexpr uint16_t DeviceBufferFrames = 1024;
// libsamplerate accepts ratios up to 256 either way; faster than eight times
// the device rate the decoder could not keep up anyway.
constexpr float MinFrequency = static_cast<float>(PlaybackDevice::DeviceRate) / 256.0f;
constexpr float MaxFrequency = static_cast<float>(PlaybackDevice::DeviceRate) * 8.0f;

int64_t NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

struct SrcDeleter {
    void operator()(SRC_STATE* s) const { src_delete(s); }
};

}  // namespace

class PlaybackDevice::Impl {
public:
    explicit Impl(PlaybackSource source);
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    bool SetPosition(uint64_t bytePos);
    bool SetVolume(float volume);
    bool SetFrequency(float hz);
    float Volume() const { return volume_.load(std::memory_order_relaxed); }
    float Frequency() const { return frequency_.load(std::memory_order_relaxed); }
    bool Play();
    void Stop();
    bool IsActive() const;
    uint64_t Position() const;
    const std::string& LastError() const { return lastError_; }

private:
    static void DeviceCallback(void* self, uint8_t* stream, int len);
    void Render(float* out, size_t frames);
    void PublishPosition(uint64_t start, uint64_t end, bool shift);
    void FeedLoop(const std::stop_token& stop);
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

    // Touched only by the owning (UI) thread once the device is open.
    size_t bufferFrames_ = DeviceBufferFrames;
    int latencyBuffers_ = 0;

    // Feeder: decodes under feedMutex_; the callback never takes it.
    std::mutex feedMutex_;
    std::condition_variable_any feedWake_;
    std::vector<int16_t> stage_;  // decoded bytes not yet in the ring
    size_t stageFill_ = 0;
    std::atomic<bool> sourceEnded_{false};
    PcmRing ring_;

    // Callback state; the UI changes it only under the device lock.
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
    // The fields are written with release and read with acquire, so that a
    // reader that sees any field of a newer write also sees its odd count.
    std::atomic<uint32_t> seq_{0};
    std::atomic<uint64_t> starts_[3];
    std::atomic<uint64_t> end_{0};
    std::atomic<int64_t> stampNs_{0};

    // Declared last, so they go first: the device is closed (its callback
    // done) before the feeder is stopped and joined, and both before the
    // ring, the resampler and the source they use.
    std::jthread feeder_;
    SdlAudioDevice device_;
};

PlaybackDevice::Impl::Impl(PlaybackSource source)
    : source_(std::move(source)),
      frameBytes_(0),
      frequency_(0.0f),
      ring_(RingFrames * static_cast<size_t>(std::clamp(source_.Channels, 1, 8))) {
    if (source_.SampleRate < 1000 || source_.SampleRate > 768000 || source_.Channels < 1 ||
        source_.Channels > 8 || !source_.Read || !source_.Seek) {
        throw SarvelloError("The audio stream has no playable format.");
    }
    const auto channels = static_cast<size_t>(source_.Channels);
    frameBytes_ = channels * 2;
    frequency_.store(static_cast<float>(source_.SampleRate));
    stage_.resize(DecodeChunkFrames * channels);
    pulled_.resize(PullFrames * channels);
    input_.resize(PullFrames * 2);

    int err = 0;
    resampler_.reset(src_new(SRC_SINC_FASTEST, 2, &err));
    if (!resampler_) {
        throw SarvelloError(std::string("Cannot set up the resampler: ") + src_strerror(err));
    }
    ResetPipeline(0);
    feeder_ = std::jthread([this](std::stop_token stop) { FeedLoop(stop); });
}

bool PlaybackDevice::Impl::SetVolume(float volume) {
    if (!std::isfinite(volume)) {
        return false;
    }
    volume_.store(std::clamp(volume, 0.0f, 1.0f), std::memory_order_relaxed);
    return true;
}

bool PlaybackDevice::Impl::SetFrequency(float hz) {
    if (!std::isfinite(hz) || hz < 0.0f) {
        return false;
    }
    if (hz == 0.0f) {
        hz = static_cast<float>(source_.SampleRate);
    }
    frequency_.store(std::clamp(hz, MinFrequency, MaxFrequency), std::memory_order_relaxed);
    return true;
}

bool PlaybackDevice::Impl::SetPosition(uint64_t bytePos) {
    if (source_.LengthBytes != 0 && bytePos > source_.LengthBytes) {
        return false;
    }
    bytePos -= bytePos % frameBytes_;
    std::unique_lock lk(feedMutex_);
    if (!source_.Seek(bytePos)) {
        return false;
    }
    device_.Lock();
    ResetPipeline(bytePos / frameBytes_);
    device_.Unlock();
    // Decode a little at once so the first device buffer after a jump is not silence.
    while (ring_.Available() < PrefillFrames * static_cast<size_t>(source_.Channels) &&
           FeedChunk()) {
    }
    lk.unlock();
    feedWake_.notify_one();
    return true;
}

bool PlaybackDevice::Impl::Play() {
    if (!OpenDevice()) {
        return false;
    }
    playing_.store(true);
    device_.Pause(false);
    return true;
}

void PlaybackDevice::Impl::Stop() {
    device_.Pause(true);  // the callback is not running after this
    if (!playing_.exchange(false)) {
        return;
    }
    // Drop what was decoded ahead so that a later Play resumes at the sample heard.
    const uint64_t heard = Position();
    std::unique_lock lk(feedMutex_);
    if (source_.Seek(heard)) {
        device_.Lock();
        ResetPipeline(heard / frameBytes_);
        device_.Unlock();
    }
    lk.unlock();
    feedWake_.notify_one();
}

bool PlaybackDevice::Impl::IsActive() const {
    return playing_.load() && !finished_.load(std::memory_order_acquire);
}

uint64_t PlaybackDevice::Impl::Position() const {
    const int lag = latencyBuffers_;
    uint64_t start = 0;
    uint64_t end = 0;
    int64_t stamp = 0;
    for (;;) {
        const uint32_t s = seq_.load(std::memory_order_acquire);
        if ((s & 1U) != 0) {
            std::this_thread::yield();  // the callback is writing; it takes microseconds
            continue;
        }
        // Acquire loads: a field of a newer write brings its count along, so
        // the second look at the count below sees the change.
        start = starts_[lag].load(std::memory_order_acquire);
        end = lag == 0 ? end_.load(std::memory_order_acquire)
                       : starts_[lag - 1].load(std::memory_order_acquire);
        stamp = stampNs_.load(std::memory_order_acquire);
        if (seq_.load(std::memory_order_relaxed) == s) {
            break;
        }
    }
    // The buffer being heard runs from start to end over one device period;
    // interpolate by the time since the callback handed it over.
    uint64_t frame = start;
    if (end > start) {
        const double period =
            static_cast<double>(bufferFrames_) / static_cast<double>(DeviceRate) * 1e9;
        const double frac =
            std::clamp(static_cast<double>(NowNs() - stamp) / period, 0.0, 1.0);
        frame += static_cast<uint64_t>(static_cast<double>(end - start) * frac);
    }
    return frame * frameBytes_;
}

bool PlaybackDevice::Impl::OpenDevice() {
    if (device_.IsOpen()) {
        return true;
    }
    if (!device_.Open(DeviceRate, DeviceBufferFrames, &Impl::DeviceCallback, this)) {
        lastError_ = device_.Error();
        return false;
    }
    bufferFrames_ = device_.BufferFrames();
    // Drivers without a real device play each buffer as the callback returns
    // it; a sound card still plays the previous one meanwhile.
    latencyBuffers_ = device_.VirtualDriver() ? 0 : 1;
    return true;
}

void PlaybackDevice::Impl::ResetPipeline(uint64_t frame) {
    ring_.Reset();
    stageFill_ = 0;
    sourceEnded_.store(false, std::memory_order_relaxed);
    src_reset(resampler_.get());
    inputOffset_ = 0;
    inputFrames_ = 0;
    fedFrame_ = frame;
    heardFrame_ = static_cast<double>(frame);
    lastRatio_ = 0;
    inputEnded_ = false;
    drained_ = false;
    callbacksSinceDrain_ = 0;
    finished_.store(false, std::memory_order_release);
    PublishPosition(frame, frame, false);
}

void PlaybackDevice::Impl::PublishPosition(uint64_t start, uint64_t end, bool shift) {
    const uint32_t s = seq_.load(std::memory_order_relaxed);
    seq_.store(s + 1, std::memory_order_relaxed);
    // Each field is a release: whoever reads it also sees the odd count above.
    if (shift) {
        starts_[2].store(starts_[1].load(std::memory_order_relaxed), std::memory_order_release);
        starts_[1].store(starts_[0].load(std::memory_order_relaxed), std::memory_order_release);
        starts_[0].store(start, std::memory_order_release);
    } else {
        for (auto& st : starts_) {
            st.store(start, std::memory_order_release);
        }
    }
    end_.store(end, std::memory_order_release);
    stampNs_.store(NowNs(), std::memory_order_release);
    seq_.store(s + 2, std::memory_order_release);
}

void PlaybackDevice::Impl::DeviceCallback(void* self, uint8_t* stream, int len) {
    const size_t frames = static_cast<size_t>(len) / (2 * sizeof(float));
    static_cast<Impl*>(self)->Render(reinterpret_cast<float*>(stream), frames);
}

// Runs on the device's thread: no locks, no allocation, no decoding.
void PlaybackDevice::Impl::Render(float* out, size_t frames) {
    if (drained_) {
        ++callbacksSinceDrain_;
    }
    const auto start = static_cast<uint64_t>(heardFrame_);
    const auto channels = static_cast<size_t>(source_.Channels);
    size_t done = 0;
    if (!drained_) {
        const double ratio = static_cast<double>(DeviceRate) /
                             static_cast<double>(frequency_.load(std::memory_order_relaxed));
        if (ratio != lastRatio_) {
            src_set_ratio(resampler_.get(), ratio);  // a step, not a glide
            lastRatio_ = ratio;
        }
        while (done < frames) {
            if (inputFrames_ == 0 && !inputEnded_) {
                // Read the end flag first: once set, the ring holds all that is left.
                const bool ended = sourceEnded_.load(std::memory_order_acquire);
                const size_t got = ring_.Read(pulled_.data(), pulled_.size()) / channels;
                PcmToStereoFloat(pulled_.data(), got, source_.Channels, input_.data());
                inputOffset_ = 0;
                inputFrames_ = got;
                fedFrame_ += got;
                inputEnded_ = ended && ring_.Available() == 0;
            }
            SRC_DATA d{};
            d.data_in = input_.data() + 2 * inputOffset_;
            d.input_frames = static_cast<long>(inputFrames_);
            d.data_out = out + 2 * done;
            d.output_frames = static_cast<long>(frames - done);
            d.end_of_input = inputEnded_ && inputFrames_ == 0 ? 1 : 0;
            d.src_ratio = ratio;
            if (src_process(resampler_.get(), &d) != 0) {
                break;
            }
            const auto used = static_cast<size_t>(d.input_frames_used);
            const auto made = static_cast<size_t>(d.output_frames_gen);
            inputOffset_ += used;
            inputFrames_ -= used;
            done += made;
            heardFrame_ += static_cast<double>(made) / ratio;
            if (used == 0 && made == 0) {
                // Either the ring ran dry (silence follows) or all is played out.
                drained_ = inputEnded_ && inputFrames_ == 0;
                break;
            }
        }
        heardFrame_ = std::min(heardFrame_, static_cast<double>(fedFrame_));
        if (drained_) {
            heardFrame_ = static_cast<double>(fedFrame_);
        }
    }
    std::fill(out + 2 * done, out + 2 * frames, 0.0f);
    ApplyVolume(out, 2 * done, volume_.load(std::memory_order_relaxed));
    PublishPosition(start, static_cast<uint64_t>(heardFrame_), true);
    if (drained_ && callbacksSinceDrain_ > latencyBuffers_) {
        finished_.store(true, std::memory_order_release);
    }
}

void PlaybackDevice::Impl::FeedLoop(const std::stop_token& stop) {
    std::unique_lock lk(feedMutex_);
    while (!stop.stop_requested()) {
        if (FeedChunk()) {
            // Let a waiting reposition in between chunks.
            lk.unlock();
            std::this_thread::yield();
            lk.lock();
        } else {
            feedWake_.wait_for(lk, stop, std::chrono::milliseconds(5), [] { return false; });
        }
    }
}

bool PlaybackDevice::Impl::FeedChunk() {
    if (sourceEnded_.load(std::memory_order_relaxed) || ring_.Space() < stage_.size()) {
        return false;
    }
    auto* bytes = reinterpret_cast<uint8_t*>(stage_.data());
    const size_t room = stage_.size() * 2 - stageFill_;
    const size_t got = std::min(source_.Read(bytes + stageFill_, room), room);
    if (got == 0) {
        stageFill_ = 0;  // a partial frame at the end is not played
        sourceEnded_.store(true, std::memory_order_release);
        return false;
    }
    stageFill_ += got;
    const size_t whole = stageFill_ - stageFill_ % frameBytes_;
    ring_.Write(stage_.data(), whole / 2);
    std::memmove(bytes, bytes + whole, stageFill_ - whole);
    stageFill_ -= whole;
    return true;
}

// ---- The device's face: every call goes to the implementation. -------------

PlaybackDevice::PlaybackDevice(PlaybackSource source) : impl_(std::make_unique<Impl>(std::move(source))) {}
PlaybackDevice::~PlaybackDevice() = default;
bool PlaybackDevice::SetPosition(uint64_t bytePos) { return impl_->SetPosition(bytePos); }
bool PlaybackDevice::SetVolume(float volume) { return impl_->SetVolume(volume); }
bool PlaybackDevice::SetFrequency(float hz) { return impl_->SetFrequency(hz); }
float PlaybackDevice::Volume() const { return impl_->Volume(); }
float PlaybackDevice::Frequency() const { return impl_->Frequency(); }
bool PlaybackDevice::Play() { return impl_->Play(); }
void PlaybackDevice::Stop() { impl_->Stop(); }
bool PlaybackDevice::IsActive() const { return impl_->IsActive(); }
uint64_t PlaybackDevice::Position() const { return impl_->Position(); }
const std::string& PlaybackDevice::LastError() const { return impl_->LastError(); }

}  // namespace sarvello
