#pragma once
// One ID3v1 record: 128 bytes in the 1.1 layout (field offsets in Id3v1.h).

#include <array>
#include <cstdint>

namespace sarvello {

using Id3v1Record = std::array<uint8_t, 128>;

}  // namespace sarvello
