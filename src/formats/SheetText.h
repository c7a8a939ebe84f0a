#pragma once
// The text of a cue sheet or label file as UTF-8 with LF line ends. A byte
// order mark decides the encoding: UTF-8 (dropped), UTF-16 little- or
// big-endian (converted; a text that is not valid UTF-16 is refused). Without
// one, a file that is valid UTF-8 is UTF-8 and any other is Windows-1252 (the
// Latin-1 superset Windows editors save: ’ “ ” – … € in 0x80 to 0x9F). Lines may
// end in LF, CR LF or CR alone (as old Mac editors write them); each becomes
// one LF. A file with bytes no text holds (NUL and other control characters
// but tab, line feed and carriage return) is refused.
//
// This rule is the sheets' own: the settings and user-dirs files keep the
// shared one of core/text/TextLines.h, which the program itself writes for.
//
// Lines are taken from the text one at a time (core/text/TextLines.h TakeLine),
// never stored one by one: a file of millions of blank lines costs no more
// than its bytes.

#include <string>

namespace sarvello {

struct SheetText {
    std::string Utf8;  // the whole text, UTF-8, without a byte order mark, every line end one LF
    bool WasWindows1252 = false;
};

// bytes is taken over and reused where it can be, so that a large file is
// held about once. what names the file in messages ("The cue sheet", "The
// label file"). Throws SarvelloError naming the line of the first control
// character, or naming the encoding and line of invalid UTF-16.
SheetText DecodeSheetText(std::string bytes, const std::string& what);

// The file's bytes; at most maxBytes. Throws SarvelloError naming the file
// when it cannot be read, is not a regular file (a pipe) or is larger.
std::string ReadSheetFile(const std::string& path, size_t maxBytes);

}  // namespace sarvello
