#pragma once
// Integer texts as the program reads them (settings values, time, track and
// year fields): decimal with an optional sign, or hexadecimal after "0x",
// "0X" or "$". Edit fields that hold numbers share the limit rule below.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace sarvello {

// The value of text, or nothing when it is not a valid 32-bit integer.
// Leading and trailing blanks are allowed. Hexadecimal takes up to eight
// digits as a 32-bit pattern, so "$FFFFFFFF" is -1.
std::optional<int32_t> ParseInteger(std::string_view text);

// The conversion error shown for a text that is not a number.
std::string NotValidIntegerMessage(std::string_view text);

// The change rule of a numeric edit field: while the text is not empty and
// its value exceeds max, its last character is dropped (each drop raises the
// field's change event again, so the rule repeats until the value fits).
// "256" with max 255 gives "25"; "01234" with max 9999 stays. Throws
// SarvelloError with NotValidIntegerMessage for a text that is not a number.
std::string LimitNumericField(std::string text, int32_t max);

// Keys a numeric edit field lets through: the digits and backspace (8).
bool IsNumericFieldKey(char32_t key);

}  // namespace sarvello
