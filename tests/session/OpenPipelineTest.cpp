#include "session/OpenPipeline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "audio/Mpg123Decoder.h"
#include "core/mpeg/FrameViewerData.h"
#include "core/parts/PartTable.h"
#include "core/mpeg/Probe.h"

using namespace sarvello;

namespace {

std::string Fixture(const std::string& name) { return std::string(SARVELLO_TEST_DATA) + "/" + name; }

}  // namespace

TEST(OpenPipeline, RunsTheStagesInOrderWithTheHookBetweenThem) {
    AudioEngine engine;
    engine.Init();
    auto st = std::make_unique<Session>();
    const std::string path = Fixture("id3v1_1.mp3");
    st->Source.SourcePath = "/music/earlier.mp3";
    st->Parts.PartCount = 3;
    st->Parts.CutFrames[1] = 200;  // where a drag in an earlier file left cut line 1
    st->Parts.SelectedPart = 2;
    st->Parts.WrittenPartCount = 2;
    st->Progress.LastShownPercent = 55.0;
    st->Source.FileData = {1, 2, 3};
    std::vector<double> load, peaks;
    std::vector<std::string> texts;
    std::vector<OpenStage> stages;
    FrameViewerData viewer;
    OpenHooks hooks;
    hooks.LoadProgress = [&](double p) {
        load.push_back(p);
        EXPECT_DOUBLE_EQ(st->Progress.ProgressPercent, p);  // the state shows the same value meanwhile
    };
    hooks.PeakProgress = [&](double p) { peaks.push_back(p); };
    hooks.PeakStatus = [&](const std::string& t) { texts.push_back(t); };
    hooks.Viewer = &viewer;
    // Once the probe has taken the file, and before anything is closed: the
    // former bytes are still there, so a stream over them may go now.
    int accepted = 0;
    hooks.Accepted = [&] {
        ++accepted;
        EXPECT_TRUE(stages.empty());
        EXPECT_EQ(st->Source.FileData, (std::vector<uint8_t>{1, 2, 3}));
        EXPECT_EQ(st->Source.SourcePath, "/music/earlier.mp3");
        EXPECT_EQ(st->Parts.PartCount, 3);
    };
    // What each stage has set, and what it has not touched yet, as the hook sees it.
    hooks.AfterStage = [&](OpenStage stage) {
        stages.push_back(stage);
        switch (stage) {
            case OpenStage::Probe:
                // The former file is closed.
                EXPECT_TRUE(st->FileLoaded);
                EXPECT_EQ(st->Source.SourcePath, path);
                EXPECT_TRUE(st->Source.FileData.empty());
                EXPECT_GT(st->Stream.DurationSeconds, 0.0);
                EXPECT_EQ(st->Parts.SelectedPart, 0);
                EXPECT_EQ(st->Parts.PartCount, 0);
                EXPECT_EQ(st->Stream.FrameCount, 0u);
                EXPECT_EQ(st->Progress.ProgressPercent, 0.0);
                EXPECT_EQ(st->Progress.LastShownPercent, 0.0);
                ASSERT_FALSE(load.empty());
                break;
            case OpenStage::Load:
                EXPECT_EQ(st->Source.FileSize, st->Source.FileData.size());
                EXPECT_TRUE(st->Source.HasId3v1);
                break;
            case OpenStage::FirstFrame: EXPECT_EQ(st->Stream.FrameCount, 0u); break;
            case OpenStage::Totals: EXPECT_GT(st->Stream.FrameCount, 0u); break;
            case OpenStage::Tag: EXPECT_EQ(st->Parts.PartTags[1][0], 'T'); break;
            case OpenStage::Walk:
                EXPECT_EQ(st->Frames.IndexedFrameCount, static_cast<int32_t>(st->Stream.FrameCount));
                // Where the part writer ends the last part: the decoder's length of the last frame.
                EXPECT_EQ(st->Frames.LastFrameLength, st->Stream.Decoder.FrameLength);
                EXPECT_GT(st->Frames.LastFrameLength, 0);
                EXPECT_TRUE(peaks.empty());
                break;
            case OpenStage::Peaks:
                EXPECT_FALSE(peaks.empty());
                EXPECT_EQ(st->Progress.ProgressPercent, 0.0);
                EXPECT_EQ(st->Parts.PartCount, 0);
                break;
            case OpenStage::OnePart: break;
        }
    };
    RunOpenPipeline(*st, path, engine, hooks);

    EXPECT_EQ(accepted, 1);
    EXPECT_EQ(stages, (std::vector<OpenStage>{OpenStage::Probe, OpenStage::Load, OpenStage::FirstFrame,
                                              OpenStage::Totals, OpenStage::Tag, OpenStage::Walk,
                                              OpenStage::Peaks, OpenStage::OnePart}));
    EXPECT_TRUE(st->FileLoaded);
    EXPECT_EQ(st->Parts.WrittenPartCount, 0);
    EXPECT_EQ(st->Source.FileSize, st->Source.FileData.size());
    EXPECT_EQ(load.back(), 100.0);
    EXPECT_EQ(texts.front(), "Calculating Peaks");
    EXPECT_TRUE(std::is_sorted(peaks.begin(), peaks.end()));
    EXPECT_FALSE(viewer.Rows(st->Frames, st->Stream.FrameCount).empty());
    // One part from frame 0 over the whole file.
    EXPECT_EQ(st->Parts.PartCount, 1);
    EXPECT_EQ(st->Parts.CutFrames[1], 0);
    EXPECT_EQ(st->Parts.PartFirstFrame[1], 0);
    EXPECT_EQ(st->Parts.PartLastFrame[1], static_cast<int32_t>(st->Stream.FrameCount) - 1);
    EXPECT_EQ(st->Parts.PartUsed[1], 1);
    EXPECT_EQ(st->Parts.PartSaved[1], 0);
    EXPECT_EQ(engine.StreamCount(), 0u);
}

