/*
 * Checks two text helpers on tables of cases. DigitsValue reads a run of ASCII digits as a number
 * no larger than a given limit, and OnlyDigits tells whether a text holds nothing but ASCII
 * digits. Each table row is checked in turn, and the failure message carries the text and limit.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string_view>

#include "core/text/DecimalDigits.h"

namespace sarvello {
namespace {

// A named copy of INT64_MAX, used as the widest limit in both tables.
constexpr int64_t Int64Max = INT64_MAX;

TEST(DecimalDigits, ValueOfARunOfDigitsUpToItsLimit) {
    struct Case {
        std::string_view text;
        int64_t max;
        std::optional<int64_t> value;
    };
    // The limit is inclusive: "2147483648" fails under INT32_MAX but passes when the limit is one
    // higher. Both the limit check and the int64 overflow give nullopt rather than a wrapped
    // value.
    const Case cases[] = {
        {"0", 0, 0},
        {"7", 9, 7},
        {"59", 59, 59},
        {"60", 59, std::nullopt},
        {"007", 9, 7},  // leading zeros count for nothing
        {"0000000000000000000000000001", 1, 1},  // however many of them
        {"9", 5, std::nullopt},  // one digit above a small limit
        {"", 99, std::nullopt},
        {"+1", 99, std::nullopt},
        {"-1", 99, std::nullopt},
        {" 1", 99, std::nullopt},
        {"1 ", 99, std::nullopt},
        {"1.5", 99, std::nullopt},
        {"1a", 99, std::nullopt},
        {"\xd9\xa1", 99, std::nullopt},  // a digit of another script
        {"2147483647", INT32_MAX, INT32_MAX},
        {"2147483648", INT32_MAX, std::nullopt},
        {"2147483648", int64_t{INT32_MAX} + 1, int64_t{INT32_MAX} + 1},
        {"9223372036854775807", Int64Max, Int64Max},
        {"9223372036854775808", Int64Max, std::nullopt},  // would overflow
        {"99999999999999999999999999", Int64Max, std::nullopt},
        {"99999999999999999999999999x", Int64Max, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DigitsValue(c.text, c.max), c.value) << '"' << c.text << "\" max " << c.max;
    }
}

TEST(DecimalDigits, OnlyDigitsHoldsForEmptyTextsAndRunsOfDigits) {
    struct Case {
        std::string_view text;
        bool only;
    };
    const Case cases[] = {
        {"", true}, {"0", true}, {"0123456789", true}, {"12a", false}, {" 1", false},
        {"-1", false}, {"/", false}, {":", false},  // the characters on either side of the digits
    };
    for (const Case& c : cases) {
        EXPECT_EQ(OnlyDigits(c.text), c.only) << '"' << c.text << '"';
        // With the widest limit, a value comes back exactly when OnlyDigits holds and the text is
        // not empty. The empty text passes OnlyDigits but still has no value. '/' and ':' are the
        // ASCII neighbours of '0' and '9', so they catch an off-by-one range check.
        EXPECT_EQ(DigitsValue(c.text, Int64Max).has_value(), c.only && !c.text.empty()) << '"' << c.text << '"';
    }
}

}  // namespace
}  // namespace sarvello
