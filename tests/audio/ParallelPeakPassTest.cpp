// The peak pass on several decoders against the one decode of the whole file
// (a decode-only engine stream on FileData, read frame by frame).

#include "audio/ParallelPeakPass.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "AudioFixtures.h"
#include "EnginePcmSource.h"
#include "audio/AudioEngine.h"
#include "audio/Mpg123Decoder.h"
#include "core/analysis/PeakWorkPlan.h"
#include "core/mpeg/SourceAnalysis.h"
#include "support/OpenToPeakPass.h"

using namespace sarvello;

namespace {

// The parts the pass reads and writes.
using PassParts = test::OpenedFile;

ParallelPeakReport RunPass(PassParts& st, const ProgressFn& progress = {}, const StatusTextFn& status = {},
                           const ParallelPeakOptions& options = {}) {
    return RunParallelPeakPass(st.Source, st.Stream, st.Frames, st.Peaks, st.Progress, progress, status, options);
}

struct Table {
    std::vector<int16_t> maxLeft, minLeft, maxRight, minRight;
    bool operator==(const Table&) const = default;
};

Table TableOf(const PassParts& st) {
    const PeakTable& t = st.Peaks;
    return {t.PeakMaxLeft, t.PeakMinLeft, t.PeakMaxRight, t.PeakMinRight};
}

// The parts after the sequential pass over one decode of FileData.
std::unique_ptr<PassParts> ReferenceParts(const PassParts& walked) {
    auto st = std::make_unique<PassParts>(walked);
    AudioEngine engine;
    engine.Init();
    const auto& data = st->Source.FileData;
    const uint32_t handle = engine.StreamCreateMemory(data.data(), data.size(), true);
    EnginePcmSource source(engine, handle);
    RunPeakPass(st->Stream, st->Peaks, st->Progress, source);
    if (handle != 0) engine.StreamFree(handle);
    return st;
}

// The peak table of the sequential pass over one decode of FileData.
Table Reference(const PassParts& walked) { return TableOf(*ReferenceParts(walked)); }

// The first frame whose energies (or their shares) differ by more than float rounding and the
// trace of a run's fresh filter at its warm-up; "none" when there is none.
std::string EnergyDifference(const PeakTable& got, const PeakTable& expected) {
    if (got.EnergyLeft.size() != expected.EnergyLeft.size() || got.EnergyRight.size() != expected.EnergyRight.size()) {
        return "sizes differ";
    }
    const auto close = [](float a, float b) {
        return std::abs(double{a} - double{b}) <= 1e-6 * std::max(std::abs(double{a}), std::abs(double{b})) + 1e-9;
    };
    for (size_t j = 0; j < got.EnergyLeft.size(); ++j) {
        if (!close(got.EnergyLeft[j], expected.EnergyLeft[j]) || !close(got.EnergyRight[j], expected.EnergyRight[j])) {
            return "frame " + std::to_string(j) + ": " + std::to_string(got.EnergyLeft[j]) + "/" +
                   std::to_string(got.EnergyRight[j]) + " instead of " + std::to_string(expected.EnergyLeft[j]) + "/" +
                   std::to_string(expected.EnergyRight[j]);
        }
    }
    // Where in each frame its energy lies: the same to a unit of rounding, or
    // differing by less energy than the energies may (a frame of the filter's
    // dying tail has its shares from next to nothing).
    if (got.EnergyShares.size() != expected.EnergyShares.size()) return "shares' sizes differ";
    const size_t perFrame = expected.EnergyLeft.empty() ? 0 : expected.EnergyShares.size() / expected.EnergyLeft.size();
    for (size_t k = 0; k < got.EnergyShares.size(); ++k) {
        const size_t j = k / perFrame;
        const double energy = double{expected.EnergyLeft[j]} + double{expected.EnergyRight[j]};
        const int units = std::abs(got.EnergyShares[k] - expected.EnergyShares[k]);
        if (units > 1 && units / 65535.0 * energy > 1e-9)
            return "share " + std::to_string(k) + ": " + std::to_string(got.EnergyShares[k]) + " instead of " +
                   std::to_string(expected.EnergyShares[k]);
    }
    return "none";
}

// The first frame where two tables differ, for a readable failure.
std::string FirstDifference(const Table& a, const Table& b) {
    for (size_t j = 0; j < a.maxLeft.size() && j < b.maxLeft.size(); ++j) {
        if (a.maxLeft[j] != b.maxLeft[j] || a.minLeft[j] != b.minLeft[j] || a.maxRight[j] != b.maxRight[j] ||
            a.minRight[j] != b.minRight[j]) {
            return "frame " + std::to_string(j) + ": " + std::to_string(a.maxLeft[j]) + "/" +
                   std::to_string(a.minLeft[j]) + "/" + std::to_string(a.maxRight[j]) + "/" +
                   std::to_string(a.minRight[j]) + " instead of " + std::to_string(b.maxLeft[j]) + "/" +
                   std::to_string(b.minLeft[j]) + "/" + std::to_string(b.maxRight[j]) + "/" +
                   std::to_string(b.minRight[j]);
        }
    }
    return a.maxLeft.size() == b.maxLeft.size() ? "none" : "sizes differ";
}

const char* const AcceptedFixtures[] = {
    "sample.mp3",     "cbr_info.mp3",  "cbr_noinfo.mp3", "vbr.mp3",       "abr.mp3",
    "crc.mp3",        "mono.mp3",      "dual.mp3",       "mpeg1_32k.mp3", "mpeg1_48k.mp3",
    "mpeg2_22k.mp3",  "mpeg25_8k.mp3", "freeformat.mp3", "id3v2.mp3",     "id3v2_big.mp3",
    "id3v1_0.mp3",    "id3v1_1.mp3",   "junk_head.mp3",  "junk_mid.mp3",  "truncated.mp3",
    "vbri.mp3",
};

// A file of a few minutes made like the benchmark's (tones, noise, sweeps and
// silences, 128 kbit/s stereo), kept in the build tree; empty when sox or
// lame is missing.
std::string GeneratedFile(int minutes) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(SARVELLO_BINARY_DIR) / "bench-data";
    const fs::path file = dir / ("generated-" + std::to_string(minutes) + "min.mp3");
    if (fs::exists(file)) return file.string();
    const fs::path script = fs::path(SARVELLO_TEST_DATA) / ".." / ".." / "bench" / "make-bench-mp3.sh";
    const std::string command =
        "bash '" + script.string() + "' " + std::to_string(minutes) + " '" + file.string() + "'";
    if (std::system(command.c_str()) != 0 || !fs::exists(file)) return {};
    return file.string();
}

}  // namespace

