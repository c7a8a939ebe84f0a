#include <gtest/gtest.h>

#include <csignal>
#include <numeric>
#include <sys/resource.h>

#include "GaplessFixture.h"
#include "core/mpeg/Crc16.h"
#include "core/mpeg/GaplessPartHeader.h"
#include "core/mpeg/MpegHeader.h"
#include "core/parts/PartTable.h"
#include "core/parts/PartWriter.h"
#include "core/analysis/PeakWorkPlan.h"
#include "support/CheckingUser.h"
#include "support/ScratchFolder.h"

namespace sarvello {
namespace {

namespace fs = std::filesystem;

constexpr int32_t PrefixSize = 30;  // a small ID3v2 tag and some junk before the first frame

// What the part writer reads and writes.
struct Source {
    SourceFile source;
    StreamInfo stream;
    FrameIndex frames;
    PartTable parts;
    UserSettings settings;
};

// The paths of the written files, in the order written.
std::vector<std::string> Paths(const PartWriteReport& report) {
    std::vector<std::string> paths;
    for (const WrittenPart& w : report.Written) paths.push_back(w.Path);
    return paths;
}

PartWriteReport WriteParts(Source& s, const PartWriteOptions& options = {}) {
    return WriteParts(s.source, s.stream, s.frames, s.parts, s.settings, options);
}

// A source of frames with the given lengths: each frame starts with a frame
// sync and is filled with its own number, so misplaced bytes show. An ID3v1
// record follows the frames when tail is set. Every frame is indexed.
Source SyntheticSource(const std::vector<int32_t>& lengths, bool tail, const std::string& folder) {
    Source s;
    s.source.SourcePath = "/music/Live Set.mp3";
    s.settings.OutputFolder = folder;
    std::vector<uint8_t>& data = s.source.FileData;
    data.assign(PrefixSize, 0);
    data[0] = 'I';
    data[1] = 'D';
    data[2] = '3';
    for (size_t i = 0; i < lengths.size(); ++i) {
        s.frames.FrameOffsets.push_back(static_cast<int32_t>(data.size()));
        data.push_back(0xFF);
        data.push_back(0xFB);
        data.insert(data.end(), static_cast<size_t>(lengths[i] - 2), static_cast<uint8_t>(i + 1));
    }
    if (tail) {
        data.insert(data.end(), {'T', 'A', 'G'});
        data.insert(data.end(), 125, 'x');
    }
    s.source.FileSize = static_cast<uint32_t>(data.size());
    s.stream.FrameCount = static_cast<uint32_t>(lengths.size());
    s.frames.IndexedFrameCount = static_cast<int32_t>(lengths.size());
    s.stream.FirstFrameOffset = PrefixSize;
    s.frames.LastFrameLength = lengths.back();  // as the walk leaves it
    return s;
}

// A fixture file as far as the frame walk takes it.
Source Walked(const std::string& name) {
    Source s;
    PeakTable peaks;  // the walk sizes it; the writer never reads it
    test::WalkFixtureInto(name, s.source, s.stream, s.frames, peaks);
    return s;
}

void CutAt(Source& s, const std::vector<int32_t>& cuts, const std::vector<uint8_t>& used = {}) {
    s.parts.PartCount = static_cast<int32_t>(cuts.size());
    for (size_t i = 0; i < cuts.size(); ++i) {
        s.parts.CutFrames[i + 1] = cuts[i];
        s.parts.PartUsed[i + 1] = used.empty() ? 1 : used[i];
        s.parts.PartSaved[i + 1] = 0;
    }
    DerivePartBounds(s.parts, s.stream.FrameCount);
}

std::vector<uint8_t> Slice(const Source& s, int32_t begin, int32_t end) {
    return {s.source.FileData.begin() + begin, s.source.FileData.begin() + end};
}

// The saved flags of parts 1..parts.
std::vector<uint8_t> SavedFlags(const Source& s, size_t parts) {
    return {s.parts.PartSaved.begin() + 1, s.parts.PartSaved.begin() + 1 + static_cast<std::ptrdiff_t>(parts)};
}

int32_t FrameEnd(const Source& s, size_t frame, const std::vector<int32_t>& lengths) {
    return s.frames.FrameOffsets[frame] + lengths[frame];
}

const std::vector<int32_t> Lengths = {417, 418, 417, 418, 417, 418, 417, 418, 417, 418, 417, 418};

TEST(PartFileName, NumberAfterTheStem) {
    struct Case {
        const char* source;
        int n;
        const char* name;
    };
    const Case cases[] = {
        {"/music/Live Set.mp3", 1, "/out/Live Set-01.mp3"},
        {"/music/Live Set.mp3", 9, "/out/Live Set-09.mp3"},
        {"/music/Live Set.mp3", 10, "/out/Live Set-10.mp3"},
        {"/music/Live Set.mp3", 100, "/out/Live Set-100.mp3"},
        {"/music/a.mp", 1, "/out/-01.mp3"},  // four characters or fewer: no stem
        {"/music/abcd", 1, "/out/-01.mp3"},
        {"/music/Gr\xC3\xBC\xC3\x9F" "e.mp3", 2, "/out/Gr\xC3\xBC\xC3\x9F" "e-02.mp3"},
        {"/music/na\xC3\xAFve", 3, "/out/n-03.mp3"},  // four characters, not four bytes
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PartFileName(c.source, "/out", c.n), c.name) << c.source;
    }
}

// Where a part's bytes end: at the next part's first frame, or for the last
// part LastFrameLength bytes after its last frame (the frame index says where
// its audio ends, not the header the decoder happened to read last); never
// past the indexed audio or the data.
TEST(PartByteRange, EndsAtTheNextPartOrTheLastIndexedFrame) {
    struct Case {
        const char* what;
        int32_t indexed;       // frames the walk indexed
        int32_t lastLength;    // LastFrameLength
        int p;
        int32_t beginFrame;
        int32_t endOffset;     // -1: the end of the data
    };
    const Source all = SyntheticSource(Lengths, true, "/out");
    auto offset = [&](size_t f) { return all.frames.FrameOffsets[f]; };
    const Case cases[] = {
        {"a middle part ends where the next begins", 12, Lengths[11], 2, 4, offset(8)},
        {"the last part ends with the last frame", 12, Lengths[11], 3, 8, FrameEnd(all, 11, Lengths)},
        {"a walk that stopped early ends the last part", 9, Lengths[8], 3, 8, FrameEnd(all, 8, Lengths)},
        {"and the part before an unindexed one", 6, Lengths[5], 2, 4, FrameEnd(all, 5, Lengths)},
        {"a last frame longer than the data", 12, 100000, 3, 8, -1},
    };
    for (const Case& c : cases) {
        Source s = SyntheticSource(Lengths, true, "/out");
        CutAt(s, {0, 4, 8});
        s.frames.IndexedFrameCount = c.indexed;
        s.frames.LastFrameLength = c.lastLength;
        const auto range = PartByteRange(s.source, s.frames, s.parts, c.p);
        ASSERT_TRUE(range) << c.what;
        EXPECT_EQ(range->Begin, static_cast<uint32_t>(offset(static_cast<size_t>(c.beginFrame)))) << c.what;
        EXPECT_EQ(range->End, c.endOffset < 0 ? s.source.FileSize : static_cast<uint32_t>(c.endOffset)) << c.what;
    }
}

TEST(WriteParts, RejoinedPartsAreExactlyTheFrames) {
    ScratchFolder out;
    Source s = SyntheticSource(Lengths, true, out.Path());
    CutAt(s, {0, 4, 8});
    const PartWriteReport report = WriteParts(s);
    ASSERT_EQ(report.Error, "");
    EXPECT_TRUE(report.SkippedParts.empty());
    EXPECT_EQ(report.Warning, "");
    ASSERT_EQ(Paths(report),
              (std::vector<std::string>{out.File("Live Set-01.mp3"), out.File("Live Set-02.mp3"),
                                        out.File("Live Set-03.mp3")}));
    std::vector<uint8_t> joined;
    for (const auto& path : Paths(report)) {
        const auto bytes = ReadBytes(path);
        ASSERT_GE(bytes.size(), 2u);
        EXPECT_EQ(bytes[0], 0xFF) << path;  // every part begins with a frame
        EXPECT_EQ(bytes[1], 0xFB) << path;
        joined.insert(joined.end(), bytes.begin(), bytes.end());
    }
    // Neither the leading tag nor the trailing ID3v1 record reach a part.
    EXPECT_EQ(joined, Slice(s, PrefixSize, FrameEnd(s, 11, Lengths)));
    EXPECT_EQ(s.parts.WrittenPartCount, 3);
    for (size_t i = 1; i <= 3; ++i) EXPECT_EQ(s.parts.PartSaved[i], 1) << i;
}

TEST(WriteParts, NumbersByCounterAndContinuesAcrossSplits) {
    ScratchFolder out;
    Source s = SyntheticSource(Lengths, false, out.Path());
    CutAt(s, {0, 4, 8}, {1, 0, 1});
    ASSERT_EQ(WriteParts(s).Error, "");
    // Part 1 ends right before the first frame of part 2, though part 2 is not written.
    EXPECT_EQ(ReadBytes(out.File("Live Set-01.mp3")), Slice(s, s.frames.FrameOffsets[0], s.frames.FrameOffsets[4]));
    EXPECT_EQ(ReadBytes(out.File("Live Set-02.mp3")), Slice(s, s.frames.FrameOffsets[8], FrameEnd(s, 11, Lengths)));
    EXPECT_EQ(SavedFlags(s, 3), (std::vector<uint8_t>{1, 0, 1}));

    s.parts.PartUsed[1] = 0;
    s.parts.PartUsed[2] = 1;
    s.parts.PartUsed[3] = 0;
    const auto second = WriteParts(s);
    ASSERT_EQ(second.Error, "");
    ASSERT_EQ(Paths(second), std::vector<std::string>{out.File("Live Set-03.mp3")});
    EXPECT_EQ(ReadBytes(out.File("Live Set-03.mp3")), Slice(s, s.frames.FrameOffsets[4], s.frames.FrameOffsets[8]));
    EXPECT_EQ(s.parts.WrittenPartCount, 3);
    EXPECT_EQ(out.List().size(), 3u);
}

TEST(WriteParts, AppendsRecordsThatBeginWithTag) {
    ScratchFolder out;
    Source s = SyntheticSource(Lengths, true, out.Path());
    CutAt(s, {0, 4, 8});
    Id3v1Record tag{};
    tag[0] = 'T';
    tag[1] = 'A';
    tag[2] = 'G';
    tag[3] = 'x';
    tag[127] = 12;
    s.parts.PartTags[1] = tag;
    s.parts.PartTags[2] = Id3v1Record{};  // never filled
    s.parts.PartTags[3] = tag;
    s.parts.PartTags[3][2] = 'F';  // not a tag

    s.settings.SaveTags = true;
    ASSERT_EQ(WriteParts(s).Error, "");
    std::vector<uint8_t> expected = Slice(s, s.frames.FrameOffsets[0], s.frames.FrameOffsets[4]);
    expected.insert(expected.end(), tag.begin(), tag.end());
    EXPECT_EQ(ReadBytes(out.File("Live Set-01.mp3")), expected);
    EXPECT_EQ(ReadBytes(out.File("Live Set-02.mp3")), Slice(s, s.frames.FrameOffsets[4], s.frames.FrameOffsets[8]));
    EXPECT_EQ(ReadBytes(out.File("Live Set-03.mp3")), Slice(s, s.frames.FrameOffsets[8], FrameEnd(s, 11, Lengths)));

    s.settings.SaveTags = false;
    ASSERT_EQ(WriteParts(s).Error, "");
    EXPECT_EQ(ReadBytes(out.File("Live Set-04.mp3")), Slice(s, s.frames.FrameOffsets[0], s.frames.FrameOffsets[4]));
}

TEST(WriteParts, LastPartIsCutAtTheEndOfTheData) {
    ScratchFolder out;
    Source s = SyntheticSource(Lengths, false, out.Path());
    s.frames.LastFrameLength = 100000;  // a last frame that claims more than is there
    CutAt(s, {0, 6});
    ASSERT_EQ(WriteParts(s).Error, "");
    EXPECT_EQ(ReadBytes(out.File("Live Set-02.mp3")),
              Slice(s, s.frames.FrameOffsets[6], static_cast<int32_t>(s.source.FileData.size())));
}

TEST(WriteParts, SkipsPartsWithoutIndexedFramesOrBytes) {
    ScratchFolder out;
    Source s = SyntheticSource(Lengths, true, out.Path());
    // The walk stopped after frame 8; later entries stay 0.
    s.frames.IndexedFrameCount = 9;
    for (size_t i = 9; i < s.frames.FrameOffsets.size(); ++i) s.frames.FrameOffsets[i] = 0;
    s.frames.LastFrameLength = Lengths[8];
    CutAt(s, {0, 4, 4, 10});  // part 2 is empty; part 4 starts on an unindexed frame
    const PartWriteReport report = WriteParts(s);
    ASSERT_EQ(report.Error, "");
    EXPECT_EQ(report.EmptyParts, std::vector<int>{2});
    EXPECT_EQ(report.SkippedParts, std::vector<int>{4});
    EXPECT_TRUE(report.Failed());
    EXPECT_EQ(report.Warning,
              "Part 2 is empty (its cut line and the next are both on frame 4); no file was written for it.\n"
              "Part 4 was not written: it holds no frame that could be located in the file.");
    // Each file names its part and frames; part 3 ends with the last indexed frame.
    ASSERT_EQ(report.Written.size(), 2u);
    EXPECT_EQ(report.Written[0].Part, 1);
    EXPECT_EQ(report.Written[0].FirstFrame, 0);
    EXPECT_EQ(report.Written[0].LastFrame, 3);
    EXPECT_EQ(report.Written[0].Bytes, static_cast<uint64_t>(s.frames.FrameOffsets[4] - s.frames.FrameOffsets[0]));
    EXPECT_EQ(report.Written[1].Part, 3);
    EXPECT_EQ(report.Written[1].FirstFrame, 4);
    EXPECT_EQ(report.Written[1].LastFrame, 8);
    EXPECT_EQ(s.parts.WrittenPartCount, 2);
    // Part 3 reaches unindexed frames: it ends with the last indexed frame.
    EXPECT_EQ(ReadBytes(out.File("Live Set-02.mp3")), Slice(s, s.frames.FrameOffsets[4], FrameEnd(s, 8, Lengths)));
    EXPECT_EQ(SavedFlags(s, 4), (std::vector<uint8_t>{1, 0, 1, 0}));

    // Offsets that run backwards give a reversed range: nothing is written.
    Source reversed = SyntheticSource(Lengths, false, out.Path());
    reversed.source.SourcePath = "/music/Other.mp3";
    CutAt(reversed, {0, 4});
    reversed.frames.FrameOffsets[4] = reversed.frames.FrameOffsets[0] - 1;
    const auto r = WriteParts(reversed);
    EXPECT_EQ(r.SkippedParts, std::vector<int>{1});
    EXPECT_TRUE(r.EmptyParts.empty());
    EXPECT_EQ(r.Warning, "Part 1 was not written: it holds no frame that could be located in the file.");

    // Nothing indexed at all.
    Source none = SyntheticSource(Lengths, false, out.Path());
    none.frames.IndexedFrameCount = 0;
    CutAt(none, {0});
    EXPECT_EQ(WriteParts(none).SkippedParts, std::vector<int>{1});
}

TEST(WriteParts, MissingFolderStopsAtTheFirstPart) {
    ScratchFolder out;
    Source s = SyntheticSource(Lengths, false, out.File("missing"));
    CutAt(s, {0, 4, 8});
    const PartWriteReport report = WriteParts(s);
    EXPECT_EQ(report.Error,
              "Cannot create file \"" + out.File("missing/Live Set-01.mp3") + "\". No such file or directory");
    EXPECT_TRUE(report.Written.empty());
    EXPECT_EQ(s.parts.WrittenPartCount, 0);
    for (size_t i = 1; i <= 3; ++i) EXPECT_EQ(s.parts.PartSaved[i], 0);
}

TEST(WriteParts, ReplacesAnExistingFile) {
    ScratchFolder out;
    WriteText(out.File("Live Set-01.mp3"), "an older, longer file from an earlier opening of the source");
    Source s = SyntheticSource({100, 100}, false, out.Path());
    CutAt(s, {0});
    ASSERT_EQ(WriteParts(s).Error, "");
    EXPECT_EQ(ReadBytes(out.File("Live Set-01.mp3")), Slice(s, PrefixSize, PrefixSize + 200));
    EXPECT_EQ(out.List(), std::vector<std::string>{"Live Set-01.mp3"});
}

// A part file at a part's name that the user may not write (read-only, or
// another user's) is not replaced: the run stops there as at any file that
// cannot be created, the parts before it stay written.
TEST(WriteParts, ReadOnlyPartStopsTheRun) {
    ScratchFolder out(CheckingUserTemp());
    fs::permissions(out.Path(), fs::perms::all);  // the checking user may create and rename here
    const std::string second = out.File("Live Set-02.mp3");
    WriteText(second, "old");
    fs::permissions(second, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    ASSERT_TRUE(GiveToCheckingUser(second));
    Source s = SyntheticSource(Lengths, false, out.Path());
    CutAt(s, {0, 4, 8});

    EXPECT_EXIT(
        {
            BecomeCheckingUser();
            const PartWriteReport report = WriteParts(s);
            int code = 0;
            if (report.Error != "Cannot create file \"" + second + "\". Permission denied") code = 1;
            if (report.Written.size() != 1 || s.parts.WrittenPartCount != 1) code = 2;
            if (s.parts.PartSaved[1] != 1 || s.parts.PartSaved[2] != 0 || s.parts.PartSaved[3] != 0) code = 3;
            std::_Exit(code);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(ReadText(second), "old");
    EXPECT_EQ(fs::status(second).permissions(),
              fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    EXPECT_EQ(out.List(), (std::vector<std::string>{"Live Set-01.mp3", "Live Set-02.mp3"}));
}

// A stop asked for while a part is written (here: after the first chunk of
// part 2) removes that file and starts no later part; the parts before it
// stay written and saved, and the number is free again. A stop before the
// first part writes nothing.
TEST(WriteParts, StopEndsTheRunBetweenChunks) {
    ScratchFolder out;
    std::vector<int32_t> lengths(3 * 2600, 1000);  // three parts of 2.6 MB: three chunks each
    Source s = SyntheticSource(lengths, false, out.Path());
    CutAt(s, {0, 2600, 5200});
    int asked = 0;
    PartWriteOptions options;
    // Asked once before each part and before each of its chunks and its rename.
    options.Stopped = [&] { return ++asked > 5 + 2; };
    const PartWriteReport report = WriteParts(s, options);
    EXPECT_TRUE(report.Stopped);
    EXPECT_EQ(report.Error, "Interrupted: part 2 and any later parts were not written.");
    EXPECT_EQ(Paths(report), std::vector<std::string>{out.File("Live Set-01.mp3")});
    EXPECT_EQ(out.List(), std::vector<std::string>{"Live Set-01.mp3"});
    EXPECT_EQ(s.parts.WrittenPartCount, 1);
    EXPECT_EQ(SavedFlags(s, 3), (std::vector<uint8_t>{1, 0, 0}));

    ScratchFolder none;
    Source t = SyntheticSource(Lengths, false, none.Path());
    CutAt(t, {0, 4});
    options.Stopped = [] { return true; };
    const PartWriteReport nothing = WriteParts(t, options);
    EXPECT_EQ(nothing.Error, "Interrupted: part 1 and any later parts were not written.");
    EXPECT_TRUE(nothing.Written.empty());
    EXPECT_TRUE(none.List().empty());
    EXPECT_EQ(t.parts.WrittenPartCount, 0);
}

// A part name of the longest legal length (255 bytes: 82 CJK characters and
// "ab-01.mp3") is written: the temporary name does not grow with it.
TEST(WriteParts, LongestLegalNameIsWritten) {
    ScratchFolder out;
    std::string stem;
    for (int i = 0; i < 82; ++i) stem += "\xE9\x9F\xB3";  // U+97F3, three bytes
    stem += "ab";
    Source s = SyntheticSource({100, 100, 100}, false, out.Path());
    s.source.SourcePath = "/music/" + stem + ".mp3";
    CutAt(s, {0, 2});
    const std::string name = stem + "-01.mp3";
    ASSERT_EQ(name.size(), 255u);
    const PartWriteReport report = WriteParts(s);
    ASSERT_EQ(report.Error, "");
    EXPECT_EQ(ReadBytes(out.File(name)), Slice(s, PrefixSize, PrefixSize + 200));
    EXPECT_EQ(out.List(), (std::vector<std::string>{name, stem + "-02.mp3"}));
}

// A write that fails half way (the file size limit stands in for a full disk)
// leaves no partial file: the old file of that name survives, earlier parts
// stay written and saved, and later parts are not written.
TEST(WriteParts, FailedWriteLeavesNoPartialFile) {
    ScratchFolder out;
    WriteText(out.File("Live Set-02.mp3"), "old");
    std::vector<int32_t> lengths(30, 400);  // parts of 1600, 8000 and 2400 bytes
    Source s = SyntheticSource(lengths, false, out.Path());
    CutAt(s, {0, 4, 24});
    const std::string second = out.File("Live Set-02.mp3");

    EXPECT_EXIT(
        {
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit limit{};
            getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = 3000;
            setrlimit(RLIMIT_FSIZE, &limit);
            const PartWriteReport report = WriteParts(s);
            int code = 0;
            if (report.Error.rfind("Stream write error: \"" + second + "\"", 0) != 0) code = 1;
            if (report.Written.size() != 1) code = 2;
            if (s.parts.PartSaved[1] != 1 || s.parts.PartSaved[2] != 0 || s.parts.PartSaved[3] != 0) code = 3;
            if (s.parts.WrittenPartCount != 1) code = 4;
            std::exit(code);
        },
        ::testing::ExitedWithCode(0), "");

    EXPECT_EQ(ReadBytes(out.File("Live Set-01.mp3")), Slice(s, s.frames.FrameOffsets[0], s.frames.FrameOffsets[4]));
    EXPECT_EQ(ReadText(second), "old");
    EXPECT_EQ(out.List(), (std::vector<std::string>{"Live Set-01.mp3", "Live Set-02.mp3"}));
}

// Sample-exact parts of a lame file: the header frame, the warm-up, then the
// part's bytes exactly as a plain part holds them and the ID3v1 record; the
// header frame's counts, CRC and trim describe what follows it.
TEST(WriteParts, SampleExactPartsWrapThePlainPart) {
    struct Case {
        const char* name;
        // Delay of each part; the padding is 529 but for a tagged source's last part.
        int32_t delay[3];
    } cases[] = {
        // MPEG-1 stereo: a carrier and one copy, 2 x 1152 - 529.
        {"vbr.mp3", {576, 1775, 1775}},
        // MPEG-2 mono: a carrier and two copies, and a silent frame more to
        // bring frame 20 (0 mod 4) into phase; frame 41 (1 mod 4) cannot be.
        {"mono22_deep.mp3", {576, 4 * 576 - 529, 3 * 576 - 529}},
        // No encoder delay stated: one silent frame starts the first part.
        {"cbr_noinfo.mp3", {1152 - 529, 1775, 1775}},
    };
    for (const auto& c : cases) {
        const char* name = c.name;
        SCOPED_TRACE(name);
        ScratchFolder plainOut, exactOut;
        Source s = Walked(name);
        s.source.SourcePath = "/music/Live Set.mp3";
        CutAt(s, {0, 20, 41});
        s.parts.PartTags[2] = Id3v1Record{'T', 'A', 'G', 'x'};
        s.settings.SaveTags = true;
        s.settings.OutputFolder = plainOut.Path();
        ASSERT_EQ(WriteParts(s).Error, "");
        s.settings.OutputFolder = exactOut.Path();
        s.settings.GaplessParts = true;
        s.parts.WrittenPartCount = 0;
        const PartWriteReport report = WriteParts(s);
        ASSERT_EQ(report.Error, "");
        EXPECT_EQ(report.Warning, "");
        ASSERT_EQ(report.Written.size(), 3u);

        const auto sourceTag = ReadSourceEncoderTag(s.source.FileData, s.stream.FrameSearchStart);
        const bool tagged = std::string(name) != "cbr_noinfo.mp3";
        ASSERT_EQ(sourceTag.has_value(), tagged);
        for (int p = 1; p <= 3; ++p) {
            SCOPED_TRACE(p);
            const std::vector<uint8_t> plain = ReadBytes(plainOut.File("Live Set-0" + std::to_string(p) + ".mp3"));
            const std::vector<uint8_t> exact = ReadBytes(report.Written[static_cast<size_t>(p - 1)].Path);
            ASSERT_GT(exact.size(), plain.size());
            EXPECT_TRUE(std::equal(plain.begin(), plain.end(), exact.end() - static_cast<std::ptrdiff_t>(plain.size())));

            const auto header = ReadLayer3Reach(exact, 0, 0);
            ASSERT_TRUE(header);
            const auto h = static_cast<size_t>(header->FrameLength);
            const auto tag = ReadSourceEncoderTag(exact, 0);
            ASSERT_TRUE(tag);
            const bool mono = s.stream.Channels == 1;
            const bool mpeg1 = s.stream.Decoder.MpegVersion == MpegVersionId::Mpeg1;
            const size_t x = 4 + (mpeg1 ? (mono ? 17 : 32) : (mono ? 9 : 17));
            auto u32 = [&](size_t at) {
                return (uint32_t{exact[at]} << 24) | (uint32_t{exact[at + 1]} << 16) | (uint32_t{exact[at + 2]} << 8) |
                       exact[at + 3];
            };
            const size_t audioEnd = exact.size() - (p == 2 ? 128 : 0);
            EXPECT_EQ(u32(x + 12), audioEnd) << "bytes";
            EXPECT_EQ((exact[x + 152] << 8 | exact[x + 153]), Crc16Arc(exact.data() + h, audioEnd - h)) << "music CRC";

            // Frames after the header: the warm-up's and the part's own.
            const int32_t first = s.parts.First(p);
            const int32_t end = p == 3 ? static_cast<int32_t>(s.stream.FrameCount) : s.parts.First(p + 1);
            const auto spf = static_cast<uint32_t>(s.stream.SamplesPerFrame);
            const uint32_t warmUp = static_cast<uint32_t>(c.delay[p - 1] + 529) / spf;
            const uint32_t skipped = p == 1 && tagged ? 0 : warmUp;
            EXPECT_EQ(u32(x + 8), skipped + static_cast<uint32_t>(end - first)) << "frames";
            EXPECT_EQ(tag->Delay, c.delay[p - 1]);
            EXPECT_EQ(tag->Padding, p == 3 && tagged ? sourceTag->Padding : 529);
        }
    }
}

// The trim a part's header states follows the decoders' rules for the
// source's tag: ffmpeg's strings as lame's, a delay of 0 as stated, and the
// source's padding only where the tag counts the frames the file holds.
// Every header carries lame's string, the only one GStreamer trims by.
TEST(WriteParts, SampleExactTrimFollowsTheSourcesTagAsDecodersRead) {
    struct Case {
        const char* name;
        int32_t firstDelay;
        int32_t lastPadding;
    } cases[] = {
        {"cbr_info.mp3", 576, 1080},
        {"ffmpeg_cbr.mp3", 576, 1080},
        {"lavc_delay0.mp3", 0, 1080},
        // The Info frame counts 78 frames, 75 are left: decoders drop nothing.
        {"truncated_info.mp3", 576, 529},
        // No tag: untrimmed, one silent frame skipped at the start.
        {"cbr_noinfo.mp3", 1152 - 529, 529},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder out;
        Source s = Walked(c.name);
        s.settings.OutputFolder = out.Path();
        s.settings.GaplessParts = true;
        CutAt(s, {0, 30, 60});
        const PartWriteReport report = WriteParts(s);
        ASSERT_EQ(report.Error, "");
        EXPECT_EQ(report.Warning, "");
        ASSERT_EQ(report.Written.size(), 3u);
        for (size_t k = 0; k < 3; ++k) {
            SCOPED_TRACE(k);
            const std::vector<uint8_t> exact = ReadBytes(report.Written[k].Path);
            const auto tag = ReadSourceEncoderTag(exact, 0);
            ASSERT_TRUE(tag);
            EXPECT_EQ(std::string(tag->Encoder.begin(), tag->Encoder.begin() + 4), "LAME");
            if (k == 0) {
                EXPECT_EQ(tag->Delay, c.firstDelay);
            }
            EXPECT_EQ(tag->Padding, k == 2 ? c.lastPadding : 529);
        }
    }
}

// The header frame and the silent frames before the source's frames carry
// the version, layer, protection, sample rate and channel mode of the first
// source frame after them, and a valid CRC where it is protected: players
// drop a first frame unlike the next ones. (vbri_crc.mp3 starts with a
// stereo VBRI frame without CRC before joint-stereo frames with CRC.)
TEST(WriteParts, SampleExactFramesLookLikeTheFrameAfterThem) {
    for (const char* name : {"crc.mp3", "vbri_crc.mp3"}) {
        SCOPED_TRACE(name);
        ScratchFolder plainOut, exactOut;
        Source s = Walked(name);
        CutAt(s, {0, 1, 2, 20, 41});
        s.settings.OutputFolder = plainOut.Path();
        ASSERT_EQ(WriteParts(s).Error, "");
        s.settings.OutputFolder = exactOut.Path();
        s.settings.GaplessParts = true;
        s.parts.WrittenPartCount = 0;
        const PartWriteReport report = WriteParts(s);
        ASSERT_EQ(report.Error, "");
        ASSERT_EQ(report.Written.size(), 5u);
        for (int p = 2; p <= 5; ++p) {
            SCOPED_TRACE(p);
            const std::string stem = std::string(name).substr(0, std::string(name).size() - 4);
            const std::vector<uint8_t> plain = ReadBytes(plainOut.File(stem + "-0" + std::to_string(p) + ".mp3"));
            const std::vector<uint8_t> exact = ReadBytes(report.Written[static_cast<size_t>(p - 1)].Path);
            ASSERT_GT(exact.size(), plain.size());
            // The prefix's frames, header frame first, then the part's first.
            const size_t partAt = exact.size() - plain.size();
            std::vector<size_t> frames;
            for (size_t at = 0; at < partAt;) {
                frames.push_back(at);
                const auto h = ParseMpegHeaderAt(exact, static_cast<int64_t>(at));
                ASSERT_TRUE(h) << at;
                at += static_cast<size_t>(h->FrameLength);
                ASSERT_LE(at, partAt);
            }
            // The first source frame in the file is the copy of the frame
            // before the part's first (MPEG-1 copies one), the prefix's last.
            ASSERT_GE(frames.size(), 2u);
            const uint8_t* f = &exact[frames.back()];
            EXPECT_EQ(std::vector<uint8_t>(f, f + 4), Slice(s, s.frames.FrameOffsets[static_cast<size_t>(s.parts.First(p) - 1)],
                                                            s.frames.FrameOffsets[static_cast<size_t>(s.parts.First(p) - 1)] + 4));
            for (size_t at : frames) {
                SCOPED_TRACE(at);
                const uint8_t* h = &exact[at];
                EXPECT_EQ(h[1], f[1]) << "version, layer, protection";
                EXPECT_EQ(h[2] & 0x0C, f[2] & 0x0C) << "sample rate";
                EXPECT_EQ(h[3] & 0xCF, f[3] & 0xCF) << "channel mode and flags";
                if ((h[1] & 1) == 0) {
                    const auto crc = static_cast<uint16_t>((h[4] << 8) | h[5]);
                    EXPECT_EQ(crc, Crc16Mpeg(h + 6, 32, Crc16Mpeg(h + 2, 2))) << "CRC";
                }
            }
        }
    }
}

// A part that would hold one frame after its header frame (or no sample
// once its delay and padding are skipped) is written plain, and the report
// names it; the parts after it are sample-exact.
TEST(WriteParts, OneFramePartsAreWrittenPlainAndNamed) {
    for (const char* name : {"cbr_info.mp3", "mpeg2_22k.mp3"}) {
        SCOPED_TRACE(name);
        ScratchFolder plainOut, exactOut;
        Source s = Walked(name);
        s.source.SourcePath = "/music/Live Set.mp3";
        CutAt(s, {0, 1, 5});
        s.settings.OutputFolder = plainOut.Path();
        ASSERT_EQ(WriteParts(s).Error, "");
        s.settings.OutputFolder = exactOut.Path();
        s.settings.GaplessParts = true;
        s.parts.WrittenPartCount = 0;
        const PartWriteReport report = WriteParts(s);
        ASSERT_EQ(report.Error, "");
        EXPECT_EQ(report.TooShortParts, std::vector<int>{1});
        EXPECT_TRUE(report.PlainParts.empty());
        EXPECT_EQ(report.Warning,
                  "Part 1 was written as a plain run of frames: a sample-exact part needs more than one frame and "
                  "more samples than its delay and padding skip.");
        EXPECT_EQ(ReadBytes(exactOut.File("Live Set-01.mp3")), ReadBytes(plainOut.File("Live Set-01.mp3")));
        EXPECT_TRUE(ReadSourceEncoderTag(ReadBytes(exactOut.File("Live Set-02.mp3")), 0));
        EXPECT_TRUE(ReadSourceEncoderTag(ReadBytes(exactOut.File("Live Set-03.mp3")), 0));
    }
}

// Cut lines at times (with sample offsets) start a sample-exact part at its
// time's sample: the frame that holds it is the last of the part before and
// the first of the part after, the delay skips its samples before the time,
// the padding drops those after. Plain parts stay at the lines' frames.
TEST(WriteParts, SampleExactPartsCutAtTimesShareTheFrameOfTheirCut) {
    ScratchFolder plainOut, unmovedOut, exactOut;
    Source s = Walked("vbr.mp3");
    // Line 2 lies 300 samples into frame 20, line 3 200 samples before frame
    // 41's start: 952 samples into frame 40.
    CutAt(s, {0, 20, 41});
    s.settings.OutputFolder = unmovedOut.Path();
    ASSERT_EQ(WriteParts(s).Error, "");
    s.parts.CutOffsets[2] = 300;
    s.parts.CutOffsets[3] = -200;
    s.parts.WrittenPartCount = 0;
    s.settings.OutputFolder = plainOut.Path();
    ASSERT_EQ(WriteParts(s).Error, "");
    EXPECT_EQ(plainOut.List(), unmovedOut.List());
    for (const std::string& name : plainOut.List()) {
        EXPECT_EQ(ReadBytes(plainOut.File(name)), ReadBytes(unmovedOut.File(name))) << name;
    }

    s.parts.WrittenPartCount = 0;
    s.settings.OutputFolder = exactOut.Path();
    s.settings.GaplessParts = true;
    const PartWriteReport report = WriteParts(s);
    ASSERT_EQ(report.Error, "");
    EXPECT_EQ(report.Warning, "");
    ASSERT_EQ(report.Written.size(), 3u);
    const auto sourceTag = ReadSourceEncoderTag(s.source.FileData, s.stream.FrameSearchStart);
    ASSERT_TRUE(sourceTag);
    const auto last = static_cast<int32_t>(s.stream.FrameCount) - 1;
    const struct {
        int32_t first, last;  // source frames in the file
        int32_t warmUp, delay, padding;
    } want[] = {
        {0, 20, 0, sourceTag->Delay, 529 + 1152 - 300},
        {20, 40, 2, 2 * 1152 + 300 - 529, 529 + 200},
        {40, last, 2, 2 * 1152 + 952 - 529, sourceTag->Padding},
    };
    const int32_t lead = sourceTag->Delay + 529;
    const int32_t starts[] = {0, 20 * 1152 + 300 - lead, 40 * 1152 + 952 - lead,
                              static_cast<int32_t>(s.stream.FrameCount) * 1152 - lead - (sourceTag->Padding - 529)};
    for (size_t k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        const WrittenPart& w = report.Written[k];
        EXPECT_EQ(w.FirstFrame, want[k].first);
        EXPECT_EQ(w.LastFrame, want[k].last);
        const std::vector<uint8_t> exact = ReadBytes(w.Path);
        const auto offset = [&](int32_t f) { return f > last ? static_cast<int32_t>(s.source.DataSize())
                                                             : s.frames.FrameOffsets[static_cast<size_t>(f)]; };
        const std::vector<uint8_t> own = Slice(s, offset(want[k].first), offset(want[k].last + 1));
        ASSERT_GT(exact.size(), own.size());
        EXPECT_TRUE(std::equal(own.begin(), own.end(), exact.end() - static_cast<std::ptrdiff_t>(own.size())));
        const auto tag = ReadSourceEncoderTag(exact, 0);
        ASSERT_TRUE(tag);
        EXPECT_EQ(tag->Delay, want[k].delay);
        EXPECT_EQ(tag->Padding, want[k].padding);
        const auto frames = static_cast<int32_t>(tag->Frames);
        EXPECT_EQ(frames, want[k].warmUp + want[k].last - want[k].first + 1);
        // The samples decoders give: exactly from this cut's sample to the next's.
        EXPECT_EQ(frames * 1152 - (tag->Delay + 529) - std::max(tag->Padding - 529, 0), starts[k + 1] - starts[k]);
    }
}

TEST(WriteParts, SampleExactPartsFailLikePlainOnes) {
    ScratchFolder out;
    Source s = Walked("vbr.mp3");
    s.settings.OutputFolder = out.File("missing");
    s.settings.GaplessParts = true;
    CutAt(s, {0, 40});
    const PartWriteReport report = WriteParts(s);
    EXPECT_EQ(report.Error.rfind("Cannot create file \"" + out.File("missing/vbr-01.mp3") + "\". ", 0), 0u)
        << report.Error;
    EXPECT_EQ(s.parts.WrittenPartCount, 0);
    EXPECT_EQ(s.parts.PartSaved[1], 0);
    EXPECT_TRUE(out.List().empty());

    // A stream the header frame cannot describe (these frames are free
    // format of unknown length) is written plain, and said so.
    Source unreadable = SyntheticSource(Lengths, false, out.Path());
    unreadable.settings.GaplessParts = true;
    CutAt(unreadable, {0, 4});
    const PartWriteReport plain = WriteParts(unreadable);
    EXPECT_EQ(plain.Error, "");
    EXPECT_EQ(plain.Warning,
              "Parts 1 and 2 were written as plain runs of frames: the stream cannot carry the header of a "
              "sample-exact part.");
    EXPECT_EQ(ReadBytes(out.File("Live Set-01.mp3")),
              Slice(unreadable, unreadable.frames.FrameOffsets[0], unreadable.frames.FrameOffsets[4]));
}

}  // namespace
}  // namespace sarvello
