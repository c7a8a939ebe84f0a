/*
 * Collects write data as a list of byte spans. Owned vectors are parked in a deque whose elements
 * stay put, and Flatten joins every span in order.
 */
#include "core/files/ByteChain.h"

namespace sarvello {

void ByteChain::Append(std::vector<uint8_t> bytes) {
    if (bytes.empty()) return;
    // The span taken from back() stays valid because deque push_back does not move existing
    // elements.
    held_.push_back(std::move(bytes));
    AppendShared(held_.back());
}

void ByteChain::AppendShared(std::span<const uint8_t> bytes) {
    // Empty spans are never recorded, so Pieces() has no empty entries.
    if (bytes.empty()) return;
    pieces_.push_back(bytes);
    size_ += bytes.size();
}

std::vector<uint8_t> ByteChain::Flatten() const {
    std::vector<uint8_t> all;
    all.reserve(size_);
    for (const auto& piece : pieces_) all.insert(all.end(), piece.begin(), piece.end());
    return all;
}

}  // namespace sarvello