TEST(ParallelPeakPass, EveryRunStartOnEveryFixtureGivesTheTableOfOneDecode) {
    // Two runs split at every frame, so that each frame in turn is the first
    // one a second decoder delivers: right after junk, deep in the 8 kHz
    // reservoir, after the free-format, CRC and VBR frames.
    for (const char* name : AcceptedFixtures) {
        SCOPED_TRACE(name);
        const auto walked = test::OpenToPeakPass(fixtures::Path(name));
        const auto reference = ReferenceParts(*walked);
        const Table expected = TableOf(*reference);
        ASSERT_GT(walked->Stream.FrameCount, 20u);
        for (uint32_t start = 1; start < walked->Stream.FrameCount; ++start) {
            // The one long fixture: its first frames, then a sample of starts.
            if (walked->Stream.FrameCount > 100 && start > 20 && start % 7 != 0) continue;
            auto st = std::make_unique<PassParts>(*walked);
            ParallelPeakOptions options;
            options.Workers = 2;
            options.RunStarts = {start};
            const ParallelPeakReport report = RunPass(*st, {}, {}, options);
            const Table got = TableOf(*st);
            ASSERT_EQ(got, expected) << "second run from frame " << start << ", " << FirstDifference(got, expected);
            ASSERT_EQ(EnergyDifference(st->Peaks, reference->Peaks), "none") << "second run from frame " << start;
            // Only a start beyond the index may not be a run of its own.
            const bool split = start < static_cast<uint32_t>(walked->Frames.IndexedFrameCount);
            EXPECT_EQ(report.Runs, split ? 2u : 1u) << start;
            EXPECT_EQ(report.RedoneRuns, 0u) << start;
            EXPECT_FALSE(report.Sequential) << start;
        }
    }
}

