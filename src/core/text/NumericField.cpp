/*
 * Parses integer texts and applies the numeric edit-field limit. ParseInteger trims blanks, takes
 * a sign, then a hex prefix, and builds the value with a range check. LimitNumericField calls it
 * again after each character it drops.
 */
#include "core/text/NumericField.h"

#include <limits>

#include "core/text/DecimalDigits.h"
#include "core/Error.h"

namespace sarvello {

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

int HexDigit(char c) {
    if (IsDigit(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::optional<int32_t> ParseInteger(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    bool negative = false;
    // The sign comes before the hex prefix, so "-$10" is -16, while "$-10" is rejected.
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    bool hex = false;
    if (!text.empty() && text.front() == '$') {
        hex = true;
        text.remove_prefix(1);
    } else if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        hex = true;
        text.remove_prefix(2);
    }
    if (text.empty()) return std::nullopt;

    if (hex) {
        uint64_t value = 0;
        for (char c : text) {
            const int d = HexDigit(c);
            if (d < 0) return std::nullopt;
            value = value * 16 + static_cast<uint64_t>(d);
            // The check runs after each digit, so a ninth significant hex digit fails at once.
            if (value > 0xFFFFFFFFull) return std::nullopt;
        }
        auto pattern = static_cast<uint32_t>(value);
        // Negation is done on the unsigned pattern and wraps, so "-0x80000000" gives INT32_MIN.
        if (negative) pattern = 0u - pattern;
        return static_cast<int32_t>(pattern);
    }

    // One past the largest value, so that the smallest negative one reads.
    const auto digits = DigitsValue(text, static_cast<int64_t>(std::numeric_limits<int32_t>::max()) + 1);
    if (!digits) return std::nullopt;
    int64_t value = *digits;
    if (negative) value = -value;
    if (value > std::numeric_limits<int32_t>::max() || value < std::numeric_limits<int32_t>::min()) {
        return std::nullopt;
    }
    return static_cast<int32_t>(value);
}

std::string NotValidIntegerMessage(std::string_view text) {
    return "'" + std::string(text) + "' is not a valid integer value";
}

std::string LimitNumericField(std::string text, int32_t max) {
    // An empty text stays empty. "1000" with max 255 drops two characters and becomes "10".
    while (!text.empty()) {
        const auto value = ParseInteger(text);
        if (value && *value <= max) break;
        // A run of digits too long for an integer is simply too large.
        if (!value && !OnlyDigits(text)) {
            throw SarvelloError(NotValidIntegerMessage(text));
        }
        text.pop_back();
    }
    return text;
}

bool IsNumericFieldKey(char32_t key) {
    return (key >= U'0' && key <= U'9') || key == 8;
}

}  // namespace sarvello
