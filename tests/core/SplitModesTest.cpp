#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/Error.h"
#include "core/parts/SplitModes.h"

namespace sarvello {
namespace {

constexpr double Mp3FrameDuration = 1152.0 / 44100.0;

// The parts a split reads and writes.
struct File {
    StreamInfo stream;
    PeakTable peaks;
    UserSettings settings;
    SplitModeChoice mode;
    PartTable parts;
};

File FileOf(uint32_t frames, double frameDuration) {
    File s;
    s.stream.FrameCount = frames;
    s.stream.FrameDuration = frameDuration;
    s.stream.DurationSeconds = frames * frameDuration;
    return s;
}

std::vector<int32_t> Cuts(const File& s) {
    return {s.parts.CutFrames.begin() + 1, s.parts.CutFrames.begin() + 1 + s.parts.PartCount};
}

// Every cut line within the file and ascending, every part used and not
// saved, the last part ending on the last frame.
void ExpectWellFormed(const File& s) {
    const int32_t last = static_cast<int32_t>(s.stream.FrameCount) - 1;
    ASSERT_GE(s.parts.PartCount, 1);
    EXPECT_EQ(s.parts.CutFrames[1], 0);
    const auto parts = static_cast<size_t>(s.parts.PartCount);
    for (size_t i = 1; i <= parts; ++i) {
        EXPECT_LE(s.parts.CutFrames[i], last) << "cut line " << i;
        if (i > 1) {
            EXPECT_LE(s.parts.CutFrames[i - 1], s.parts.CutFrames[i]) << "cut line " << i;
        }
        EXPECT_EQ(s.parts.PartUsed[i], 1);
        EXPECT_EQ(s.parts.PartSaved[i], 0);
    }
    EXPECT_EQ(s.parts.PartLastFrame[parts], last);
    EXPECT_EQ(s.parts.PartFirstFrame[parts + 1], last);
}

TEST(SetTimeFromParts, GivesMinuteAndSecondTexts) {
    struct Case {
        double duration;
        int32_t n;
        const char* minutes;
        const char* seconds;
    };
    const Case cases[] = {
        {450.0, 2, "03", "45"},
        {59.0, 0, "00", "59"},     // 0 parts count as one
        {5.0, 2, "00", "02"},      // 2.5 rounds to the even 2
        {7.0, 2, "00", "04"},      // 3.5 rounds to the even 4
        {3599.4, 1, "59", "59"},
        {1234.0, 1, "20", "34"},
    };
    for (const Case& c : cases) {
        const auto texts = SetTimeFromParts(c.duration, c.n);
        ASSERT_TRUE(texts.has_value()) << c.duration;
        EXPECT_EQ(texts->Minutes, c.minutes) << c.duration;
        EXPECT_EQ(texts->Seconds, c.seconds) << c.duration;
    }
}

TEST(SetTimeFromParts, AnHourOrMoreChangesNothing) {
    EXPECT_FALSE(SetTimeFromParts(7200.0, 2).has_value());
    EXPECT_FALSE(SetTimeFromParts(3599.5, 1).has_value());  // rounds to 3600
}

TEST(SplitIntoEqualParts, StepIsRoundedFrameCountOverN) {
    struct Case {
        uint32_t frames;
        int32_t n;
        std::vector<int32_t> cuts;
    };
    const std::vector<Case> cases = {
        {1000, 3, {0, 333, 666}},  // the last part has 334 frames
        {1001, 2, {0, 500}},       // Round(500.5) = 500: parts of 500 and 501
        {1000, 0, {0}},            // 0 parts count as one
        {1000, 1, {0}},
    };
    for (const Case& c : cases) {
        File s = FileOf(c.frames, Mp3FrameDuration);
        SplitIntoEqualParts(s.parts, s.stream.FrameCount, c.n);
        EXPECT_EQ(Cuts(s), c.cuts) << c.frames << "/" << c.n;
        ExpectWellFormed(s);
    }
    File s = FileOf(1000, Mp3FrameDuration);
    SplitIntoEqualParts(s.parts, s.stream.FrameCount, 3);
    EXPECT_EQ(s.parts.PartLastFrame[3] - s.parts.PartFirstFrame[3] + 1, 334);
}

TEST(SplitIntoEqualParts, DropsCutLinesPastTheLastFrame) {
    // Step Round(25.5) = 26 would put cut lines 198..200 at 5122, 5148 and 5174.
    File s = FileOf(5100, Mp3FrameDuration);
    SplitIntoEqualParts(s.parts, s.stream.FrameCount, 200);
    EXPECT_EQ(s.parts.PartCount, 197);
    EXPECT_EQ(s.parts.CutFrames[197], 5096);
    EXPECT_EQ(s.parts.PartFirstFrame[197], 5096);
    EXPECT_EQ(s.parts.PartLastFrame[197], 5099);
    ExpectWellFormed(s);
}

TEST(SplitIntoEqualParts, ReplacesEveryFlag) {
    File s = FileOf(1000, Mp3FrameDuration);
    for (size_t i = 1; i <= 5; ++i) {
        s.parts.PartUsed[i] = 0;
        s.parts.PartSaved[i] = 1;
    }
    s.parts.SelectedPart = 2;
    SplitIntoEqualParts(s.parts, s.stream.FrameCount, 4);
    ExpectWellFormed(s);
    EXPECT_EQ(s.parts.SelectedPart, 2);  // the Prepare command resets it, not the split
}

TEST(SplitIntoEqualParts, RefusesCountsTheTableCannotHold) {
    File s = FileOf(100000, Mp3FrameDuration);
    EXPECT_THROW(SplitIntoEqualParts(s.parts, s.stream.FrameCount, 1000), SarvelloError);
    EXPECT_THROW(SplitIntoEqualParts(s.parts, s.stream.FrameCount, -2), SarvelloError);
    EXPECT_EQ(s.parts.PartCount, 0);
}

TEST(SplitIntoEqualTime, PartsOfTSeconds) {
    File s = FileOf(3829, 0.02612);  // 100 s
    SplitIntoEqualTime(s.parts, s.stream, 30);        // step Round(1148.55) = 1149
    EXPECT_EQ(Cuts(s), (std::vector<int32_t>{0, 1149, 2298, 3447}));
    ExpectWellFormed(s);
}

TEST(SplitIntoEqualTime, DropsCutLinesPastTheLastFrame) {
    // 600 s at 1152/44100 s per frame and t = 2: step 77 and 301 parts, whose
    // cut lines 300 and 301 (23023, 23100) lie past the last frame 22968.
    File s = FileOf(22969, Mp3FrameDuration);
    s.stream.DurationSeconds = 600.0;
    SplitIntoEqualTime(s.parts, s.stream, 2);
    EXPECT_EQ(s.parts.PartCount, 299);
    EXPECT_EQ(s.parts.CutFrames[299], 77 * 298);
    EXPECT_EQ(s.parts.PartLastFrame[299], 22968);
    ExpectWellFormed(s);
}

TEST(SplitIntoEqualTime, StepRoundsTheExactQuotient) {
    // 240 / (1152/44100) is 9187.5 in double, but the exact quotient by the
    // stored frame duration lies just below: 9187, so a 60-minute file keeps
    // its 16th part. The other halves of double fall the same way; 48 kHz
    // divides exactly.
    struct Case {
        double frameDuration;
        double duration;
        int32_t t;
        int32_t step;
        int parts;
    };
    const Case cases[] = {
        {Mp3FrameDuration, 3600.0, 240, 9187, 16},
        {Mp3FrameDuration, 600.0, 48, 1837, 13},    // 1837.5 in double
        {576.0 / 12000.0, 100.0, 9, 187, 12},       // 187.5 in double
        {1152.0 / 48000.0, 3600.0, 240, 10000, 15},  // the 16th would start at the end
    };
    for (const Case& c : cases) {
        File s = FileOf(static_cast<uint32_t>(std::ceil(c.duration / c.frameDuration)), c.frameDuration);
        s.stream.DurationSeconds = c.duration;
        SplitIntoEqualTime(s.parts, s.stream, c.t);
        EXPECT_EQ(s.parts.CutFrames[2], c.step) << c.t << " s at " << c.frameDuration;
        EXPECT_EQ(s.parts.PartCount, c.parts) << c.t << " s at " << c.frameDuration;
        ExpectWellFormed(s);
    }
}

TEST(SplitIntoEqualTime, ZeroMeansTenSeconds) {
    File s = FileOf(3829, 0.02612);
    SplitIntoEqualTime(s.parts, s.stream, 0);
    EXPECT_EQ(s.parts.PartCount, 10);  // Trunc(100.01 / 10) + 1 = 11, the 11th starts past the end
    EXPECT_EQ(s.parts.CutFrames[2], 383);
    ExpectWellFormed(s);
}

// Peak tables with a level per frame (both channels alike unless given).
File PeakFile(const std::vector<int16_t>& left, const std::vector<int16_t>& right = {}) {
    File s = FileOf(static_cast<uint32_t>(left.size()), Mp3FrameDuration);
    s.peaks.PeakMaxLeft = left;
    s.peaks.PeakMaxRight = right.empty() ? left : right;
    s.settings.SilenceThreshold = 10;
    s.settings.SilencePause = 1000;
    return s;
}

void Append(std::vector<int16_t>& v, size_t count, int16_t level) { v.insert(v.end(), count, level); }

TEST(SplitBySilence, CutFallsOnTheQuietFrameThatCompletesThePause) {
    // 10 % is 3277; 1000 ms needs 39 quiet frames of 1152/44100 s (38 give 0.993 s).
    std::vector<int16_t> levels;
    Append(levels, 100, 10000);
    Append(levels, 38, 0);  // too short: no cut
    Append(levels, 50, 10000);
    Append(levels, 39, 0);  // just long enough: cut on its 39th frame
    Append(levels, 50, 10000);
    File s = PeakFile(levels);
    SplitBySilence(s.parts, s.stream, s.peaks, s.settings);
    EXPECT_EQ(Cuts(s), (std::vector<int32_t>{0, 188 + 38}));
    ExpectWellFormed(s);
}

TEST(SplitBySilence, PauseOnTheEdgeIsComparedExactly) {
    // 1152/32000 s per frame: 125 x 0.036 rounds to 4.5 in double, but the
    // exact product of the stored duration falls short of a 4500 ms pause,
    // so the silence needs 126 quiet frames.
    std::vector<int16_t> levels;
    Append(levels, 100, 10000);
    Append(levels, 125, 0);  // short by a hair: no cut
    Append(levels, 50, 10000);
    Append(levels, 126, 0);  // long enough: cut on its 126th frame
    Append(levels, 50, 10000);
    File s = PeakFile(levels);
    s.stream.FrameDuration = 1152.0 / 32000.0;
    s.stream.DurationSeconds = static_cast<double>(levels.size()) * s.stream.FrameDuration;
    s.settings.SilencePause = 4500;
    SplitBySilence(s.parts, s.stream, s.peaks, s.settings);
    EXPECT_EQ(Cuts(s), (std::vector<int32_t>{0, 275 + 125}));
    ExpectWellFormed(s);
}

TEST(SplitBySilence, LevelIsTheMeanOfTheTwoMaxima) {
    struct Case {
        int16_t left, right;
        int32_t threshold;
        bool quiet;
    };
    const Case cases[] = {
        {3277, 3277, 10, false},  // at the threshold is loud
        {3277, 3276, 10, true},   // 3276.5 is below
        {327, 328, 1, true},      // 1 % is 328; 327.5 is below
        {328, 328, 1, false},
        {6554, 0, 10, false},     // one channel loud enough for the mean
        {-5, -5, 1, true},        // all-negative frames count as quiet
        {0, -1, 0, true},         // -0.5 is below 0: the halving is exact, not toward zero
    };
    for (const Case& c : cases) {
        std::vector<int16_t> left, right;
        Append(left, 10, 32000);
        Append(right, 10, 32000);
        Append(left, 60, c.left);
        Append(right, 60, c.right);
        Append(left, 10, 32000);
        Append(right, 10, 32000);
        File s = PeakFile(left, right);
        s.settings.SilenceThreshold = c.threshold;
        SplitBySilence(s.parts, s.stream, s.peaks, s.settings);
        EXPECT_EQ(s.parts.PartCount, c.quiet ? 2 : 1) << c.left << "/" << c.right << " at " << c.threshold << "%";
    }
}

TEST(SplitBySilence, SilenceNeedsALoudFrameBefore) {
    struct Case {
        const char* what;
        std::vector<int16_t> levels;
        std::vector<int32_t> cuts;
    };
    std::vector<int16_t> leading, quiet, trailing;
    Append(leading, 200, 0);
    Append(leading, 300, 20000);
    Append(quiet, 500, 100);
    Append(trailing, 300, 20000);
    Append(trailing, 100, 0);
    const std::vector<Case> cases = {
        {"silence at the start", leading, {0}},
        {"quiet throughout", quiet, {0}},
        {"silence at the end becomes its own part", trailing, {0, 338}},
    };
    for (const Case& c : cases) {
        File s = PeakFile(c.levels);
        SplitBySilence(s.parts, s.stream, s.peaks, s.settings);
        EXPECT_EQ(Cuts(s), c.cuts) << c.what;
        ExpectWellFormed(s);
    }
}

TEST(SplitBySilence, StopsAfter501Parts) {
    std::vector<int16_t> levels;
    for (int k = 0; k < 600; ++k) {
        Append(levels, 1, 20000);
        Append(levels, 39, 0);
    }
    File s = PeakFile(levels);
    SplitBySilence(s.parts, s.stream, s.peaks, s.settings);
    EXPECT_EQ(s.parts.PartCount, 501);
    EXPECT_EQ(s.parts.CutFrames[501], 500 * 40 - 1);
    ExpectWellFormed(s);
}

TEST(SplitBySilence, ShortPeakTablesAreNotReadPastTheirEnd) {
    std::vector<int16_t> levels;
    Append(levels, 10, 20000);
    Append(levels, 50, 0);
    File s = PeakFile(levels);
    s.stream.FrameCount = 5000;  // more frames than peaks
    s.peaks.PeakMaxRight.resize(20);
    SplitBySilence(s.parts, s.stream, s.peaks, s.settings);
    EXPECT_EQ(s.parts.PartCount, 1);
}

// The Prepare command.

PrepareResult Prepare(File& s, PrepareInput& input) {
    return PrepareCutLines(s.parts, s.stream, s.peaks, s.mode, s.settings, input);
}

struct PrepareFixture : ::testing::Test {
    File s = FileOf(38285, 0.02612);  // about 1000 s
    void SetUp() override {
        s.stream.DurationSeconds = 1000.0;
        s.parts.PartCount = 2;
        s.parts.CutFrames[2] = 700;
        s.parts.PartFirstFrame[2] = 700;
        s.parts.SelectedPart = 2;
    }
};

TEST_F(PrepareFixture, EqualTimeChecksInOrder) {
    struct Case {
        const char* minutes;
        const char* seconds;
        const char* message;
    };
    const Case cases[] = {
        {"00", "00", "Input time value!"},
        {"", "", "Input time value!"},
        {"16", "40", "Incorrect time value!"},  // exactly the duration
        {"59", "59", "Incorrect time value!"},
        {"00", "01", "Too much parts (1000) !\rPlease, increase the time value!"},
        {"0", "1x", "'1x' is not a valid integer value"},
    };
    s.mode.ModeByTime = true;
    for (const Case& c : cases) {
        PrepareInput input{2, c.minutes, c.seconds};
        const PrepareResult r = Prepare(s, input);
        EXPECT_EQ(r.Outcome, PrepareOutcome::Refused) << c.minutes << ":" << c.seconds;
        EXPECT_EQ(r.Message, c.message);
        // A refused command leaves the table and the selection as they were.
        EXPECT_EQ(s.parts.PartCount, 2);
        EXPECT_EQ(s.parts.CutFrames[2], 700);
        EXPECT_EQ(s.parts.SelectedPart, 2);
    }
}

TEST_F(PrepareFixture, EqualTimeFillsEmptyEditsWithZeros) {
    s.mode.ModeByTime = true;
    PrepareInput input{2, "", "30"};
    const PrepareResult r = Prepare(s, input);
    EXPECT_EQ(r.Outcome, PrepareOutcome::Prepared);
    EXPECT_EQ(input.Minutes, "00");
    EXPECT_EQ(input.Seconds, "30");
    EXPECT_EQ(s.parts.CutFrames[2], 1149);  // Round(30 / 0.02612)
    EXPECT_EQ(s.parts.SelectedPart, 0);
    ExpectWellFormed(s);

    PrepareInput emptySeconds{2, "01", ""};
    Prepare(s, emptySeconds);
    EXPECT_EQ(emptySeconds.Seconds, "00");
    EXPECT_EQ(s.parts.PartCount, 17);
}

TEST_F(PrepareFixture, TwoSecondPartsStayWithinTheFile) {
    // 0:02 passes the check (501 parts by count); the cut lines past the end
    // of the file are dropped.
    s.mode.ModeByTime = true;
    PrepareInput input{2, "00", "02"};
    EXPECT_EQ(Prepare(s, input).Outcome, PrepareOutcome::Prepared);
    EXPECT_EQ(s.parts.PartCount, 498);  // step 77: 77 x 497 = 38269 is the last that fits
    ExpectWellFormed(s);
}

TEST_F(PrepareFixture, OtherModes) {
    PrepareInput input{4, "00", "01"};
    s.mode.ModeByParts = true;
    EXPECT_EQ(Prepare(s, input).Outcome, PrepareOutcome::Prepared);
    EXPECT_EQ(s.parts.PartCount, 4);
    EXPECT_EQ(s.parts.SelectedPart, 0);

    s.mode.ModeByParts = false;
    s.parts.SelectedPart = 3;
    EXPECT_EQ(Prepare(s, input).Outcome, PrepareOutcome::Prepared);  // visual: only deselects
    EXPECT_EQ(s.parts.PartCount, 4);
    EXPECT_EQ(s.parts.SelectedPart, 0);
}

// Every mode places its lines at their frames' starts, whatever sample
// offsets the lines of an imported list had.
TEST_F(PrepareFixture, ModesLeaveNoSampleOffset) {
    struct Case {
        const char* what;
        bool SplitModeChoice::*mode;
        PrepareInput input;
    };
    const Case cases[] = {
        {"parts", &SplitModeChoice::ModeByParts, {4, "00", "01"}},
        {"time", &SplitModeChoice::ModeByTime, {2, "01", "00"}},
        {"silence", &SplitModeChoice::ModeBySilence, {2, "00", "01"}},
    };
    for (Case c : cases) {
        SCOPED_TRACE(c.what);
        s.mode = {};
        s.mode.*c.mode = true;
        s.parts.CutOffsets.fill(300);
        ASSERT_EQ(Prepare(s, c.input).Outcome, PrepareOutcome::Prepared);
        ASSERT_GE(s.parts.PartCount, 1);
        for (int i = 1; i <= s.parts.PartCount; ++i) EXPECT_EQ(s.parts.CutOffset(i), 0) << "cut line " << i;
    }
}

TEST_F(PrepareFixture, ShortFilesAreIgnored) {
    s.stream.DurationSeconds = 1.99;
    s.mode.ModeByParts = true;
    PrepareInput input{4, "00", "01"};
    EXPECT_EQ(Prepare(s, input).Outcome, PrepareOutcome::Ignored);
    EXPECT_EQ(s.parts.PartCount, 2);
    EXPECT_EQ(s.parts.SelectedPart, 2);
}

}  // namespace
}  // namespace sarvello
