#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/parts/CutTimes.h"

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
    EXPECT_EQ(NearestFrame(s, 0, half), 0);
    EXPECT_EQ(NearestFrame(s, 0, half + 1), 1);
    EXPECT_EQ(NearestFrame(s, 0, 0), 0);
    EXPECT_EQ(NearestFrame(s, 0, -5), 0);
    // An exact tie: with 1200 samples a frame at 48000 Hz a frame is 25 ms,
    // and 12.5 ms lies exactly between frames 0 and 1.
    StreamInfo t;
    t.SamplesPerFrame = 1200;
    t.Decoder.HeaderSampleRate = 48000;
    EXPECT_EQ(NearestFrame(t, 0, TicksPerSecond / 80), 0);
    EXPECT_EQ(NearestFrame(t, 0, TicksPerSecond / 80 + 1), 1);
    EXPECT_EQ(NearestFrame(t, 0, 3 * TicksPerSecond / 80), 1);  // 37.5 ms: between 1 and 2
}

TEST(CutTimes, TimesCountFromTheFirstSampleDecodersGive) {
    // Decoders skip the lead (an encoder delay plus their own 529 samples):
    // frame k's audio starts at sample k * spf - lead of what they give.
    StreamInfo s = Stream44k();
    StreamInfo m2;  // MPEG-2 at 22050 Hz: a lead of 1105 spans frames 0 and 1
    m2.SamplesPerFrame = 576;
    m2.Decoder.HeaderSampleRate = 22050;
    auto at = [](int64_t sample, int64_t rate) { return sample * TicksPerSecond / rate; };
    const struct {
        const StreamInfo* stream;
        int64_t lead;
        int64_t ticks;
        int64_t frame;
    } cases[] = {
        // 5.000 s is sample 220500; frame 192 starts at 221184 - 1105 = 220079,
        // 421 samples before, frame 191 at 218927 (without the lead the nearest).
        {&s, 1105, 5 * TicksPerSecond, 192},
        {&s, 0, 5 * TicksPerSecond, 191},
        {&s, 529, 5 * TicksPerSecond, 192},  // a tag of delay 0: (220500 + 529) / 1152 = 191.9
        // Time 0 is frame 0, whose audio as heard starts there; frame 1 starts
        // 47 samples later and takes times from halfway, 23.5 samples.
        {&s, 1105, 0, 0},
        {&s, 1105, at(23, 44100), 0},
        {&s, 1105, at(24, 44100), 1},
        {&s, 1105, at(600, 44100), 1},
        {&s, 1105, at(624, 44100), 2},  // frame 2 starts at 1199: past halfway from 47
        // Frames 0 and 1 both start at 0 as heard: the cut is frame 0; frame 2
        // starts at 1152 - 1105 = 47 samples.
        {&m2, 1105, 0, 0},
        {&m2, 1105, at(23, 22050), 0},
        {&m2, 1105, at(24, 22050), 2},
        {&m2, 1105, 5 * TicksPerSecond, 193},  // (110250 + 1105) / 576 = 193.3
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NearestFrame(*c.stream, c.lead, c.ticks), c.frame) << c.lead << " " << c.ticks;
    }
    EXPECT_EQ(FrameStartTicks(s, 1105, 192), at(220079, 44100) + 1);  // rounded to the nearest tick
    EXPECT_EQ(FrameStartTicks(s, 1105, 0), 0);
    EXPECT_EQ(FrameStartTicks(m2, 1105, 1), 0);
    EXPECT_EQ(FrameStartTicks(m2, 1105, 2), at(47, 22050) + 1);
}

// A time's own sample, round(t x rate) after the lead, against the start of
// its nearest frame: what sample-exact parts cut at.
TEST(CutTimes, CutSampleOffsetIsTheTimesSampleFromItsFrame) {
    StreamInfo s = Stream44k();
    StreamInfo m2;
    m2.SamplesPerFrame = 576;
    m2.Decoder.HeaderSampleRate = 22050;
    StreamInfo m25;
    m25.SamplesPerFrame = 576;
    m25.Decoder.HeaderSampleRate = 12000;
    StreamInfo unknown;  // no exact timing
    unknown.FrameDuration = 0.026;
    auto at = [](int64_t sample, int64_t rate) { return sample * TicksPerSecond / rate; };
    const struct {
        const StreamInfo* stream;
        int64_t lead;
        int64_t ticks;
        int32_t offset;
    } cases[] = {
        // 220500 + 1105 lies 421 samples into frame 192.
        {&s, 1105, 5 * TicksPerSecond, 421},
        {&s, 0, 5 * TicksPerSecond, 220500 - 191 * 1152},
        // Before its nearest frame's start: in the frame before.
        {&s, 1105, at(220079 - 100, 44100), -100},
        // Rounded to the nearest sample, halves up: a third of a sample, just
        // past half a sample, and at 12000 Hz exactly half (125 ticks).
        {&s, 1105, 5 * TicksPerSecond + 22, 421},
        {&s, 1105, 5 * TicksPerSecond + 35, 422},
        {&m25, 0, TicksPerSecond + 125, 12001 - 21 * 576},
        {&m2, 1105, 5 * TicksPerSecond, 110250 + 1105 - 193 * 576},
        // Frame 0: the first part starts with the audio.
        {&s, 1105, at(20, 44100), 0},
        {&m2, 1105, at(23, 22050), 0},
        {&unknown, 0, 5 * TicksPerSecond, 0},
    };
    for (const auto& c : cases) {
        const int64_t frame = NearestFrame(*c.stream, c.lead, c.ticks);
        EXPECT_EQ(CutSampleOffset(*c.stream, c.lead, c.ticks, frame), c.offset) << c.lead << " " << c.ticks;
    }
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
        // Without a lead, and with a lame source's: the frames that start
        // before time 0, or too close after it for a cue time, are left out.
        for (int64_t lead : {0, 1105}) {
            for (int64_t f = 0; f < 20000; f += 7) {
                if (f > 0 && f * r.spf - lead < r.spf) continue;
                const std::string text = CueTimeText(FrameStartTicks(s, lead, f));
                const int64_t mm = std::stoll(text.substr(0, text.size() - 6));
                const int64_t ss = std::stoll(text.substr(text.size() - 5, 2));
                const int64_t ff = std::stoll(text.substr(text.size() - 2));
                const int64_t ticks = ((mm * 60 + ss) * 75 + ff) * TicksPerCueFrame;
                ASSERT_EQ(NearestFrame(s, lead, ticks), f) << r.spf << "/" << r.rate << " " << lead << " " << text;
            }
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
        for (int64_t lead : {0, 1105}) {
            for (int64_t f = 0; f < 2'000'000; f += 997) {
                if (f > 0 && f * r.spf - lead <= 0) continue;
                const std::string text = DecimalSecondsText(FrameStartTicks(s, lead, f));
                ASSERT_EQ(NearestFrame(s, lead, ParseDecimalSeconds(text).value_or(-1)), f)
                    << r.spf << "/" << r.rate << " " << lead << " " << text;
            }
        }
    }
}

}  // namespace
}  // namespace sarvello
