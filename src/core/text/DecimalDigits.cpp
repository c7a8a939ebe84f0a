/*
 * Checks and converts runs of ASCII digits, with DigitsValue refusing any value above max instead
 * of overflowing.
 */
#include "core/text/DecimalDigits.h"

#include <algorithm>

namespace sarvello {

bool OnlyDigits(std::string_view text) { return std::all_of(text.begin(), text.end(), IsDigit); }

std::optional<int64_t> DigitsValue(std::string_view text, int64_t max) {
    if (text.empty()) return std::nullopt;
    int64_t value = 0;
    for (char c : text) {
        if (!IsDigit(c)) return std::nullopt;
        const int64_t digit = c - '0';
        // value * 10 + digit > max, asked without forming the product.
        if (digit > max || value > (max - digit) / 10) return std::nullopt;
        value = value * 10 + digit;
    }
    return value;
}

}  // namespace sarvello
