/*
 * Checks how second counts become clock text in three forms. The forms are the whole-second ruler
 * label, the split hours-minutes-seconds and milliseconds labels, and the joined text with or
 * without milliseconds. Each table row gives one input and the text each form must show. Further
 * tables pin ties to even, the carry of a rounded 1000 ms, and the clamping of negative, NaN and
 * infinite inputs.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "core/text/TimeText.h"

using namespace sarvello;

TEST(TimeText, WorkedExamples) {
    struct Case {
        double seconds;
        const char *ruler, *hms, *ms, *withMs, *withoutMs;
    };
    // Under an hour the ruler and joined texts show "MM:SS", and from 3600 s on they show
    // "H:MM:SS" with unpadded hours. Hms always shows hours, as in "0:01:05".
    const Case cases[] = {
        {0, "00:00", "0:00:00", ":000", "00:00:000", "00:00"},
        {0.0625, "00:00", "0:00:00", ":062", "00:00:062", "00:00"},
        {65.25, "01:05", "0:01:05", ":250", "01:05:250", "01:05"},
        {119.7, "01:59", "0:01:59", ":700", "01:59:700", "02:00"},
        {3724.5, "1:02:04", "1:02:04", ":500", "1:02:04:500", "1:02:04"},
        {3725.5, "1:02:05", "1:02:05", ":500", "1:02:05:500", "1:02:06"},
        {36000, "10:00:00", "10:00:00", ":000", "10:00:00:000", "10:00:00"},
    };
    for (const Case& c : cases) {
        // The cast truncates, so the ruler drops the fraction: 119.7 gives 119, "01:59". The
        // joined text without milliseconds rounds the same input to "02:00".
        EXPECT_EQ(TimeToRulerText(static_cast<int32_t>(c.seconds)), c.ruler) << c.seconds;
        const TimeLabels labels = ShowTimeLabels(c.seconds);
        EXPECT_EQ(labels.Hms, c.hms) << c.seconds;
        EXPECT_EQ(labels.Ms, c.ms) << c.seconds;
        EXPECT_EQ(TimeToText(true, c.seconds), c.withMs) << c.seconds;
        EXPECT_EQ(TimeToText(false, c.seconds), c.withoutMs) << c.seconds;
    }
}

TEST(TimeText, RoundingTiesGoToEven) {
    struct Case {
        double seconds;
        const char* text;
        bool withMs;
    };
    // Ties at half a unit go to the even neighbour: 4.5 gives 4 and 5.5 gives 6. With
    // milliseconds, 1.0625 s is 62.5 ms and gives 062, and 1.1875 s is 187.5 ms and gives 188.
    // 3599.5 rounds to 3600 and switches to the hour form.
    const Case cases[] = {
        {4.5, "00:04", false},      {5.5, "00:06", false},      {62.5, "01:02", false},
        {187.5, "03:08", false},    {1.0625, "00:01:062", true}, {1.1875, "00:01:188", true},
        {59.4, "00:59", false},     {3599.5, "1:00:00", false},  {7.009, "00:07:009", true},
        {0.05, "00:00:050", true},
    };
    for (const Case& c : cases) EXPECT_EQ(TimeToText(c.withMs, c.seconds), c.text) << c.seconds;
}

// A fraction of 0.9995 s or more rounds to 1000 ms; it is carried into the
// seconds (and on into minutes and hours) instead of showing ":1000".
TEST(TimeText, ThousandMillisecondsCarry) {
    struct Case {
        double seconds;
        const char *withMs, *hms, *ms;
    };
    // 12.99949 s is 999.49 ms, which rounds to 999 and carries nothing. The rows above it reach
    // 999.5 ms or more.
    const Case cases[] = {
        {0.9996, "00:01:000", "0:00:01", ":000"},
        {59.9999, "01:00:000", "0:01:00", ":000"},
        {3599.9997, "1:00:00:000", "1:00:00", ":000"},
        {12.99949, "00:12:999", "0:00:12", ":999"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TimeToText(true, c.seconds), c.withMs) << c.seconds;
        EXPECT_EQ(ShowTimeLabels(c.seconds).Hms, c.hms) << c.seconds;
        EXPECT_EQ(ShowTimeLabels(c.seconds).Ms, c.ms) << c.seconds;
    }
}

TEST(TimeText, OutOfRangeInputsShowZero) {
    // Negative values, NaN and minus infinity all show as zero. This includes -0.4, which lies
    // within rounding distance of zero.
    for (double bad : {-1.0, -0.4, std::nan(""), -std::numeric_limits<double>::infinity()}) {
        EXPECT_EQ(TimeToText(true, bad), "00:00:000") << bad;
        EXPECT_EQ(TimeToText(false, bad), "00:00") << bad;
        EXPECT_EQ(ShowTimeLabels(bad).Hms, "0:00:00") << bad;
    }
    EXPECT_EQ(TimeToRulerText(-5), "00:00");
    // Hours are not held to two digits: 100 hours show as "100".
    EXPECT_EQ(TimeToRulerText(100 * 3600 + 61), "100:01:01");
    // Hours are 16-bit: the largest time shows as the top of the counter.
    EXPECT_EQ(TimeToText(false, std::numeric_limits<double>::infinity()), "65535:59:59");
}
