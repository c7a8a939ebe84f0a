#pragma once
// CRC-16/ARC (polynomial 0x8005 bit-reversed, initial value 0, no final XOR),
// the checksum the gapless information tag uses for its music and tag CRCs.

#include <cstddef>
#include <cstdint>

namespace sarvello {

// Continues `crc` over `size` bytes; start with 0.
uint16_t Crc16Arc(const uint8_t* data, size_t size, uint16_t crc = 0);

}  // namespace sarvello
