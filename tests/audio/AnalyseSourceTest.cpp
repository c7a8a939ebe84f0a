/*
 * Tests AnalyseSource over fixture files: a full run with progress callbacks and the frame viewer,
 * the refusal of files it does not take as MP3, and a run without the peak pass. Each test checks
 * the State fields the run leaves behind and that no engine stream stays open.
 */
#include "audio/AnalyseSource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "AudioFixtures.h"
#include "core/FrameViewerData.h"
#include "core/Probe.h"

using namespace sarvello;

TEST(AnalyseSource, RunsTheOpenStagesThroughThePeakTable) {
    AudioEngine engine;
    engine.Init();
    auto st = std::make_unique<State>();
    st->SourcePath = fixtures::Path("sample.mp3");
    // Counts and progress from an earlier file are set here, so the test can see that the run
    // resets them.
    st->PartCount = 3;
    st->WrittenPartCount = 2;
    st->LastShownPercent = 55.0;
    std::vector<double> load, peaks;
    std::vector<std::string> texts;
    FrameViewerData viewer;
    viewer.PrepareViewer();
    AnalyseSource(
        *st, engine, [&](double p) { load.push_back(p); }, [&](double p) { peaks.push_back(p); },
        &viewer, [&](const std::string& t) { texts.push_back(t); });

    EXPECT_TRUE(st->FileLoaded);
    EXPECT_EQ(st->PartCount, 0);
    EXPECT_EQ(st->WrittenPartCount, 0);
    EXPECT_EQ(st->FrameCount, 384u);
    // 384 frames of 1152 samples at 4 bytes each give 1,769,472 decoded bytes.
    EXPECT_EQ(st->DecodedLength, 384u * 1152 * 4);
    EXPECT_EQ(st->IndexedFrameCount, 384);
    EXPECT_EQ(st->FileSize, st->FileData.size());
    ASSERT_FALSE(load.empty());
    EXPECT_EQ(load.back(), 100.0);
    // The pass reports as its workers go, not once per frame; it ends where
    // the sequential pass ends, after frame 383 of 384.
    ASSERT_FALSE(peaks.empty());
    EXPECT_TRUE(std::is_sorted(peaks.begin(), peaks.end()));
    EXPECT_DOUBLE_EQ(peaks.back(), 383.0 / 384.0 * 100.0);
    EXPECT_EQ(texts.front(), "Calculating Peaks");
    EXPECT_EQ(st->ProgressPercent, 0.0);
    // The peak table holds two entries per frame plus 11 more: 779 for 384 frames.
    EXPECT_EQ(st->PeakMaxLeft.size(), 2u * 384 + 11);
    int loud = 0;
    for (size_t j = 0; j < 384; ++j) loud += st->PeakMaxLeft[j] > 3000;
    // More than 100 of the 384 frames must peak above 3000, so the peaks come from real audio and
    // not from zeros.
    EXPECT_GT(loud, 100);
    EXPECT_EQ(engine.StreamCount(), 0u);
}

TEST(AnalyseSource, ARefusedProbeKeepsThePreviousFileButClearsTheCounts) {
    AudioEngine engine;
    engine.Init();
    auto st = std::make_unique<State>();
    st->SourcePath = fixtures::Path("mono.mp3");
    // A good mono file is loaded first, so the later refusals can be checked against its data and
    // peaks.
    AnalyseSource(*st, engine);
    const auto data = st->FileData;
    const auto peaks = st->PeakMaxLeft;

    // Each name is refused with the same not-MP3 message, whether it is another layer, another
    // format, empty or absent.
    for (const char* name : {"layer2.mp3", "wav_renamed.mp3", "empty.mp3", "no-such-file.mp3"}) {
        SCOPED_TRACE(name);
        st->SourcePath = fixtures::Path(name);
        try {
            AnalyseSource(*st, engine);
            ADD_FAILURE() << "accepted";
        } catch (const SarvelloError& e) {
            EXPECT_STREQ(e.what(), NotMp3Message);
        }
        EXPECT_FALSE(st->FileLoaded);
        EXPECT_EQ(st->FrameCount, 0u);
        EXPECT_EQ(st->PartCount, 0);
        EXPECT_EQ(st->FileData, data);
        EXPECT_EQ(st->PeakMaxLeft, peaks);
        // Channels stays 1 from the mono file, as the refused probe does not overwrite it.
        EXPECT_EQ(st->Channels, 1);
    }
    EXPECT_EQ(engine.StreamCount(), 0u);
}

// A caller that only cuts and writes leaves the peak pass out: the frame
// index is the one the whole sequence gives, and nothing is decoded for peaks.
TEST(AnalyseSource, WithoutThePeakPassIndexesTheFramesAndDecodesNoPeaks) {
    AudioEngine engine;
    engine.Init();
    auto whole = std::make_unique<State>();
    whole->SourcePath = fixtures::Path("sample.mp3");
    // A full run on the same file gives the reference frame index.
    AnalyseSource(*whole, engine);

    auto st = std::make_unique<State>();
    st->SourcePath = whole->SourcePath;
    int peakCalls = 0;
    AnalyseOptions options;
    options.PeakPass = false;
    AnalyseSource(
        *st, engine, {}, [&](double) { ++peakCalls; }, nullptr, [&](const std::string&) { ++peakCalls; },
        options);

    EXPECT_EQ(peakCalls, 0);
    EXPECT_TRUE(st->FileLoaded);
    EXPECT_EQ(st->FrameCount, whole->FrameCount);
    EXPECT_EQ(st->IndexedFrameCount, whole->IndexedFrameCount);
    EXPECT_EQ(st->FrameOffsets, whole->FrameOffsets);
    EXPECT_EQ(st->FileData, whole->FileData);
    // The arrays are sized as for the pass and hold only zeros.
    EXPECT_EQ(st->PeakMaxLeft.size(), whole->PeakMaxLeft.size());
    EXPECT_TRUE(std::all_of(st->PeakMaxLeft.begin(), st->PeakMaxLeft.end(), [](int16_t v) { return v == 0; }));
    EXPECT_EQ(st->ProgressPercent, 0.0);
    EXPECT_EQ(engine.StreamCount(), 0u);
}
