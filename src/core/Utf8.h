#pragma once
// UTF-8 encoding of code points, for the readers that turn other encodings
// (Latin-1, Windows-1252, UTF-16) into the program's UTF-8.

#include <string>

namespace sarvello {

// Appends code point c (at most U+10FFFF) as UTF-8.
void AppendUtf8(std::string& out, char32_t c);

}  // namespace sarvello
