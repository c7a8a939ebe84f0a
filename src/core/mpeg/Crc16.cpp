#include "core/mpeg/Crc16.h"

#include <array>

namespace sarvello {
namespace {

// Table k gives the CRC of a byte followed by k zero bytes, so that 16 bytes
// are folded in per step instead of one (parts of an hour are some 60 MB).
using Tables = std::array<std::array<uint16_t, 256>, 16>;

constexpr Tables MakeTables() {
    Tables t{};
    for (unsigned i = 0; i < 256; ++i) {
        unsigned crc = i;
        for (int bit = 0; bit < 8; ++bit) crc = (crc & 1u) != 0 ? (crc >> 1) ^ 0xA001u : crc >> 1;
        t[0][i] = static_cast<uint16_t>(crc);
    }
    for (size_t k = 1; k < t.size(); ++k) {
        for (size_t i = 0; i < 256; ++i) {
            const uint16_t prev = t[k - 1][i];
            t[k][i] = static_cast<uint16_t>((prev >> 8) ^ t[0][prev & 0xFFu]);
        }
    }
    return t;
}

constexpr Tables Table = MakeTables();

}  // namespace

uint16_t Crc16Arc(const uint8_t* data, size_t size, uint16_t crc) {
    size_t i = 0;
    for (; i + 16 <= size; i += 16) {
        const uint8_t* d = data + i;
        const unsigned lo = (crc ^ d[0]) & 0xFFu;
        const unsigned hi = ((crc >> 8) ^ d[1]) & 0xFFu;
        unsigned c = Table[15][lo] ^ Table[14][hi];
        for (size_t k = 2; k < 16; ++k) c ^= Table[15 - k][d[k]];
        crc = static_cast<uint16_t>(c);
    }
    for (; i < size; ++i) crc = static_cast<uint16_t>((crc >> 8) ^ Table[0][(crc ^ data[i]) & 0xFFu]);
    return crc;
}

uint16_t Crc16Mpeg(const uint8_t* data, size_t size, uint16_t crc) {
    // A few dozen bytes per frame: bit by bit is enough.
    unsigned c = crc;
    for (size_t i = 0; i < size; ++i) {
        c ^= unsigned{data[i]} << 8;
        for (int bit = 0; bit < 8; ++bit) c = (c & 0x8000u) != 0 ? (c << 1) ^ 0x8005u : c << 1;
    }
    return static_cast<uint16_t>(c);
}

}  // namespace sarvello
