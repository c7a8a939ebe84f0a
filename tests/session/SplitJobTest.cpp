#include "session/SplitJob.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/parts/SplitModes.h"
#include "session/OpenPipeline.h"
#include "support/ScratchFolder.h"

using namespace sarvello;

namespace {

// sample.mp3 opened without the peak pass and cut into three equal parts.
void OpenInThreeParts(Session& s, const std::string& folder) {
    AudioEngine engine;
    engine.Init();
    OpenOptions options;
    options.PeakPass = false;
    RunOpenPipeline(s, std::string(SARVELLO_TEST_DATA) + "/sample.mp3", engine, {}, options);
    SplitIntoEqualParts(s.Parts, s.Stream.FrameCount, 3);
    s.Settings.OutputFolder = folder;
}

}  // namespace

// The job names the files by the template, puts an ID3v2 tag in front of the
// part's own bytes, and reports each file with its part and frames.
TEST(SplitJob, NamesTagsAndReportsEachPart) {
    ScratchFolder out;
    Session s;
    OpenInThreeParts(s, out.Path());
    s.Parts.PartUsed[2] = 0;
    SplitJobOptions job;
    job.Id3v2Tags = true;
    job.Names.emplace("{base} {n}");
    std::vector<double> progress;
    job.Progress = [&](double p) { progress.push_back(p); };

    const PartWriteReport report = RunSplitJob(s, job);

    ASSERT_EQ(report.Error, "");
    EXPECT_EQ(report.Warning, "");
    EXPECT_FALSE(report.Failed());
    EXPECT_EQ(out.List(), (std::vector<std::string>{"sample 1.mp3", "sample 3.mp3"}));
    ASSERT_EQ(report.Written.size(), 2u);
    for (const WrittenPart& w : report.Written) {
        SCOPED_TRACE(w.Part);
        EXPECT_EQ(w.Path, out.File("sample " + std::to_string(w.Part) + ".mp3"));
        EXPECT_EQ(w.FirstFrame, s.Parts.First(w.Part));
        EXPECT_EQ(w.LastFrame, s.Parts.Last(w.Part));
        const std::vector<uint8_t> file = ReadBytes(w.Path);
        EXPECT_EQ(file.size(), w.Bytes);
        ASSERT_GT(file.size(), 10u);
        EXPECT_EQ(std::string(file.begin(), file.begin() + 3), "ID3");
        // The part's frames end the file, byte for byte.
        const int64_t begin = s.Frames.FrameOffsets[static_cast<size_t>(w.FirstFrame)];
        const int64_t end = w.Part == 3 ? s.Frames.IndexedEnd() : s.Frames.FrameOffsets[static_cast<size_t>(w.LastFrame) + 1];
        const auto length = static_cast<size_t>(end - begin);
        ASSERT_GE(file.size(), length);
        EXPECT_TRUE(std::equal(file.end() - static_cast<std::ptrdiff_t>(length), file.end(),
                               s.Source.FileData.begin() + begin));
    }
    EXPECT_EQ(report.Written[0].Part, 1);
    EXPECT_EQ(report.Written[1].Part, 3);
    EXPECT_EQ(progress, (std::vector<double>{50.0, 100.0}));
    EXPECT_TRUE(s.Parts.PartSaved[1] != 0 && s.Parts.PartSaved[2] == 0 && s.Parts.PartSaved[3] != 0);
}
