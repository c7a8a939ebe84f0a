#pragma once
// A single-producer, single-consumer ring of 16-bit PCM samples. The decoding
// thread writes, the sound device's callback reads; neither side ever waits
// or allocates, so the callback stays real-time safe.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace sarvello {

class PcmRing {
public:
    // The capacity is rounded up to a power of two samples (at least 2).
    explicit PcmRing(size_t minCapacity);

    size_t Capacity() const { return buffer_.size(); }
    // Samples ready for the consumer.
    size_t Available() const;
    // Room left for the producer.
    size_t Space() const;

    // Producer side: copies up to count samples, returns how many were taken.
    size_t Write(const int16_t* data, size_t count);
    // Consumer side: copies up to count samples out, returns how many.
    size_t Read(int16_t* out, size_t count);

    // Empties the ring. Only while neither producer nor consumer is running.
    void Reset();

private:
    std::vector<int16_t> buffer_;
    size_t mask_ = 0;
    // Running totals of samples written and read; their difference is the fill.
    std::atomic<size_t> written_{0};
    std::atomic<size_t> read_{0};
};

}  // namespace sarvello
