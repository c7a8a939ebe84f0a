/*
 * Converts between code points and UTF-8: AppendUtf8 writes one as one to four bytes, and NextUtf8
 * reads one back, refusing anything but the shortest well-formed form.
 */
#include "core/text/Utf8.h"

namespace sarvello {

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::optional<char32_t> NextUtf8(std::string_view text, size_t& i) {
    if (i >= text.size()) return std::nullopt;
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) return text[i++];
    // The lead byte gives the length: 0xC2 to 0xDF two bytes, 0xE0 to 0xEF three, 0xF0 and up
    // four; 0x80 to 0xC1 start none.
    const size_t len = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
    if (len == 0 || lead > 0xF4 || i + len > text.size()) return std::nullopt;
    // Keeps the lead's payload bits; for C3 A9, 0xC3 & 0x1F = 0x03, then (0x03 << 6) | 0x29 =
    // 0xE9.
    char32_t c = lead & (0x7Fu >> len);
    for (size_t k = 1; k < len; ++k) {
        const auto b = static_cast<unsigned char>(text[i + k]);
        if ((b & 0xC0) != 0x80) return std::nullopt;
        c = (c << 6) | (b & 0x3Fu);
    }
    const char32_t least = len == 2 ? 0x80 : len == 3 ? 0x800 : 0x10000;
    if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
    i += len;
    return c;
}

}  // namespace sarvello