TEST(ParallelPeakPass, ManyShortRunsOnFewerWorkers) {
    for (const char* name : {"sample.mp3", "mpeg25_8k.mp3", "junk_mid.mp3", "vbr.mp3"}) {
        SCOPED_TRACE(name);
        const auto walked = test::OpenToPeakPass(fixtures::Path(name));
        const Table expected = Reference(*walked);
        for (uint32_t every : {1u, 3u, 17u}) {
            auto st = std::make_unique<PassParts>(*walked);
            ParallelPeakOptions options;
            options.Workers = 3;
            for (uint32_t f = every; f < walked->Stream.FrameCount; f += every) options.RunStarts.push_back(f);
            const ParallelPeakReport report = RunPass(*st, {}, {}, options);
            EXPECT_EQ(TableOf(*st), expected) << "a run every " << every << " frames";
            EXPECT_EQ(report.Runs, options.RunStarts.size() + 1);
            EXPECT_EQ(report.Workers, std::min<size_t>(3, report.Runs));
            EXPECT_FALSE(report.Sequential);
        }
    }
}

TEST(ParallelPeakPass, AGeneratedFileOfMinutesSplitsOverAllWorkers) {
    const std::string path = GeneratedFile(3);
    if (path.empty()) GTEST_SKIP() << "sox or lame is missing";
    const auto walked = test::OpenToPeakPass(path);
    const Table expected = Reference(*walked);
    for (unsigned workers : {0u, 2u, 5u}) {
        auto st = std::make_unique<PassParts>(*walked);
        ParallelPeakOptions options;
        options.Workers = workers;
        const ParallelPeakReport report = RunPass(*st, {}, {}, options);
        const Table got = TableOf(*st);
        EXPECT_EQ(got, expected) << workers << " workers, " << FirstDifference(got, expected);
        const unsigned wanted = workers != 0 ? workers : std::max(std::thread::hardware_concurrency(), 1u);
        EXPECT_EQ(report.Runs, PlanPeakRuns(walked->Source, walked->Stream, walked->Frames, wanted, 500).size());
        EXPECT_EQ(report.Workers, std::min<size_t>(wanted, report.Runs));
        if (wanted > 1) {
            EXPECT_GT(report.Runs, size_t{wanted});
        }
        EXPECT_FALSE(report.Sequential);
    }
}

