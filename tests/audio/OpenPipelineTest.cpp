#include "audio/OpenPipeline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "AudioFixtures.h"
#include "core/FrameViewerData.h"
#include "core/Probe.h"

using namespace sarvello;

TEST(OpenPipeline, RunsTheStagesInOrderWithTheHookBetweenThem) {
    AudioEngine engine;
    engine.Init();
    auto st = std::make_unique<State>();
    st->SourcePath = fixtures::Path("id3v1_1.mp3");
    st->PartCount = 3;
    st->CutFrames[1] = 200;  // where a drag in an earlier file left cut line 1
    st->SelectedPart = 2;
    st->WrittenPartCount = 2;
    st->LastShownPercent = 55.0;
    st->FileData = {1, 2, 3};
    std::vector<double> load, peaks;
    std::vector<std::string> texts;
    std::vector<OpenStage> stages;
    FrameViewerData viewer;
    OpenHooks hooks;
    hooks.LoadProgress = [&](double p) {
        load.push_back(p);
        EXPECT_DOUBLE_EQ(st->ProgressPercent, p);  // the state shows the same value meanwhile
    };
    hooks.PeakProgress = [&](double p) { peaks.push_back(p); };
    hooks.PeakStatus = [&](const std::string& t) { texts.push_back(t); };
    hooks.Viewer = &viewer;
    // What each stage has set, and what it has not touched yet, as the hook sees it.
    hooks.AfterStage = [&](OpenStage stage) {
        stages.push_back(stage);
        switch (stage) {
            case OpenStage::Probe:
                EXPECT_TRUE(st->FileLoaded);
                EXPECT_GT(st->DurationSeconds, 0.0);
                EXPECT_EQ(st->SelectedPart, 0);
                EXPECT_EQ(st->PartCount, 0);
                EXPECT_EQ(st->FrameCount, 0u);
                // The former bytes are still there: a stream over them may go now.
                EXPECT_EQ(st->FileData, (std::vector<uint8_t>{1, 2, 3}));
                EXPECT_EQ(st->ProgressPercent, 0.0);
                ASSERT_FALSE(load.empty());
                break;
            case OpenStage::Load:
                EXPECT_EQ(st->FileSize, st->FileData.size());
                EXPECT_TRUE(st->HasId3v1);
                break;
            case OpenStage::FirstFrame: EXPECT_EQ(st->FrameCount, 0u); break;
            case OpenStage::Totals: EXPECT_GT(st->FrameCount, 0u); break;
            case OpenStage::Tag: EXPECT_EQ(st->PartTags[1][0], 'T'); break;
            case OpenStage::Walk:
                EXPECT_EQ(st->IndexedFrameCount, static_cast<int32_t>(st->FrameCount));
                // Where the part writer ends the last part: the decoder's length of the last frame.
                EXPECT_EQ(st->LastFrameLength, st->Decoder.FrameLength);
                EXPECT_GT(st->LastFrameLength, 0);
                EXPECT_TRUE(peaks.empty());
                break;
            case OpenStage::Peaks:
                EXPECT_FALSE(peaks.empty());
                EXPECT_EQ(st->ProgressPercent, 0.0);
                EXPECT_EQ(st->PartCount, 0);
                break;
            case OpenStage::OnePart: break;
        }
    };
    RunOpenPipeline(*st, engine, hooks);

    EXPECT_EQ(stages, (std::vector<OpenStage>{OpenStage::Probe, OpenStage::Load, OpenStage::FirstFrame,
                                              OpenStage::Totals, OpenStage::Tag, OpenStage::Walk,
                                              OpenStage::Peaks, OpenStage::OnePart}));
    EXPECT_TRUE(st->FileLoaded);
    EXPECT_EQ(st->WrittenPartCount, 0);
    EXPECT_EQ(st->FileSize, st->FileData.size());
    EXPECT_EQ(load.back(), 100.0);
    EXPECT_EQ(texts.front(), "Calculating Peaks");
    EXPECT_TRUE(std::is_sorted(peaks.begin(), peaks.end()));
    EXPECT_FALSE(viewer.Rows(*st, st->FrameCount).empty());
    // One part from frame 0 over the whole file.
    EXPECT_EQ(st->PartCount, 1);
    EXPECT_EQ(st->CutFrames[1], 0);
    EXPECT_EQ(st->PartFirstFrame[1], 0);
    EXPECT_EQ(st->PartLastFrame[1], static_cast<int32_t>(st->FrameCount) - 1);
    EXPECT_EQ(st->PartUsed[1], 1);
    EXPECT_EQ(st->PartSaved[1], 0);
    EXPECT_EQ(engine.StreamCount(), 0u);
}