TEST(OpenPipeline, MeasuresThePeaksOfTheWholeFile) {
    AudioEngine engine;
    engine.Init();
    auto st = std::make_unique<Session>();
    std::vector<double> peaks;
    OpenHooks hooks;
    hooks.PeakProgress = [&](double p) { peaks.push_back(p); };
    RunOpenPipeline(*st, Fixture("sample.mp3"), engine, hooks);

    EXPECT_EQ(st->Stream.FrameCount, 384u);
    EXPECT_EQ(st->Stream.DecodedLength, 384u * 1152 * 4);
    EXPECT_EQ(st->Frames.IndexedFrameCount, 384);
    // The pass reports as its workers go, not once per frame; it ends where
    // the sequential pass ends, after frame 383 of 384.
    ASSERT_FALSE(peaks.empty());
    EXPECT_DOUBLE_EQ(peaks.back(), 383.0 / 384.0 * 100.0);
    EXPECT_EQ(st->Peaks.PeakMaxLeft.size(), 2u * 384 + 11);
    int loud = 0;
    for (size_t j = 0; j < 384; ++j) loud += st->Peaks.PeakMaxLeft[j] > 3000;
    EXPECT_GT(loud, 100);
}

// A file the probe refuses, or one that cannot be read, changes nothing of
// the open file: its bytes, stream facts, peaks and part table stay.
TEST(OpenPipeline, ARefusedFileLeavesTheOpenFileAsItWas) {
    AudioEngine engine;
    engine.Init();
    auto st = std::make_unique<Session>();
    RunOpenPipeline(*st, Fixture("mono.mp3"), engine);
    st->Parts.PartCount = 2;
    st->Parts.CutFrames[2] = 20;
    NormalizeCuts(st->Parts, st->Stream.FrameCount);
    st->Parts.SelectedPart = 2;
    const Session before = *st;

    for (const char* name : {"layer2.mp3", "wav_renamed.mp3", "empty.mp3", "no-such-file.mp3"}) {
        SCOPED_TRACE(name);
        int hooked = 0;
        OpenHooks hooks;
        hooks.Accepted = [&] { ++hooked; };
        hooks.AfterStage = [&](OpenStage) { ++hooked; };
        try {
            RunOpenPipeline(*st, Fixture(name), engine, hooks);
            ADD_FAILURE() << "accepted";
        } catch (const SarvelloError& e) {
            EXPECT_STREQ(e.what(), NotMp3Message);
        }
        EXPECT_EQ(hooked, 0);
        EXPECT_TRUE(st->FileLoaded);
        EXPECT_EQ(st->Source.SourcePath, before.Source.SourcePath);
        EXPECT_EQ(st->Source.FileData, before.Source.FileData);
        EXPECT_EQ(st->Stream.FrameCount, before.Stream.FrameCount);
        EXPECT_EQ(st->Stream.DurationSeconds, before.Stream.DurationSeconds);
        EXPECT_EQ(st->Stream.Channels, 1);
        EXPECT_EQ(st->Frames.FrameOffsets, before.Frames.FrameOffsets);
        EXPECT_EQ(st->Peaks.PeakMaxLeft, before.Peaks.PeakMaxLeft);
        EXPECT_EQ(st->Parts.PartCount, 2);
        EXPECT_EQ(st->Parts.CutFrames, before.Parts.CutFrames);
        EXPECT_EQ(st->Parts.PartLastFrame, before.Parts.PartLastFrame);
        EXPECT_EQ(st->Parts.SelectedPart, 2);
        EXPECT_EQ(st->Progress.ProgressPercent, 0.0);
    }
    EXPECT_EQ(engine.StreamCount(), 0u);
}

