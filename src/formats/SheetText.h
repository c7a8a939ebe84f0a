#pragma once
// The text of a cue sheet or label file as UTF-8 lines: a UTF-8 byte order
// mark is dropped, a file that is not valid UTF-8 is read as Latin-1, and a
// file with bytes no text holds (NUL and other control characters but tab,
// line feed and carriage return) is refused.

#include <string>
#include <string_view>
#include <vector>

namespace sarvello {

struct SheetText {
    std::string Utf8;                      // the whole text, UTF-8, without a byte order mark
    std::vector<std::string> Lines;        // without their line ends
    bool WasLatin1 = false;
};

// what names the file in messages ("The cue sheet", "The label file").
// Throws SarvelloError naming the line of the first control character.
SheetText DecodeSheetText(std::string_view bytes, const std::string& what);

// The file's bytes; at most maxBytes. Throws SarvelloError naming the file
// when it cannot be read or is larger.
std::string ReadSheetFile(const std::string& path, size_t maxBytes);

}  // namespace sarvello