TEST(OpenPipeline, MeasuresThePeaksOfTheWholeFile) {
    AudioEngine engine;
    engine.Init();
    auto st = std::make_unique<State>();
    st->SourcePath = fixtures::Path("sample.mp3");
    std::vector<double> peaks;
    OpenHooks hooks;
    hooks.PeakProgress = [&](double p) { peaks.push_back(p); };
    RunOpenPipeline(*st, engine, hooks);

    EXPECT_EQ(st->FrameCount, 384u);
    EXPECT_EQ(st->DecodedLength, 384u * 1152 * 4);
    EXPECT_EQ(st->IndexedFrameCount, 384);
    // The pass reports as its workers go, not once per frame; it ends where
    // the sequential pass ends, after frame 383 of 384.
    ASSERT_FALSE(peaks.empty());
    EXPECT_DOUBLE_EQ(peaks.back(), 383.0 / 384.0 * 100.0);
    EXPECT_EQ(st->PeakMaxLeft.size(), 2u * 384 + 11);
    int loud = 0;
    for (size_t j = 0; j < 384; ++j) loud += st->PeakMaxLeft[j] > 3000;
    EXPECT_GT(loud, 100);
}

TEST(OpenPipeline, ARefusedProbeKeepsThePreviousFileButClearsTheCounts) {
    AudioEngine engine;
    engine.Init();
    auto st = std::make_unique<State>();
    st->SourcePath = fixtures::Path("mono.mp3");
    RunOpenPipeline(*st, engine);
    const auto data = st->FileData;
    const auto peaks = st->PeakMaxLeft;

    for (const char* name : {"layer2.mp3", "wav_renamed.mp3", "empty.mp3", "no-such-file.mp3"}) {
        SCOPED_TRACE(name);
        st->SourcePath = fixtures::Path(name);
        int hooked = 0;
        OpenHooks hooks;
        hooks.AfterStage = [&](OpenStage) { ++hooked; };
        try {
            RunOpenPipeline(*st, engine, hooks);
            ADD_FAILURE() << "accepted";
        } catch (const SarvelloError& e) {
            EXPECT_STREQ(e.what(), NotMp3Message);
        }
        EXPECT_EQ(hooked, 0);
        EXPECT_FALSE(st->FileLoaded);
        EXPECT_EQ(st->FrameCount, 0u);
        EXPECT_EQ(st->PartCount, 0);
        EXPECT_EQ(st->FileData, data);
        EXPECT_EQ(st->PeakMaxLeft, peaks);
        EXPECT_EQ(st->Channels, 1);
        EXPECT_EQ(st->ProgressPercent, 0.0);
    }
    EXPECT_EQ(engine.StreamCount(), 0u);
}

TEST(OpenPipeline, AStageThatFailsAfterTheProbeEndsItWithFileLoadedSet) {
    // Decoders play this file, but every header carries an emphasis code, so
    // the first-frame search finds no frame.
    AudioEngine engine;
    engine.Init();
    auto st = std::make_unique<State>();
    st->SourcePath = fixtures::Path("emphasis.mp3");
    std::vector<OpenStage> stages;
    OpenHooks hooks;
    hooks.AfterStage = [&](OpenStage stage) { stages.push_back(stage); };
    try {
        RunOpenPipeline(*st, engine, hooks);
        ADD_FAILURE() << "accepted";
    } catch (const SarvelloError& e) {
        EXPECT_STRNE(e.what(), NotMp3Message);
    }
    EXPECT_TRUE(st->FileLoaded);
    EXPECT_EQ(stages, (std::vector<OpenStage>{OpenStage::Probe, OpenStage::Load}));
    EXPECT_EQ(engine.StreamCount(), 0u);
}

// A caller that only cuts and writes leaves the peak pass out: the frame
// index is the one the whole sequence gives, and nothing is decoded for peaks.
TEST(OpenPipeline, WithoutThePeakPassIndexesTheFramesAndDecodesNoPeaks) {
    AudioEngine engine;
    engine.Init();
    auto whole = std::make_unique<State>();
    whole->SourcePath = fixtures::Path("sample.mp3");
    RunOpenPipeline(*whole, engine);

    auto st = std::make_unique<State>();
    st->SourcePath = whole->SourcePath;
    int peakCalls = 0;
    std::vector<OpenStage> stages;
    OpenHooks hooks;
    hooks.PeakProgress = [&](double) { ++peakCalls; };
    hooks.PeakStatus = [&](const std::string&) { ++peakCalls; };
    hooks.AfterStage = [&](OpenStage stage) { stages.push_back(stage); };
    OpenOptions options;
    options.PeakPass = false;
    RunOpenPipeline(*st, engine, hooks, options);

    EXPECT_EQ(peakCalls, 0);
    EXPECT_EQ(std::count(stages.begin(), stages.end(), OpenStage::Peaks), 0);
    EXPECT_EQ(stages.back(), OpenStage::OnePart);
    EXPECT_TRUE(st->FileLoaded);
    EXPECT_EQ(st->FrameCount, whole->FrameCount);
    EXPECT_EQ(st->IndexedFrameCount, whole->IndexedFrameCount);
    EXPECT_EQ(st->FrameOffsets, whole->FrameOffsets);
    EXPECT_EQ(st->FileData, whole->FileData);
    EXPECT_EQ(st->PartCount, 1);
    // The arrays are sized as for the pass and hold only zeros.
    EXPECT_EQ(st->PeakMaxLeft.size(), whole->PeakMaxLeft.size());
    EXPECT_TRUE(std::all_of(st->PeakMaxLeft.begin(), st->PeakMaxLeft.end(), [](int16_t v) { return v == 0; }));
    EXPECT_EQ(st->ProgressPercent, 0.0);
    EXPECT_EQ(engine.StreamCount(), 0u);
}
