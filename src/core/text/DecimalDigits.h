#pragma once
// Texts made of the decimal digits 0-9 alone: no sign, no blanks, no other
// digits of any script.

#include <cstdint>
#include <optional>
#include <string_view>

namespace sarvello {

constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// True when text holds no character but a digit; so also for an empty text.
bool OnlyDigits(std::string_view text);

// The value of a run of digits, or nothing when text is empty, holds another
// character, or its value exceeds max (0 <= max). Leading zeros count for
// nothing, so "007" is 7. Never overflows, however long the run.
std::optional<int64_t> DigitsValue(std::string_view text, int64_t max);

}  // namespace sarvello
