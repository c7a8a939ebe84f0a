#pragma once
// CRC-16/ARC (polynomial 0x8005 bit-reversed, initial value 0, no final XOR),
// the checksum the gapless information tag uses for its music and tag CRCs;
// and the CRC of protected MPEG audio frames (polynomial 0x8005, initial value
// 0xFFFF, most significant bit first).

#include <cstddef>
#include <cstdint>

namespace sarvello {

// Continues `crc` over `size` bytes; start with 0.
uint16_t Crc16Arc(const uint8_t* data, size_t size, uint16_t crc = 0);

// Continues `crc` over `size` bytes; start with 0xFFFF. A protected Layer III
// frame stores it over header bytes 2 and 3, then its side information.
uint16_t Crc16Mpeg(const uint8_t* data, size_t size, uint16_t crc = 0xFFFF);

}  // namespace sarvello
