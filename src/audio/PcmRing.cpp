/*
 * Keeps running totals of samples written and read; the fill is their difference, and masking a
 * total with capacity minus one gives its slot.
 */
#include "audio/PcmRing.h"

#include <algorithm>
#include <bit>

namespace sarvello {

PcmRing::PcmRing(size_t minCapacity)
    : buffer_(std::bit_ceil(std::max<size_t>(minCapacity, 2))), mask_(buffer_.size() - 1) {}

size_t PcmRing::Available() const {
    return written_.load(std::memory_order_acquire) - read_.load(std::memory_order_acquire);
}

size_t PcmRing::Space() const { return buffer_.size() - Available(); }

size_t PcmRing::Write(const int16_t* data, size_t count) {
    const size_t w = written_.load(std::memory_order_relaxed);
    const size_t r = read_.load(std::memory_order_acquire);
    // Unsigned subtraction keeps the fill right even after the totals wrap.
    const size_t n = std::min(count, buffer_.size() - (w - r));
    const size_t start = w & mask_;
    // A copy that crosses the buffer's end is split: capacity 8, start 6, n 4 copies 2 at the end,
    // then 2 at the front.
    const size_t first = std::min(n, buffer_.size() - start);
    std::copy_n(data, first, buffer_.begin() + static_cast<std::ptrdiff_t>(start));
    std::copy_n(data + first, n - first, buffer_.begin());
    // Stored with release after the copy, so the reader's acquire load sees the samples.
    written_.store(w + n, std::memory_order_release);
    return n;
}

size_t PcmRing::Read(int16_t* out, size_t count) {
    const size_t r = read_.load(std::memory_order_relaxed);
    const size_t w = written_.load(std::memory_order_acquire);
    const size_t n = std::min(count, w - r);
    const size_t start = r & mask_;
    const size_t first = std::min(n, buffer_.size() - start);
    std::copy_n(buffer_.begin() + static_cast<std::ptrdiff_t>(start), first, out);
    std::copy_n(buffer_.begin(), n - first, out + first);
    read_.store(r + n, std::memory_order_release);
    return n;
}

void PcmRing::Reset() {
    written_.store(0, std::memory_order_relaxed);
    read_.store(0, std::memory_order_relaxed);
}

}  // namespace sarvello
