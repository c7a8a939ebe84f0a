// The arithmetic of loudness and gain steps that needs no decode: gating of
// hand-made energies, the choice of steps, the ReplayGain texts.

#include "core/analysis/Loudness.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace sarvello;

namespace {

// A stream of 1000 frames of 480 samples at 48 kHz (ten frames per block
// hop), every frame with the energy of a full-scale sine minus `db`.
struct Steady {
    StreamInfo Stream;
    PeakTable Table;
    explicit Steady(double db, int16_t peak = 16384) {
        Stream.SampleRate = 48000;
        Stream.Channels = 2;
        Stream.SamplesPerFrame = 480;
        Stream.FrameCount = 1000;
        const auto e = static_cast<float>(0.5 * 480 * std::pow(10.0, -db / 10.0));
        Table.EnergyLeft.assign(1000, e);
        Table.EnergyRight.assign(1000, e);
        for (auto* v : {&Table.PeakMaxLeft, &Table.PeakMaxRight}) v->assign(2011, peak);
        for (auto* v : {&Table.PeakMinLeft, &Table.PeakMinRight}) v->assign(2011, static_cast<int16_t>(-peak));
    }
};

}  // namespace

TEST(Loudness, GatesAndSpansOfHandMadeEnergies) {
    Steady s(20.0);
    // Two channels of a sine at -20 dB: 10 log10(2 x 0.5 x 0.01) - 0.691.
    const double expected = 10.0 * std::log10(0.01) - 0.691;
    const LoudnessResult whole = MeasureLoudness(s.Table, s.Stream, {{0, 999, 0}});
    ASSERT_TRUE(whole.IntegratedLufs.has_value());
    EXPECT_NEAR(*whole.IntegratedLufs, expected, 1e-4);
    EXPECT_EQ(whole.SamplePeak, 0.5);
    // Gain steps: +1.5051 dB and 2^(1/4) of the peak per step.
    const LoudnessResult raised = MeasureLoudness(s.Table, s.Stream, {{0, 999, 4}});
    EXPECT_NEAR(*raised.IntegratedLufs - *whole.IntegratedLufs, GainStepsDb(4), 1e-9);
    EXPECT_EQ(raised.SamplePeak, 1.0);

    // Quiet frames below the gates count as nothing: only the blocks that
    // straddle the change, part loud, lower the loudness a little.
    for (size_t f = 500; f < 1000; ++f) s.Table.EnergyLeft[f] = s.Table.EnergyRight[f] = 1e-6f;
    const double withQuiet = *MeasureLoudness(s.Table, s.Stream, {{0, 999, 0}}).IntegratedLufs;
    for (size_t f = 500; f < 1000; ++f) s.Table.EnergyLeft[f] = s.Table.EnergyRight[f] = 0.0f;
    EXPECT_NEAR(withQuiet, *MeasureLoudness(s.Table, s.Stream, {{0, 999, 0}}).IntegratedLufs, 1e-4);
    EXPECT_LT(withQuiet, expected);
    EXPECT_GT(withQuiet, expected - 0.2);
    // Silence, a span shorter than one block (40 frames here), an empty or
    // reversed span, and frames outside the tables have no loudness.
    EXPECT_FALSE(MeasureLoudness(s.Table, s.Stream, {{600, 999, 0}}).IntegratedLufs.has_value());
    EXPECT_FALSE(MeasureLoudness(s.Table, s.Stream, {{0, 38, 0}}).IntegratedLufs.has_value());
    EXPECT_TRUE(MeasureLoudness(s.Table, s.Stream, {{0, 39, 0}}).IntegratedLufs.has_value());
    EXPECT_FALSE(MeasureLoudness(s.Table, s.Stream, {{10, 9, 0}}).IntegratedLufs.has_value());
    const LoudnessResult outside = MeasureLoudness(s.Table, s.Stream, {{5000, 9000, 0}});
    EXPECT_FALSE(outside.IntegratedLufs.has_value());
    EXPECT_EQ(outside.SamplePeak, 0.0);
}

