#pragma once
// UTF-8 encoding of code points, for the readers that turn other encodings
// (Latin-1, Windows-1252, UTF-16) into the program's UTF-8.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace sarvello {

// Appends code point c (at most U+10FFFF) as UTF-8.
void AppendUtf8(std::string& out, char32_t c);

// The code point of the well-formed UTF-8 character at text[i], moving i past
// it; nothing, i as it was, where none starts (a stray byte, an overlong form,
// a surrogate, past U+10FFFF, cut short).
std::optional<char32_t> NextUtf8(std::string_view text, size_t& i);

}  // namespace sarvello