TEST(ParallelPeakPass, ProgressAndTextsComeOnTheCallingThreadWithTheOnePointRule) {
    const auto walked = test::OpenToPeakPass(fixtures::Path("sample.mp3"));
    const Table expected = Reference(*walked);
    auto st = std::make_unique<PassParts>(*walked);
    const std::thread::id caller = std::this_thread::get_id();
    std::vector<double> percents;
    std::vector<std::string> texts;
    std::vector<double> shownWhen;
    bool elsewhere = false, wrongPeak = false;
    auto progress = [&](double p) {
        elsewhere |= std::this_thread::get_id() != caller;
        percents.push_back(p);
        EXPECT_EQ(p, st->Progress.ProgressPercent);
        // What the table shows meanwhile is either still empty or final.
        for (size_t j = 0; j < st->Stream.FrameCount; ++j) {
            const bool untouched = st->Peaks.PeakMaxLeft[j] == 0 && st->Peaks.PeakMinLeft[j] == 0 &&
                                   st->Peaks.PeakMaxRight[j] == 0 && st->Peaks.PeakMinRight[j] == 0;
            const bool final = st->Peaks.PeakMaxLeft[j] == expected.maxLeft[j] &&
                               st->Peaks.PeakMinLeft[j] == expected.minLeft[j] &&
                               st->Peaks.PeakMaxRight[j] == expected.maxRight[j] &&
                               st->Peaks.PeakMinRight[j] == expected.minRight[j];
            wrongPeak |= !untouched && !final;
        }
    };
    auto status = [&](const std::string& t) {
        elsewhere |= std::this_thread::get_id() != caller;
        texts.push_back(t);
        shownWhen.push_back(st->Progress.ProgressPercent);
    };
    ParallelPeakOptions options;
    options.Workers = 2;
    options.RunStarts = {100, 200, 300};
    RunPass(*st, progress, status, options);

    EXPECT_FALSE(elsewhere);
    EXPECT_FALSE(wrongPeak);
    EXPECT_EQ(TableOf(*st), expected);
    ASSERT_FALSE(percents.empty());
    for (size_t i = 1; i < percents.size(); ++i) EXPECT_GE(percents[i], percents[i - 1]);
    // The last report is the sequential pass's last: frame 383 of 384.
    EXPECT_DOUBLE_EQ(percents.back(), 383.0 / 384.0 * 100.0);
    ASSERT_GE(texts.size(), 2u);
    EXPECT_EQ(texts.front(), "Calculating Peaks");
    for (size_t i = 1; i < texts.size(); ++i) {
        EXPECT_EQ(texts[i], PeakProgressText(shownWhen[i]));
        if (i >= 2) {
            EXPECT_GE(shownWhen[i] - shownWhen[i - 1], 1.0);
        }
    }
    EXPECT_EQ(texts.back(), PeakProgressText(383.0 / 384.0 * 100.0));
    EXPECT_EQ(st->Progress.LastShownPercent, shownWhen.back());
    EXPECT_EQ(st->Progress.ProgressPercent, 0.0);
}

TEST(ParallelPeakPass, RunsWhoseStartCannotBeConfirmedAreDecodedOnFromAConfirmedOne) {
    // A frame index that disagrees with the decoder from frame 150 on (each
    // entry names the frame after it): the runs starting there cannot be
    // numbered from the index and are decoded again from the run before.
    const auto walked = test::OpenToPeakPass(fixtures::Path("sample.mp3"));
    const Table expected = Reference(*walked);
    auto st = std::make_unique<PassParts>(*walked);
    std::vector<int32_t>& offsets = st->Frames.FrameOffsets;
    for (size_t i = 150; i + 1 < offsets.size(); ++i) offsets[i] = offsets[i + 1];
    ParallelPeakOptions options;
    options.Workers = 2;
    options.RunStarts = {100, 200, 300};
    const ParallelPeakReport report = RunPass(*st, {}, {}, options);
    EXPECT_EQ(TableOf(*st), expected);
    EXPECT_EQ(report.RedoneRuns, 2u);
    EXPECT_FALSE(report.Sequential);
}