TEST(Loudness, StepsTowardATargetAndBelowClipping) {
    struct Case {
        double target, lufs, peak;
        int steps, unclipped;
    };
    const Case cases[] = {
        {-18.0, -18.0, 0.5, 0, 0},     {-18.0, -21.0, 0.5, 2, 2},   {-18.0, -21.8, 0.5, 3, 3},
        {-18.0, -20.2, 0.5, 1, 1},     {-18.0, -12.0, 0.9, -4, -4},
        // Halfway between steps of 1.5 dB, but short of half a true step
        // (1.5051 dB); ten true steps from -33.77 land nearer to -18 than eleven.
        {-18.0, -18.75, 0.5, 0, 0},    {-18.0, -18.76, 0.5, 1, 1},  {-18.0, -33.77, 0.1, 10, 10},
        {-18.0, -2.2, 0.5, -10, -10},
        {-18.0, -30.0, 0.5, 8, 4},     {-18.0, -30.0, 0.95, 8, 0},  {-18.0, -30.0, 1.0, 8, 0},
        {-10.0, -40.0, 0.01, 20, 20},  {-10.0, -40.0, 0.2, 20, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.lufs) + " toward " + std::to_string(c.target));
        EXPECT_EQ(StepsToward(c.target, c.lufs), c.steps);
        EXPECT_EQ(StepsWithoutClipping(c.steps, c.peak), c.unclipped);
    }
    EXPECT_EQ(StepsWithoutClipping(5, 0.0), 5);
    EXPECT_NEAR(GainStepDb, 20.0 * std::log10(std::exp2(0.25)), 1e-12);
}

TEST(Loudness, ChooseGainStepsPerPartOrForTheAlbum) {
    Steady s(20.0);
    // Part 2 is 6 dB louder.
    for (size_t f = 500; f < 1000; ++f) s.Table.EnergyLeft[f] = s.Table.EnergyRight[f] *= 4.0f;
    const std::vector<FrameSpan> parts{{0, 499, 0}, {500, 999, 0}};
    const double quiet = *MeasureLoudness(s.Table, s.Stream, {parts[0]}).IntegratedLufs;
    const double loud = *MeasureLoudness(s.Table, s.Stream, {parts[1]}).IntegratedLufs;
    const double album = *MeasureLoudness(s.Table, s.Stream, parts).IntegratedLufs;

    GainChoice fixed;
    fixed.Steps = 3;
    EXPECT_EQ(ChooseGainSteps(s.Table, s.Stream, parts, fixed), (std::vector<int>{3, 3}));
    GainChoice each;
    each.TargetLufs = -18.0;
    EXPECT_EQ(ChooseGainSteps(s.Table, s.Stream, parts, each),
              (std::vector<int>{StepsToward(-18.0, quiet), StepsToward(-18.0, loud)}));
    GainChoice together = each;
    together.Album = true;
    const int n = StepsToward(-18.0, album);
    EXPECT_EQ(ChooseGainSteps(s.Table, s.Stream, parts, together), (std::vector<int>{n, n}));
    // Peaks of 0.5: at most 4 steps keep full scale.
    GainChoice clipped = fixed;
    clipped.Steps = 9;
    clipped.NoClip = true;
    EXPECT_EQ(ChooseGainSteps(s.Table, s.Stream, parts, clipped), (std::vector<int>{4, 4}));
}

TEST(Loudness, ReplayGainTexts) {
    EXPECT_EQ(ReplayGainText(-6.4249), "-6.42 dB");
    EXPECT_EQ(ReplayGainText(3.0), "3.00 dB");
    EXPECT_EQ(ReplayGainText(-0.001), "0.00 dB");
    EXPECT_EQ(ReplayGainPeakText(0.9123454), "0.912345");
    EXPECT_EQ(ReplayGainPeakText(1.2), "1.200000");
}
