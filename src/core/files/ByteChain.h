#pragma once
// Bytes to write made of pieces: pieces held here, and pieces read in place
// from memory that outlives the chain (the source's FileData), so that a
// large frame of the source goes into many part files without a copy each.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <span>
#include <vector>

namespace sarvello {

class ByteChain {
public:
    ByteChain() = default;
    explicit ByteChain(std::vector<uint8_t> bytes) { Append(std::move(bytes)); }
    // Held pieces keep their place when the chain is moved; a copy would
    // point into the original's pieces.
    ByteChain(const ByteChain&) = delete;
    ByteChain& operator=(const ByteChain&) = delete;
    ByteChain(ByteChain&&) = default;
    ByteChain& operator=(ByteChain&&) = default;

    // Appends bytes held by the chain.
    void Append(std::vector<uint8_t> bytes);
    // Appends bytes read in place: they must stay as they are while the chain lives.
    void AppendShared(std::span<const uint8_t> bytes);

    // The pieces in order.
    const std::vector<std::span<const uint8_t>>& Pieces() const { return pieces_; }
    size_t Size() const { return size_; }
    // All the bytes in one vector (for checks and small chains).
    std::vector<uint8_t> Flatten() const;

private:
    std::deque<std::vector<uint8_t>> held_;  // a deque does not move its elements
    std::vector<std::span<const uint8_t>> pieces_;
    size_t size_ = 0;
};

}  // namespace sarvello