TEST(ParallelPeakPass, StreamsThatCannotBeSplitFallBackToOneDecode) {
    struct Case {
        const char* what;
        void (*change)(PassParts&);
        uint32_t runStart;
        bool sequential;
    } cases[] = {
        // Frames of another size than the pass measures: the one decode's
        // frames straddle the decoder's, and so must the table's.
        {"channel count other than the decoder's", [](PassParts& s) { s.Stream.Channels = 1; }, 150, true},
        {"samples per frame other than the decoder's", [](PassParts& s) { s.Stream.SamplesPerFrame = 576; }, 150,
         true},
        // Nothing decodable: every frame measures as silence.
        {"data that is not MP3",
         [](PassParts& s) { std::fill(s.Source.FileData.begin(), s.Source.FileData.end(), uint8_t{0x55}); }, 150, true},
        {"no data", [](PassParts& s) { s.Source.FileData.clear(); }, 150, true},
        // The index reaches past the data: the one decode ends early. A run
        // that starts beyond the end cannot be placed; one before it can, and
        // the last run measures silence where the data has ended.
        {"data cut in half, run beyond", [](PassParts& s) { s.Source.FileData.resize(s.Source.FileData.size() / 2); },
         250, true},
        {"data cut in half, run before", [](PassParts& s) { s.Source.FileData.resize(s.Source.FileData.size() / 2); },
         150, false},
    };
    const auto walked = test::OpenToPeakPass(fixtures::Path("sample.mp3"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto st = std::make_unique<PassParts>(*walked);
        c.change(*st);
        const Table expected = Reference(*st);
        ParallelPeakOptions options;
        options.Workers = 2;
        options.RunStarts = {c.runStart};
        const ParallelPeakReport report = RunPass(*st, {}, {}, options);
        EXPECT_EQ(TableOf(*st), expected);
        EXPECT_EQ(report.Sequential, c.sequential);
        EXPECT_EQ(st->Progress.ProgressPercent, 0.0);
    }
}

TEST(ParallelPeakPass, ProgressGoesOnFromWhereTheRunsLeftItWhenOneDecodeTakesOver) {
    // The first run measures half the file before the second, beyond the
    // data's end, sends the pass back to one decode of the whole file.
    const auto walked = test::OpenToPeakPass(fixtures::Path("sample.mp3"));
    auto st = std::make_unique<PassParts>(*walked);
    st->Source.FileData.resize(st->Source.FileData.size() / 2);
    const Table expected = Reference(*st);
    std::vector<double> percents, shown, textsWhen;
    std::vector<std::string> texts;
    auto progress = [&](double p) {
        percents.push_back(p);
        shown.push_back(st->Progress.ProgressPercent);
    };
    auto status = [&](const std::string& t) {
        texts.push_back(t);
        textsWhen.push_back(st->Progress.ProgressPercent);
    };
    ParallelPeakOptions options;
    options.Workers = 2;
    options.RunStarts = {250};
    const ParallelPeakReport report = RunPass(*st, progress, status, options);
    ASSERT_TRUE(report.Sequential);
    EXPECT_EQ(TableOf(*st), expected);

    ASSERT_FALSE(percents.empty());
    for (size_t i = 1; i < percents.size(); ++i) {
        EXPECT_GE(percents[i], percents[i - 1]) << "report " << i;
        EXPECT_GE(shown[i], shown[i - 1]) << "report " << i;
    }
    EXPECT_LT(percents.back(), 100.0);
    EXPECT_GT(percents.back(), 99.0);
    // One first text, then percentages that only grow.
    ASSERT_GE(texts.size(), 2u);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "Calculating Peaks"), 1);
    EXPECT_EQ(texts.front(), "Calculating Peaks");
    for (size_t i = 2; i < texts.size(); ++i) {
        EXPECT_EQ(texts[i], PeakProgressText(textsWhen[i]));
        EXPECT_GE(textsWhen[i] - textsWhen[i - 1], 1.0) << texts[i];
    }
    EXPECT_EQ(st->Progress.ProgressPercent, 0.0);
}

TEST(ParallelPeakPass, FrameCountsBeyondOrShortOfTheStream) {
    const auto walked = test::OpenToPeakPass(fixtures::Path("sample.mp3"));
    for (uint32_t frames : {walked->Stream.FrameCount + 5, walked->Stream.FrameCount - 40, 1u}) {
        SCOPED_TRACE(frames);
        auto base = std::make_unique<PassParts>(*walked);
        base->Stream.FrameCount = frames;
        AllocateFrameTables(frames, base->Frames, base->Peaks);
        base->Frames.FrameOffsets = walked->Frames.FrameOffsets;
        const Table expected = Reference(*base);
        auto st = std::make_unique<PassParts>(*base);
        ParallelPeakOptions options;
        options.Workers = 2;
        options.RunStarts = {frames / 2};
        const ParallelPeakReport report = RunPass(*st, {}, {}, options);
        EXPECT_EQ(TableOf(*st), expected);
        EXPECT_FALSE(report.Sequential);
    }
}

