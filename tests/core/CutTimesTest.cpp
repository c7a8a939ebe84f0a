#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/CutTimes.h"

namespace sarvello {
namespace {

// An MPEG-1 stream at 44100 Hz: 1152 samples a frame, about 26.12 ms.
StreamInfo Stream44k() {
    StreamInfo s;
    s.SamplesPerFrame = 1152;
    s.Decoder.HeaderSampleRate = 44100;
    s.FrameDuration = 1152.0 / 44100.0;
    s.FrameCount = 100000;
    return s;
}

TEST(CutTimes, NearestFrameStartTiesGoToTheEarlierFrame) {
    StreamInfo s = Stream44k();
    // Frame k starts at k * 1152 / 44100 s; halfway between frames 0 and 1 is
    // 576 / 44100 s, which is 39183.67... ticks: just below and above it.
    const int64_t half = 576 * TicksPerSecond / 44100;  // 39183 ticks, below the midpoint
    EXPECT_EQ(NearestFrame(s, half), 0);
    EXPECT_EQ(NearestFrame(s, half + 1), 1);
    EXPECT_EQ(NearestFrame(s, 0), 0);
    EXPECT_EQ(NearestFrame(s, -5), 0);
    // An exact tie: with 1200 samples a frame at 48000 Hz a frame is 25 ms,
    // and 12.5 ms lies exactly between frames 0 and 1.
    StreamInfo t;
    t.SamplesPerFrame = 1200;
    t.Decoder.HeaderSampleRate = 48000;
    EXPECT_EQ(NearestFrame(t, TicksPerSecond / 80), 0);
    EXPECT_EQ(NearestFrame(t, TicksPerSecond / 80 + 1), 1);
    EXPECT_EQ(NearestFrame(t, 3 * TicksPerSecond / 80), 1);  // 37.5 ms: between 1 and 2
}

TEST(CutTimes, EveryFrameSurvivesTheCueTimeRoundTrip) {
    // A cue time has 1/75 s steps, finer than half of any Layer III frame, so
    // the frame start written as a cue time reads back as the same frame.
    struct Rate {
        int32_t spf, rate;
    };
    for (Rate r : {Rate{1152, 44100}, Rate{1152, 48000}, Rate{1152, 32000}, Rate{576, 22050}, Rate{576, 24000},
                   Rate{576, 16000}, Rate{576, 8000}}) {
        StreamInfo s;
        s.SamplesPerFrame = r.spf;
        s.Decoder.HeaderSampleRate = r.rate;
        for (int64_t f = 0; f < 20000; f += 7) {
            const std::string text = CueTimeText(FrameStartTicks(s, f));
            const int64_t mm = std::stoll(text.substr(0, text.size() - 6));
            const int64_t ss = std::stoll(text.substr(text.size() - 5, 2));
            const int64_t ff = std::stoll(text.substr(text.size() - 2));
            const int64_t ticks = ((mm * 60 + ss) * 75 + ff) * TicksPerCueFrame;
            ASSERT_EQ(NearestFrame(s, ticks), f) << r.spf << "/" << r.rate << " " << text;
        }
    }
}

TEST(CutTimes, ClockTimes) {
    struct Case {
        const char* text;
        std::optional<int64_t> ms;
    };
    const std::vector<Case> cases = {
        {"00:00", 0},          {"01:30", 90000},        {"1:30", 90000},     {"75:00", 4500000},
        {"1:02:03", 3723000},  {"1:02:03.5", 3723500},  {"00:01.25", 1250},  {"00:01.125", 1125},
        {"00:60", std::nullopt}, {"1:60:00", std::nullopt}, {"1:5:00", std::nullopt}, {"00:1", std::nullopt},
        {"00:01.", std::nullopt}, {"00:01.1234", std::nullopt}, {"-00:01", std::nullopt}, {"", std::nullopt},
        {"1:2:3:4", std::nullopt}, {"12", std::nullopt},  {"00:0x", std::nullopt}, {"99999999999:00", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto got = ParseClockTime(c.text);
        if (c.ms) {
            ASSERT_TRUE(got.has_value()) << c.text;
            EXPECT_EQ(*got, *c.ms * (TicksPerSecond / 1000)) << c.text;
        } else {
            EXPECT_FALSE(got.has_value()) << c.text;
        }
    }
    EXPECT_EQ(ParseClockTimes("00:01,00:02.5"), (std::vector<int64_t>{TicksPerSecond, TicksPerSecond * 5 / 2}));
    EXPECT_FALSE(ParseClockTimes("00:01,,00:02").has_value());
    EXPECT_FALSE(ParseClockTimes("").has_value());
}

TEST(CutTimes, DecimalSeconds) {
    EXPECT_EQ(ParseDecimalSeconds("12"), 12 * TicksPerSecond);
    EXPECT_EQ(ParseDecimalSeconds("12.5"), 12 * TicksPerSecond + TicksPerSecond / 2);
    EXPECT_EQ(ParseDecimalSeconds(".5"), TicksPerSecond / 2);
    EXPECT_EQ(ParseDecimalSeconds("3."), 3 * TicksPerSecond);
    // Audio editors write six decimals; further ones are dropped.
    EXPECT_EQ(ParseDecimalSeconds("0.000001"), 3);
    EXPECT_EQ(ParseDecimalSeconds("0.0000019"), 3);
    for (const char* bad : {"", ".", "-1", "+1", "1e3", "1,5", "1.2.3", " 1", "nan", "99999999999"}) {
        EXPECT_FALSE(ParseDecimalSeconds(bad).has_value()) << bad;
    }
}

TEST(CutTimes, CueTimeText) {
    EXPECT_EQ(CueTimeText(0), "00:00:00");
    EXPECT_EQ(CueTimeText(TicksPerCueFrame * (75 * 61 + 74)), "01:01:74");
    EXPECT_EQ(CueTimeText(TicksPerCueFrame * 75 * 60 * 125), "125:00:00");  // minutes past 99
    EXPECT_EQ(CueTimeText(TicksPerCueFrame / 2 - 1), "00:00:00");
    EXPECT_EQ(CueTimeText(TicksPerCueFrame / 2), "00:00:01");
}

TEST(CutTimes, DecimalSecondsTextReadsBackToTheSameFrame) {
    const struct {
        int64_t ticks;
        const char* text;
    } cases[] = {
        {0, "0.000000"},
        {12 * TicksPerSecond + TicksPerSecond / 2, "12.500000"},
        {1, "0.000000"},  // a third of a microsecond rounds down
        {2, "0.000001"},  // two thirds round up
        {TicksPerSecond - 1, "1.000000"},
        {3600 * 30 * TicksPerSecond + 3, "108000.000001"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DecimalSecondsText(c.ticks), c.text) << c.ticks;
        EXPECT_EQ(ParseDecimalSeconds(c.text), (c.ticks + 1) / 3 * 3) << c.text;
    }
    // Microseconds are far finer than half a frame: every frame start comes back.
    struct Rate {
        int32_t spf, rate;
    };
    for (Rate r : {Rate{1152, 44100}, Rate{1152, 48000}, Rate{576, 22050}, Rate{576, 8000}}) {
        StreamInfo s;
        s.SamplesPerFrame = r.spf;
        s.Decoder.HeaderSampleRate = r.rate;
        for (int64_t f = 0; f < 2'000'000; f += 997) {
            const std::string text = DecimalSecondsText(FrameStartTicks(s, f));
            ASSERT_EQ(NearestFrame(s, ParseDecimalSeconds(text).value_or(-1)), f) << r.spf << "/" << r.rate << " " << text;
        }
    }
}

}  // namespace
}  // namespace sarvello