TEST(OpenPipeline, AStageThatFailsAfterTheProbeEndsItWithFileLoadedSet) {
    // Decoders play this file, but every header carries an emphasis code, so
    // the first-frame search finds no frame.
    AudioEngine engine;
    engine.Init();
    auto st = std::make_unique<Session>();
    std::vector<OpenStage> stages;
    OpenHooks hooks;
    hooks.AfterStage = [&](OpenStage stage) { stages.push_back(stage); };
    try {
        RunOpenPipeline(*st, Fixture("emphasis.mp3"), engine, hooks);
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
    auto whole = std::make_unique<Session>();
    RunOpenPipeline(*whole, Fixture("sample.mp3"), engine);

    auto st = std::make_unique<Session>();
    int peakCalls = 0;
    std::vector<OpenStage> stages;
    OpenHooks hooks;
    hooks.PeakProgress = [&](double) { ++peakCalls; };
    hooks.PeakStatus = [&](const std::string&) { ++peakCalls; };
    hooks.AfterStage = [&](OpenStage stage) { stages.push_back(stage); };
    OpenOptions options;
    options.PeakPass = false;
    RunOpenPipeline(*st, whole->Source.SourcePath, engine, hooks, options);

    EXPECT_EQ(peakCalls, 0);
    EXPECT_EQ(std::count(stages.begin(), stages.end(), OpenStage::Peaks), 0);
    EXPECT_EQ(stages.back(), OpenStage::OnePart);
    EXPECT_TRUE(st->FileLoaded);
    EXPECT_EQ(st->Stream.FrameCount, whole->Stream.FrameCount);
    EXPECT_EQ(st->Frames.IndexedFrameCount, whole->Frames.IndexedFrameCount);
    EXPECT_EQ(st->Frames.FrameOffsets, whole->Frames.FrameOffsets);
    EXPECT_EQ(st->Source.FileData, whole->Source.FileData);
    EXPECT_EQ(st->Parts.PartCount, 1);
    // The arrays are sized as for the pass and hold only zeros.
    EXPECT_EQ(st->Peaks.PeakMaxLeft.size(), whole->Peaks.PeakMaxLeft.size());
    EXPECT_TRUE(std::all_of(st->Peaks.PeakMaxLeft.begin(), st->Peaks.PeakMaxLeft.end(), [](int16_t v) { return v == 0; }));
    EXPECT_EQ(st->Progress.ProgressPercent, 0.0);
    EXPECT_EQ(engine.StreamCount(), 0u);
}

// A file whose first audio frame is cut short (the next frame's header comes
// early, inside it) opens, and its frames are indexed where libmpg123 decodes
// them: the cut-short frame first, then the stream from the frame libmpg123
// resyncs to after it; the frame it read over is not one.
TEST(OpenPipeline, AFirstFrameCutShortOpensIndexedAsLibmpg123DecodesIt) {
    AudioEngine engine;
    engine.Init();
    auto st = std::make_unique<Session>();
    OpenOptions options;
    options.PeakPass = false;
    RunOpenPipeline(*st, Fixture("firstcut.mp3"), engine, {}, options);
    ASSERT_TRUE(st->FileLoaded);

    auto decoder = Mpg123Decoder::OpenFile(Fixture("firstcut.mp3"));
    ASSERT_TRUE(decoder);
    std::vector<int32_t> positions;
    DecodedFrame frame;
    while (decoder->DecodeFrame(frame) == FrameStatus::Frame) positions.push_back(static_cast<int32_t>(frame.Position));
    EXPECT_EQ(st->Stream.FrameCount, positions.size());
    EXPECT_EQ(st->Frames.FrameOffsets, positions);
    ASSERT_GE(positions.size(), 2u);
    // 100 bytes cut from a 417-byte frame: the next header comes 317 bytes on
    // (at the frame libmpg123 reads over), the one libmpg123 decodes 418 later.
    EXPECT_EQ(positions[1] - positions[0], 317 + 418);
}