TEST(ParallelPeakPass, NoFramesNoWork) {
    auto st = std::make_unique<PassParts>();
    st->Stream.Channels = 2;
    st->Stream.SamplesPerFrame = 1152;
    std::vector<std::string> texts;
    int calls = 0;
    const ParallelPeakReport report =
        RunPass(*st, [&](double) { ++calls; }, [&](const std::string& t) { texts.push_back(t); });
    EXPECT_EQ(texts, std::vector<std::string>{"Calculating Peaks"});
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(report.Runs, 0u);
    EXPECT_EQ(st->Peaks.PeakMaxLeft.size(), 11u);

    st->Stream.FrameCount = 3;
    st->Stream.Channels = 3;
    EXPECT_THROW(RunPass(*st), SarvelloError);
}

TEST(ParallelPeakPass, ACallbackThatThrowsStopsTheWorkers) {
    const auto walked = test::OpenToPeakPass(fixtures::Path("sample.mp3"));
    auto st = std::make_unique<PassParts>(*walked);
    ParallelPeakOptions options;
    options.Workers = 2;
    options.RunStarts = {100, 200, 300};
    int calls = 0;
    EXPECT_THROW(RunPass(
                     *st,
                     [&](double) {
                         if (++calls == 1) throw std::runtime_error("cancelled");
                     },
                     {}, options),
                 std::runtime_error);
    // The pass can run again on the same state afterwards.
    st->Progress.LastShownPercent = 0.0;
    RunPass(*st, {}, {}, options);
    EXPECT_EQ(TableOf(*st), Reference(*walked));
}

TEST(ParallelPeakPass, ADecoderFromTheWarmUpFrameDeliversTheSamePcmAsOneDecode) {
    // Stricter than the peaks: every sample of the frames that follow a
    // warm-up equals the one decode's. A warm-up that starts on the wrong
    // side of the decoder's alternating state differs in the last bit of
    // some samples of MPEG-2 and 2.5 streams, though rarely in their peaks.
    for (const char* name : AcceptedFixtures) {
        SCOPED_TRACE(name);
        const auto st = test::OpenToPeakPass(fixtures::Path(name));
        std::vector<std::vector<uint8_t>> whole;
        {
            auto decoder = Mpg123Decoder::OpenMemory(st->Source.FileData.data(), st->Source.FileData.size());
            ASSERT_TRUE(decoder);
            DecodedFrame frame;
            while (decoder->DecodeFrame(frame) == FrameStatus::Frame) whole.emplace_back(frame.Pcm, frame.Pcm + frame.Bytes);
        }
        ASSERT_EQ(whole.size(), st->Stream.FrameCount);
        for (uint32_t first = 1; first < static_cast<uint32_t>(st->Frames.IndexedFrameCount); ++first) {
            const uint32_t warmUp =
                WarmUpStartFrame(st->Source, st->Frames, st->Stream.Decoder.FreeFormatLength, first);
            ASSERT_LE(warmUp, first);
            const auto base = static_cast<size_t>(warmUp == 0 ? 0 : st->Frames.FrameOffsets[warmUp]);
            const std::vector<uint8_t>& data = st->Source.FileData;
            auto decoder = Mpg123Decoder::OpenMemory(data.data() + base, data.size() - base);
            ASSERT_TRUE(decoder);
            DecodedFrame frame;
            // The run's first frames carry the warm-up's effects furthest.
            const uint32_t until = std::min<uint32_t>(first + 6, st->Stream.FrameCount);
            for (uint32_t j = warmUp; j < until; ++j) {
                ASSERT_EQ(decoder->DecodeFrame(frame), FrameStatus::Frame) << "frame " << j;
                if (j < first) continue;
                EXPECT_EQ(static_cast<int64_t>(base) + frame.Position, st->Frames.FrameOffsets[j]) << "frame " << j;
                const std::vector<uint8_t> pcm(frame.Pcm, frame.Pcm + frame.Bytes);
                ASSERT_EQ(pcm, whole[j]) << "frame " << j << " after a warm-up from " << warmUp << " for " << first;
            }
        }
    }
}
