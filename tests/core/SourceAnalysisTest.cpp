/*
 * Checks the stage that turns an MPEG audio file into analysis data. LoadSourceFile reads the
 * whole file into a SourceFile and notes its ID3v2 and ID3v1 tags. FindFirstFrame starts after the
 * ID3v2 tag, picks the first header with a plausible successor and fills the decoder state of a
 * StreamInfo. ComputeTotals derives frame length and count from DecodedLength, and
 * AllocateFrameTables sizes the tables that WalkFrames fills with frame offsets, in the order
 * Walked shows. Streams come from StreamBytes builders or from fixture files in the
 * SARVELLO_TEST_DATA folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "StreamBytes.h"
#include "core/mpeg/FrameHeader.h"
#include "core/mpeg/FrameViewerData.h"
#include "core/mpeg/SourceAnalysis.h"

using namespace sarvello;
using sarvello::test::FileParts;
using sarvello::test::SourceWith;
using sarvello::test::StreamBytes;
namespace fs = std::filesystem;

namespace {

// A scratch folder per test, named after the running suite and test, so cases never see each
// other's files.
class TempDir {
public:
    TempDir() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        path_ = fs::path(::testing::TempDir()) / (std::string("sarvello_") + info->test_suite_name() + "_" + info->name());
        // Anything left by an earlier run of the same test is removed before the folder is made.
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ec;
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        fs::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) const {
        const fs::path p = path_ / name;
        // The temporary stream is destroyed, and so flushed and closed, at the end of this
        // statement, so the returned file already holds every byte.
        std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                 static_cast<std::streamsize>(bytes.size()));
        return p.string();
    }
    fs::path Path() const { return path_; }

private:
    fs::path path_;
};

// SARVELLO_TEST_DATA is a preprocessor string naming the fixture folder.
std::string FixturePath(const std::string& name) { return std::string(SARVELLO_TEST_DATA) + "/" + name; }

// LoadSourceFile takes its path from the SourceFile, so SourcePath is set first; no progress
// callback is passed.
SourceFile Loaded(const std::string& path) {
    SourceFile s;
    s.SourcePath = path;
    LoadSourceFile(s);
    return s;
}

// An information frame: header, zero side information, then the tag at the
// given position.
StreamBytes& InfoFrame(StreamBytes& b, std::array<uint8_t, 4> header, size_t tagAt, const char* tag, int length = 417) {
    // start is where this frame begins, so tagAt counts from the frame's first header byte.
    const size_t start = b.bytes.size();
    b.Frame({header[0], header[1], header[2], header[3]}, length, 0x00);
    // The frame body was filled with zeros, so these four bytes are the only non-zero bytes after
    // the header.
    for (size_t i = 0; i < 4; ++i) b.bytes[start + tagAt + i] = static_cast<uint8_t>(tag[i]);
    return b;
}

}  // namespace

// ---- LoadSourceFile ----------------------------------------------------

TEST(LoadSourceFile, Id3v2SizeFromTheSyncsafeField) {
    TempDir dir;
    struct Case {
        std::array<uint8_t, 4> size;
        uint8_t flags;
        bool tag;
        int32_t expected;
    };
    // The size field is syncsafe, seven bits per byte, and the ten-byte header is added: 0x02 x
    // 128 + 0x01 = 257, plus 10 gives 267; 0x01 in the second byte is 1 << 14 = 16384, plus 10
    // gives 16394. Flag 0x10 adds a ten-byte footer, so 267 becomes 277. A size byte with its top
    // bit set yields no tag and a size of 0.
    const Case cases[] = {
        {{0x00, 0x00, 0x02, 0x01}, 0x00, true, 267},
        {{0x00, 0x01, 0x00, 0x00}, 0x00, true, 16394},
        {{0x00, 0x03, 0x00, 0x00}, 0x00, true, 49162},
        {{0x00, 0x07, 0x00, 0x00}, 0x00, true, 114698},
        {{0x00, 0x00, 0x02, 0x01}, 0x10, true, 277},  // a footer follows the tag
        // A size byte with its top bit set: no tag, as the decoder reads it.
        {{0x00, 0x00, 0x02, 0x81}, 0x00, false, 0},
    };
    for (const Case& c : cases) {
        // A tag header: "ID3", version 4, revision 0, the flags, then the four size bytes; padding
        // to 300 bytes keeps the file longer than the header.
        std::vector<uint8_t> bytes = {'I', 'D', '3', 4, 0, c.flags, c.size[0], c.size[1], c.size[2], c.size[3]};
        bytes.resize(300, 0x20);
        const SourceFile s = Loaded(dir.Write("tag.mp3", bytes));
        EXPECT_EQ(s.HasId3v2, c.tag) << c.expected;
        EXPECT_EQ(s.Id3v2Size, c.expected);
    }
    // "ID3" with the size field cut off is no tag either.
    const SourceFile cut = Loaded(dir.Write("cut.mp3", {'I', 'D', '3', 3, 0, 0, 0, 0x01}));
    // The eight bytes end before the size field is complete, so no tag is reported.
    EXPECT_FALSE(cut.HasId3v2);
}

TEST(LoadSourceFile, BytesSizeAndId3v1) {
    TempDir dir;
    std::vector<uint8_t> bytes(5000, 0x42);
    // The last 128 bytes begin with "TAG", which marks an ID3v1 record.
    std::copy_n("TAGTitle", 8, bytes.end() - 128);
    SourceFile s;
    s.SourcePath = dir.Write("v1.mp3", bytes);
    double lastReport = 0.0;
    LoadSourceFile(s, [&](double p) { lastReport = p; });
    EXPECT_EQ(s.FileData, bytes);
    EXPECT_EQ(s.FileSize, 5000u);
    // The final progress report must be exactly 100 once the whole file is in memory.
    EXPECT_EQ(lastReport, 100.0);  // every byte was read
    EXPECT_FALSE(s.HasId3v2);
    EXPECT_TRUE(s.HasId3v1);
    // SourceTag holds those last 128 bytes unchanged.
    EXPECT_TRUE(std::equal(s.SourceTag.begin(), s.SourceTag.end(), bytes.end() - 128));

    // Shorter than a tag record: no ID3v1 tag, even when it starts with "TAG".
    s = Loaded(dir.Write("short.mp3", {'T', 'A', 'G', 1, 2, 3}));
    EXPECT_FALSE(s.HasId3v1);
    // A file too short for a record leaves SourceTag at its empty value.
    EXPECT_EQ(s.SourceTag, Id3v1Record{});
    // An empty file loads without error and reports no tags.
    s = Loaded(dir.Write("empty.mp3", {}));
    EXPECT_EQ(s.FileSize, 0u);
    EXPECT_TRUE(s.FileData.empty());
    EXPECT_FALSE(s.HasId3v1 || s.HasId3v2);
}

TEST(LoadSourceFile, ReportsProgressUpTo100AndEndsAtZero) {
    TempDir dir;
    // 2.5 MiB is large enough for at least two reports, as the assertion below requires.
    const std::vector<uint8_t> bytes((5u << 20) / 2, 0x55);  // 2.5 MiB
    SourceFile s;
    s.SourcePath = dir.Write("big.mp3", bytes);
    std::vector<double> seen;
    LoadSourceFile(s, [&](double p) { seen.push_back(p); });
    ASSERT_GE(seen.size(), 2u);
    // Reports never go down, the first is already above zero, and the last is 100.
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_GT(seen.front(), 0.0);
    EXPECT_DOUBLE_EQ(seen.back(), 100.0);
    EXPECT_EQ(s.FileData.size(), bytes.size());
}

TEST(LoadSourceFile, FailuresKeepThePreviousFile) {
    TempDir dir;
    const std::string missing = (dir.Path() / "missing.mp3").string();
    const std::string folder = dir.Path().string();
    // Sparse files: the size is checked before anything is allocated or read.
    const std::string huge = (dir.Path() / "huge.mp3").string();
    // A file of exactly 2 GiB is refused as well as one of 4 GiB.
    const std::string over2g = (dir.Path() / "over2g.mp3").string();
    std::ofstream(huge).close();
    // resize_file gives the files their size without writing data, so the load must refuse them
    // from the size alone.
    fs::resize_file(huge, 4ull << 30);
    std::ofstream(over2g).close();
    fs::resize_file(over2g, (2ull << 30));

    struct Case {
        std::string path;
        std::string message;
    };
    // Only a message prefix is compared, and the folder case fixes nothing after the quoted path.
    const Case cases[] = {
        {missing, "Cannot open file \"" + missing + "\". No such file or directory"},
        {folder, "Cannot open file \"" + folder + "\". "},
        {huge, "Cannot open file \"" + huge + "\". The file is too large"},
        {over2g, "Cannot open file \"" + over2g + "\". The file is too large"},
    };
    for (const Case& c : cases) {
        SourceFile s;
        // Data from an earlier load; a failed load must leave it as it is.
        s.FileData = {1, 2, 3};
        s.FileSize = 3;
        s.SourcePath = c.path;
        int reports = 0;
        try {
            LoadSourceFile(s, [&](double) { ++reports; });
            ADD_FAILURE() << "no error for " << c.path;
        } catch (const SarvelloError& e) {
            // substr compares only the start of the message with the expected text.
            EXPECT_EQ(std::string(e.what()).substr(0, c.message.size()), c.message);
        }
        EXPECT_EQ(s.FileData, (std::vector<uint8_t>{1, 2, 3})) << c.path;
        EXPECT_EQ(s.FileSize, 3u);
        EXPECT_EQ(reports, 0) << c.path;  // nothing was read, so no progress was shown
    }
}

// ---- ScanForHeader -----------------------------------------------------

TEST(ScanForHeader, StopsAtTheFirstHeaderOrAtItsLimits) {
    StreamBytes b;
    // The frame occupies bytes 100 to 516 and zeros fill the data to 60516.
    b.Fill(100, 0).Mpeg1Frames(1).Fill(60000, 0);
    // A header written at 55000 lies past the point where the scan stops, so it is never found.
    b.bytes[55000] = 0xFF;  // a header beyond the scan limit
    b.bytes[55001] = 0xFB;
    b.bytes[55002] = 0x90;
    b.bytes[55003] = 0x64;
    const SourceFile s = SourceWith(b.bytes);
    struct Case {
        int32_t from, result;
    };
    // From 0 or 100 the frame at 100 is found; from 101 no header remains below 50000 and the scan
    // returns that limit; a start at or past the limit comes back unchanged.
    const Case cases[] = {
        {0, 100},        {100, 100},      {101, 50000},  // nothing more below the limit
        {50000, 50000},  {54000, 54000},  // at or past the limit: returned at once
    };
    for (const Case& c : cases) EXPECT_EQ(ScanForHeader(s, c.from), c.result) << c.from;

    const SourceFile small = SourceWith({0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFB, 0x90, 0x64});
    // The source is 12 bytes, so 8 is the last start where four header bytes fit, and the header
    // lies exactly there.
    EXPECT_EQ(ScanForHeader(small, 0), 8);  // FileSize - 4 is where the scan gives up
    // 10 is past FileSize - 4 and is returned as given.
    EXPECT_EQ(ScanForHeader(small, 10), 10);
    // An empty source returns the start, 0.
    EXPECT_EQ(ScanForHeader(SourceWith({}), 0), 0);
}

// ---- FindFirstFrame ----------------------------------------------------

TEST(FindFirstFrame, FirstCandidateWithAPlausibleSuccessor) {
    struct Case {
        const char* what;
        StreamBytes bytes;
        int32_t id3v2Size;  // 0: no tag
        int32_t first;
    };
    std::vector<Case> cases;
    cases.push_back({"frames from 0", StreamBytes().Mpeg1Frames(3), 0, 0});
    // "ID3" plus 264 zeros is 267 bytes, so the frames start at 267, which is also where the
    // search begins.
    cases.push_back({"after an ID3v2 tag", StreamBytes().Raw("ID3").Fill(264, 0).Mpeg1Frames(3), 267, 267});
    {
        // A false sync whose successor, one computed length on, is no header.
        StreamBytes b;
        // The 20-byte false frame runs from 4 to 24 and 500 filler bytes follow, so the real
        // frames start at 524; the false header's computed length lands in filler, not on a
        // header, so it is rejected.
        b.Raw("junk").Frame({0xFF, 0xFB, 0x90, 0x64}, 20).Fill(500, 0x20).Mpeg1Frames(3);
        cases.push_back({"false sync in junk", b, 0, 524});
    }
    {
        // A sync inside the ID3v2 tag is skipped: the search starts at its end.
        StreamBytes b;
        // The tag header is 10 bytes, a full frame follows from 10 to 427, then 100 zeros, so a
        // tag size of 527 is where the real frames begin and the earlier frame is never
        // considered.
        b.Raw("ID3").Fill(7, 0).Mpeg1Frames(1).Fill(100, 0).Mpeg1Frames(3);
        cases.push_back({"sync inside the tag", b, 527, 527});
    }
    {
        // Beyond the scan limit each offset is a candidate; a plausible one with a
        // plausible successor is taken.
        StreamBytes b;
        // 3 + 114695 = 114698 bytes of tag, so the frames start past the point where ScanForHeader
        // gives up.
        b.Raw("ID3").Fill(114695, 0).Mpeg1Frames(3);
        cases.push_back({"tag larger than the scan", b, 114698, 114698});
        StreamBytes gap;
        gap.Raw("ID3").Fill(114695, 0).Fill(33, 0x20).Mpeg1Frames(3);
        // 33 filler bytes after the tag push the frames to 114698 + 33 = 114731.
        cases.push_back({"gap after a large tag", gap, 114698, 114731});
    }
    for (Case& c : cases) {
        SourceFile source = SourceWith(c.bytes.bytes);
        source.HasId3v2 = c.id3v2Size > 0;
        source.Id3v2Size = c.id3v2Size;
        StreamInfo s;
        FindFirstFrame(source, s);
        EXPECT_EQ(s.FirstFrameOffset, c.first) << c.what;
        // FrameSearchStart is the ID3v2 size, or 0 without a tag, whatever the first frame's
        // offset.
        EXPECT_EQ(s.FrameSearchStart, c.id3v2Size) << c.what;
        EXPECT_EQ(s.Decoder.FrameLength, 417) << c.what;
        EXPECT_EQ(s.Decoder.ChannelModeText, "joint stereo") << c.what;
    }
}

TEST(FindFirstFrame, SkipsAnInformationFrame) {
    struct Case {
        const char* what;
        std::array<uint8_t, 4> header;
        int length;  // of every frame of the stream
        size_t tagAt;
        const char* tag;
        bool skipped;
    };
    // tagAt counts from the frame start and is where the side information of each layout ends; the
    // same tag at 21 in an MPEG-1 stereo frame is at the wrong place and not taken. Only Info and
    // Xing in Layer III frames are skipped; a VBRI frame counts as audio.
    const Case cases[] = {
        {"Info, MPEG-1 stereo", {0xFF, 0xFB, 0x90, 0x64}, 417, 36, "Info", true},
        {"Xing, MPEG-1 stereo", {0xFF, 0xFB, 0x90, 0x64}, 417, 36, "Xing", true},
        {"Xing, MPEG-1 mono", {0xFF, 0xFB, 0x90, 0xC4}, 417, 21, "Xing", true},
        {"Xing, MPEG-2 stereo", {0xFF, 0xF3, 0x90, 0x64}, 261, 21, "Xing", true},
        {"Xing, MPEG-2 mono", {0xFF, 0xF3, 0x90, 0xC4}, 261, 13, "Xing", true},
        {"Xing, MPEG-2.5 mono", {0xFF, 0xE3, 0x18, 0xC4}, 72, 13, "Xing", true},
        {"Info with CRC: still where the side information of a frame without CRC ends",
         {0xFF, 0xFA, 0x90, 0x64}, 417, 36, "Info", true},
        {"Info at the wrong place", {0xFF, 0xFB, 0x90, 0x64}, 417, 21, "Info", false},
        {"Info in a Layer II frame", {0xFF, 0xFD, 0x80, 0x00}, 417, 36, "Info", false},
        {"VBRI: the decoder outputs that frame", {0xFF, 0xFB, 0x90, 0x64}, 417, 36, "VBRI", false},
    };
    for (const Case& c : cases) {
        StreamBytes b;
        InfoFrame(b, c.header, c.tagAt, c.tag, c.length);
        // Three ordinary frames follow, so the first audio frame has a successor.
        for (int i = 0; i < 3; ++i) b.Frame({c.header[0], c.header[1], c.header[2], c.header[3]}, c.length);
        StreamInfo s;
        FindFirstFrame(SourceWith(b.bytes), s);
        // A skipped information frame makes the second frame, one frame length in, the first audio
        // frame.
        EXPECT_EQ(s.FirstFrameOffset, c.skipped ? c.length : 0) << c.what;
        EXPECT_EQ(s.Decoder.FrameLength, c.length) << c.what;
    }
}

TEST(FindFirstFrame, DecoderStateDescribesTheFirstAudioFrame) {
    // A VBR stream: the information frame at 128 kbit/s, the first audio frame at 32.
    StreamBytes b;
    InfoFrame(b, {0xFF, 0xFB, 0x90, 0x64}, 36, "Xing");
    // The information frame is 417 bytes, so the 104-byte audio frame starts at 417, and its
    // values, not those of the information frame, fill the decoder state.
    b.Frame({0xFF, 0xFB, 0x10, 0x64}, 104).Mpeg1Frames(2);
    StreamInfo s;
    FindFirstFrame(SourceWith(b.bytes), s);
    EXPECT_EQ(s.FirstFrameOffset, 417);
    EXPECT_EQ(s.Decoder.DisplayBitrate, 32);
    EXPECT_EQ(s.Decoder.FrameLength, 104);
}

TEST(FindFirstFrame, FreeFormatLengthIsMeasured) {
    // Free format at 44100 Hz: frames of 500 bytes, some with a padding byte.
    StreamBytes b;
    for (int i = 0; i < 6; ++i) {
        // Frames 2 and 5 carry the padding flag and one extra byte.
        const bool pad = i % 3 == 2;
        b.Frame({0xFF, 0xFB, static_cast<uint8_t>(pad ? 0x02 : 0x00), 0x64}, pad ? 501 : 500);
    }
    FileParts f;
    f.Source = SourceWith(b.bytes);
    StreamInfo& s = f.Stream;
    s.Decoder.Bitrate = 320;  // left over from an earlier file
    FindFirstFrame(f.Source, s);
    EXPECT_EQ(s.FirstFrameOffset, 0);
    EXPECT_EQ(s.Decoder.FreeFormatLength, 500);
    EXPECT_EQ(s.Decoder.FrameLength, 500);
    EXPECT_EQ(s.Decoder.DisplayBitrate, 153);  // 500 x 44100 / 144000, rounded

    // The walk steps by the measured length plus each frame's padding.
    s.FrameCount = 6;
    AllocateFrameTables(s.FrameCount, f.Frames, f.Peaks);
    WalkFrames(f.Source, s, f.Frames);
    // Each step adds 500 plus the frame's padding: 0, 500, 1000, then 1000 + 501 = 1501, 2001, and
    // 2001 + 500 = 2501.
    EXPECT_EQ(f.Frames.FrameOffsets, (std::vector<int32_t>{0, 500, 1000, 1501, 2001, 2501}));
    EXPECT_EQ(f.Frames.IndexedFrameCount, 6);
    EXPECT_EQ(f.Frames.LastFrameLength, 501);  // the last frame has its padding slot
}

TEST(FindFirstFrame, NoFirstFrameLeavesTheStateAsItWas) {
    std::vector<std::pair<const char*, std::vector<uint8_t>>> cases;
    StreamBytes emphasis;
    // Every header carries an emphasis value, which the first-frame check refuses.
    for (int i = 0; i < 5; ++i) emphasis.Frame({0xFF, 0xFB, 0x90, 0x65}, 417);
    cases.emplace_back("every header has emphasis", emphasis.bytes);
    cases.emplace_back("empty", std::vector<uint8_t>{});
    cases.emplace_back("three bytes", std::vector<uint8_t>{0xFF, 0xFB, 0x90});
    cases.emplace_back("one frame, no successor", StreamBytes().Mpeg1Frames(1).bytes);
    cases.emplace_back("text", StreamBytes().Raw(std::string(3000, 'x')).bytes);
    // The size bytes 0x7F 0x7F after three zeros give 0x7F x 128 + 0x7F, plus the 10-byte header
    // 16393, far past the end of this short file.
    cases.emplace_back("ID3v2 tag longer than the file", StreamBytes().Raw("ID3").Fill(3, 0).Raw("\x7f\x7f").Mpeg1Frames(3).bytes);
    StreamBytes beyond;
    beyond.Fill(60000, 0x20);
    cases.emplace_back("past the scan limit, nothing", beyond.bytes);

    for (auto& [what, bytes] : cases) {
        SourceFile source = SourceWith(bytes);
        // Only the tag case starts with 'I'; its size is computed from the same syncsafe bytes
        // written into it.
        if (bytes.size() >= 3 && bytes[0] == 'I') {
            source.HasId3v2 = true;
            source.Id3v2Size = 10 + (0x7F << 7) + 0x7F;
        }
        StreamInfo s;
        // What the previous file left.
        s.FirstFrameOffset = 1234;
        s.FrameSearchStart = 99;
        s.Channels = 1;
        s.Decoder.MpegVersion = MpegVersionId::Mpeg2;
        s.Decoder.ChannelModeText = "mono";
        s.Decoder.FrameLength = 208;
        s.Decoder.Bitrate = 64;
        // A copy of the decoder state before the call; each field checked below must match it.
        const FrameDecoderState before = s.Decoder;
        try {
            FindFirstFrame(source, s);
            ADD_FAILURE() << what << ": a first frame at " << s.FirstFrameOffset;
        } catch (const SarvelloError& e) {
            EXPECT_NE(std::string(e.what()).find("No MPEG audio frame"), std::string::npos) << what;
        }
        // On failure nothing is written: every value the previous file left survives, so callers
        // never see a half-updated state.
        EXPECT_EQ(s.FirstFrameOffset, 1234) << what;
        EXPECT_EQ(s.FrameSearchStart, 99) << what;
        EXPECT_EQ(s.Channels, 1) << what;
        EXPECT_EQ(s.Decoder.MpegVersion, before.MpegVersion) << what;
        EXPECT_EQ(s.Decoder.ChannelModeText, before.ChannelModeText) << what;
        EXPECT_EQ(s.Decoder.FrameLength, before.FrameLength) << what;
        EXPECT_EQ(s.Decoder.Bitrate, before.Bitrate) << what;
    }
}

// ---- ComputeTotals -----------------------------------------------------

TEST(ComputeTotals, FrameCountIsTheDecodedLengthInFramesRoundedToEven) {
    struct Case {
        uint32_t decodedLength;
        uint32_t frames;
    };
    // DecodedLength counts output bytes: an MPEG-1 frame of 1152 samples, two bytes each, on two
    // channels is 4608 bytes. 46080 / 4608 = 10; 48384 gives 10.5, rounded to 10; 52992 gives
    // 11.5, rounded to 12; 0 gives 0; 4608 gives 1.
    const Case cases[] = {{46080, 10}, {48384, 10}, {52992, 12}, {0, 0}, {4608, 1}};
    for (const Case& c : cases) {
        StreamInfo s;
        // Two frames let FindFirstFrame set the version, layer, sample rate and channels that
        // ComputeTotals reads.
        FindFirstFrame(SourceWith(StreamBytes().Mpeg1Frames(2).bytes), s);
        s.DecodedLength = c.decodedLength;
        ComputeTotals(s);
        EXPECT_EQ(s.SamplesPerFrame, 1152);
        EXPECT_DOUBLE_EQ(s.FrameDuration, 1152.0 / 44100.0);
        EXPECT_EQ(s.FrameCount, c.frames) << c.decodedLength;
    }
    // MPEG-2.5 mono: 576 samples, 2 bytes, 1 channel.
    StreamBytes mono;
    mono.Frame({0xFF, 0xE3, 0x18, 0xC4}, 72).Frame({0xFF, 0xE3, 0x18, 0xC4}, 72);
    StreamInfo s;
    FindFirstFrame(SourceWith(mono.bytes), s);
    // 576 x 2 x 1 = 1152 bytes a frame, so 1152 x 7 bytes are 7 frames.
    s.DecodedLength = 1152 * 7;
    ComputeTotals(s);
    EXPECT_EQ(s.FrameCount, 7u);
    // 576 samples in 0.072 seconds is a sample rate of 8000 Hz.
    EXPECT_DOUBLE_EQ(s.FrameDuration, 0.072);
}

TEST(ComputeTotals, UnknownLayoutIsRefusedWithoutChanges) {
    struct Case {
        const char* what;
        MpegVersionId version;
        int32_t channels;
    };
    // A missing version or zero channels leaves no frame layout to compute with.
    const Case cases[] = {{"no version", MpegVersionId::None, 2}, {"no channels", MpegVersionId::Mpeg1, 0}};
    for (const Case& c : cases) {
        StreamInfo s;
        s.Decoder.MpegVersion = c.version;
        s.Decoder.MpegLayer = MpegLayerId::Layer3;
        s.Decoder.HeaderSampleRate = 44100;
        s.Channels = c.channels;
        s.DecodedLength = 46080;
        // FrameCount is preset to 77 so the checks below show it was left alone.
        s.FrameCount = 77;
        EXPECT_THROW(ComputeTotals(s), SarvelloError) << c.what;
        EXPECT_EQ(s.FrameCount, 77u) << c.what;
        EXPECT_EQ(s.SamplesPerFrame, 0) << c.what;
        // SamplesPerFrame and FrameDuration keep the values of a fresh StreamInfo.
        EXPECT_DOUBLE_EQ(s.FrameDuration, 0.02612) << c.what;
    }
}

// ---- WalkFrames --------------------------------------------------------

namespace {

// Finds the first frame, sets FrameCount and walks.
FileParts Walked(const std::vector<uint8_t>& bytes, uint32_t frameCount, bool id3v1 = false) {
    // Walked runs the steps in the order WalkFrames needs: first frame, then FrameCount, then
    // tables sized from it, then the walk.
    FileParts f;
    f.Source = SourceWith(bytes);
    // HasId3v1 comes from the argument, not from the bytes.
    f.Source.HasId3v1 = id3v1;
    FindFirstFrame(f.Source, f.Stream);
    f.Stream.FrameCount = frameCount;
    AllocateFrameTables(frameCount, f.Frames, f.Peaks);
    WalkFrames(f.Source, f.Stream, f.Frames);
    return f;
}

}  // namespace

TEST(WalkFrames, IndexesEveryFrameWithItsOwnLength) {
    // 128 kbit/s, 192 kbit/s padded, 32 kbit/s, 128 kbit/s.
    StreamBytes b;
    // Frames of 417, 627, 104 and 417 bytes, each stepped by its own length: 0, 417, 1044, 1148.
    b.Frame({0xFF, 0xFB, 0x90, 0x64}, 417)
        .Frame({0xFF, 0xFB, 0xB2, 0x64}, 627)
        .Frame({0xFF, 0xFB, 0x10, 0x64}, 104)
        .Frame({0xFF, 0xFB, 0x90, 0x64}, 417);
    const FileParts s = Walked(b.bytes, 4);
    EXPECT_EQ(s.Frames.FrameOffsets, (std::vector<int32_t>{0, 417, 1044, 1148}));
    EXPECT_EQ(s.Frames.IndexedFrameCount, 4);
    EXPECT_EQ(s.Stream.Decoder.FrameLength, 417);
    // Decoder.FrameLength and LastFrameLength end at the length of the last indexed frame.
    EXPECT_EQ(s.Frames.LastFrameLength, 417);
    EXPECT_EQ(s.Stream.Decoder.DisplayBitrate, 128);
}

TEST(WalkFrames, IndexesEveryFrameThatLiesInsideTheData) {
    // MPEG-2 Layer III, 22050 Hz, 8 kbit/s mono: 26-byte frames, so the last
    // frame starts within the last 50 bytes.
    struct Case {
        const char* what;
        StreamBytes bytes;
        uint32_t frameCount;
        std::vector<int32_t> offsets;
        int32_t indexed;
        int32_t lastLength;
    };
    std::vector<Case> cases;
    {
        StreamBytes b;
        for (int i = 0; i < 6; ++i) b.Frame({0xFF, 0xF3, 0x10, 0xC4}, 26);
        // Six 26-byte frames end at 156; the last starts at 130, within 50 bytes of the end, and
        // must still be indexed.
        cases.push_back({"26-byte frames to the end", b, 6, {0, 26, 52, 78, 104, 130}, 6, 26});
    }
    {
        StreamBytes b;
        for (int i = 0; i < 4; ++i) b.Frame({0xFF, 0xF3, 0x10, 0xC4}, 26);
        // A 128-byte ID3v1 record after four frames; the walk stops before it.
        b.Raw("TAG").Fill(125, 0x20);
        cases.push_back({"26-byte frames, then ID3v1", b, 4, {0, 26, 52, 78}, 4, 26});
    }
    cases.push_back({"last frame ends at the end", StreamBytes().Mpeg1Frames(4), 4, {0, 417, 834, 1251}, 4, 417});
    // The fourth frame is one byte short, so it is not indexed and its offset stays 0, while the
    // lengths stay those of the third.
    cases.push_back({"last frame one byte short", StreamBytes().Mpeg1Frames(3).Frame({0xFF, 0xFB, 0x90, 0x64}, 416), 4,
                     {0, 417, 834, 0}, 3, 417});
    cases.push_back({"last frame's header only", StreamBytes().Mpeg1Frames(3).Frame({0xFF, 0xFB, 0x90, 0x64}, 49), 4,
                     {0, 417, 834, 0}, 3, 417});
    cases.push_back({"three bytes of a header", StreamBytes().Mpeg1Frames(3).Raw("\xFF\xFB\x90"), 4, {0, 417, 834, 0}, 3, 417});
    // FrameOffsets has FrameCount entries, so missing frames leave zeros at the end.
    cases.push_back({"fewer frames than FrameCount", StreamBytes().Mpeg1Frames(3), 5, {0, 417, 834, 0, 0}, 3, 417});
    // The walk stops after FrameCount frames even when more follow.
    cases.push_back({"more frames than FrameCount", StreamBytes().Mpeg1Frames(5), 2, {0, 417}, 2, 417});
    for (Case& c : cases) {
        // Cases with an ID3v1 record are recognised by the 'T' 128 bytes from the end.
        const bool id3v1 = c.bytes.bytes.size() >= 128 && c.bytes.bytes.end()[-128] == 'T';
        const FileParts s = Walked(c.bytes.bytes, c.frameCount, id3v1);
        EXPECT_EQ(s.Frames.FrameOffsets, c.offsets) << c.what;
        EXPECT_EQ(s.Frames.IndexedFrameCount, c.indexed) << c.what;
        EXPECT_EQ(s.Stream.Decoder.FrameLength, c.lastLength) << c.what;
        EXPECT_EQ(s.Frames.LastFrameLength, c.lastLength) << c.what;
    }
}

TEST(WalkFrames, HeadersThatTheDecoderPlaysContinueTheStream) {
    // Emphasis, and a mode extension outside joint stereo, fail the first-frame
    // check but not the decoder: such frames in the middle are indexed.
    // Headers of another version, layer or sample rate, or with bitrate index
    // 15, are not frames of the stream.
    struct Case {
        const char* what;
        std::array<uint8_t, 4> middle;
        bool indexed;
    };
    // The first seven middle headers differ from the stream only in fields the decoder plays
    // through and are indexed; the last five change version, layer, sample rate or bitrate, or are
    // free format, and are skipped as junk.
    const Case cases[] = {
        {"emphasis 50/15 us", {0xFF, 0xFB, 0x90, 0x05}, true},
        {"emphasis CCITT J.17", {0xFF, 0xFB, 0x90, 0x07}, true},
        {"reserved emphasis", {0xFF, 0xFB, 0x90, 0x06}, true},
        {"mode extension in stereo", {0xFF, 0xFB, 0x90, 0x24}, true},
        {"mode extension in mono", {0xFF, 0xFB, 0x90, 0xF4}, true},
        {"another channel mode", {0xFF, 0xFB, 0x90, 0x64}, true},
        {"with CRC, copyright and original", {0xFF, 0xFA, 0x90, 0x0C}, true},
        {"MPEG-2", {0xFF, 0xF3, 0x90, 0x04}, false},
        {"Layer II", {0xFF, 0xFD, 0x90, 0x04}, false},
        {"48 kHz", {0xFF, 0xFB, 0x94, 0x04}, false},
        {"bitrate index 15", {0xFF, 0xFB, 0xF0, 0x04}, false},
        {"free format", {0xFF, 0xFB, 0x00, 0x04}, false},
    };
    for (const Case& c : cases) {
        // A stereo stream (mode 00) of 417-byte frames; frame 2 is the one tested.
        StreamBytes b;
        for (int i = 0; i < 2; ++i) b.Frame({0xFF, 0xFB, 0x90, 0x04}, 417);
        // The tested frame sits at 834.
        b.Frame({c.middle[0], c.middle[1], c.middle[2], c.middle[3]}, 417);
        for (int i = 0; i < 3; ++i) b.Frame({0xFF, 0xFB, 0x90, 0x04}, 417);
        const FileParts s = Walked(b.bytes, 6);
        const std::vector<int32_t> all = {0, 417, 834, 1251, 1668, 2085};
        // A refused middle frame leaves its 417 bytes unindexed: the next entry is 1251 and the
        // sixth slot stays 0.
        const std::vector<int32_t> without = {0, 417, 1251, 1668, 2085, 0};
        EXPECT_EQ(s.Frames.FrameOffsets, c.indexed ? all : without) << c.what;
    }
}

TEST(WalkFrames, TinyFileIndexesNothing) {
    FileParts s;
    s.Source = SourceWith(StreamBytes().Mpeg1Frames(1).bytes);
    // Cut to 50 bytes, the data cannot hold the 417-byte frame.
    s.Source.FileData.resize(50);
    s.Source.FileSize = 50;
    s.Stream.FrameCount = 1;
    s.Stream.FirstFrameOffset = 0;
    s.Stream.Decoder.FrameLength = 417;  // left over from an earlier file
    s.Frames.LastFrameLength = 99;
    AllocateFrameTables(s.Stream.FrameCount, s.Frames, s.Peaks);
    WalkFrames(s.Source, s.Stream, s.Frames);
    EXPECT_EQ(s.Frames.IndexedFrameCount, 0);
    EXPECT_EQ(s.Frames.FrameOffsets, std::vector<int32_t>{0});
    // LastFrameLength is reset to 0 rather than keeping 99, and IndexedEnd is 0 too.
    EXPECT_EQ(s.Frames.LastFrameLength, 0);
    EXPECT_EQ(s.Frames.IndexedEnd(), 0);
}

TEST(WalkFrames, ResyncsAfterJunkInsideTheStream) {
    struct Case {
        const char* what;
        StreamBytes bytes;
        bool id3v1;
        uint32_t frameCount;
        std::vector<int32_t> offsets;
    };
    std::vector<Case> cases;
    // Two frames end at 834 and 300 bytes of text follow, so the next three frames start at 1134,
    // 1551 and 1968.
    cases.push_back({"text between frames", StreamBytes().Mpeg1Frames(2).Raw(std::string(300, 'j')).Mpeg1Frames(3), false, 5,
                     {0, 417, 1134, 1551, 1968}});
    {
        // A false sync in the junk: its successor, one computed length on, is junk too.
        StreamBytes b;
        // "ab" moves the 10-byte false frame to 836, and 200 junk bytes follow, so the real frames
        // begin at 846 + 200 = 1046.
        b.Mpeg1Frames(2).Raw("ab").Frame({0xFF, 0xFB, 0x90, 0x64}, 10).Raw(std::string(200, 'j')).Mpeg1Frames(2);
        cases.push_back({"false sync in the junk", b, false, 4, {0, 417, 1046, 1463}});
    }
    {
        // A frame cut short: the next frame starts inside where it should have
        // ended. Like the decoder, which reads the whole computed length, the
        // walk loses that next frame and goes on after it.
        StreamBytes b;
        // The cut frame at 834 is indexed but ends at 1134, where the next frame begins; its
        // computed 417 bytes reach 1251, inside that frame, so the walk resyncs at 1551.
        b.Mpeg1Frames(2).Frame({0xFF, 0xFB, 0x90, 0x64}, 300).Mpeg1Frames(2);
        cases.push_back({"frame cut short", b, false, 4, {0, 417, 834, 1551}});
    }
    // The last frame after junk has no successor: the end of the data, or an ID3v1 tag.
    cases.push_back({"last frame after junk ends the data", StreamBytes().Mpeg1Frames(2).Raw(std::string(90, 'j')).Mpeg1Frames(1), false,
                     3, {0, 417, 924}});
    {
        StreamBytes b;
        // 834 + 90 = 924; the record after that frame makes it the last, which needs no successor.
        b.Mpeg1Frames(2).Raw(std::string(90, 'j')).Mpeg1Frames(1).Raw("TAG").Fill(125, 0x20);
        cases.push_back({"last frame after junk, then ID3v1", b, true, 3, {0, 417, 924}});
    }
    // 900 junk bytes hold no header, so only two of the four slots are filled.
    cases.push_back({"junk to the end", StreamBytes().Mpeg1Frames(2).Raw(std::string(900, 'j')), false, 4, {0, 417, 0, 0}});
    {
        // Two files joined end to end: the second one's ID3v2 tag (840 bytes
        // after its header) holds what looks like two frames. The tag is
        // skipped whole, as the decoder skips it.
        StreamBytes b;
        // The joined file's tag header sits at 834: "ID3", version 4, revision and flags 0, and
        // size bytes 0, 0, 0x06, 0x48, which give 6 x 128 + 72 = 840.
        b.Mpeg1Frames(2).Raw("ID3").Fill(1, 4).Fill(2, 0).Fill(2, 0).Fill(1, 0x06).Fill(1, 0x48);
        // Two frames and six zeros make the 840 bytes of tag body, so 834 + 10 + 840 puts the real
        // frames at 1684 and 2101.
        b.Mpeg1Frames(2).Fill(6, 0).Mpeg1Frames(2);
        cases.push_back({"an ID3v2 tag between joined files", b, false, 4, {0, 417, 1684, 2101}});
    }
    for (Case& c : cases) {
        const FileParts s = Walked(c.bytes.bytes, c.frameCount, c.id3v1);
        const std::vector<int32_t>& offsets = s.Frames.FrameOffsets;
        EXPECT_EQ(offsets, c.offsets) << c.what;
        int32_t real = 0;
        // Entry 0 and every nonzero entry count as indexed frames, and each must point at a
        // plausible header.
        for (size_t i = 0; i < offsets.size(); ++i) {
            if (i == 0 || offsets[i] != 0) {
                ++real;
                EXPECT_TRUE(HeaderPlausible(s.Source.FileData, offsets[i])) << c.what << " entry " << i;
            }
        }
        // The indexed count must equal the entries that hold a frame.
        EXPECT_EQ(s.Frames.IndexedFrameCount, real) << c.what;
        EXPECT_EQ(s.Stream.Decoder.FrameLength, 417) << c.what;  // the last indexed frame's
        EXPECT_EQ(s.Frames.LastFrameLength, 417) << c.what;
    }
}

TEST(WalkFrames, HeadersOfAnotherStreamAreJunk) {
    // A plausible MPEG-2 header pair inside an MPEG-1 stream is not taken as a frame.
    StreamBytes b;
    // Two MPEG-2 headers of 417 bytes at 834 and 1251 form a plausible pair, yet the walk skips
    // them and picks up the MPEG-1 frames at 1668 and 2085.
    b.Mpeg1Frames(2).Frame({0xFF, 0xF3, 0x90, 0x64}, 417).Frame({0xFF, 0xF3, 0x90, 0x64}, 417).Mpeg1Frames(2);
    const FileParts s = Walked(b.bytes, 4);
    EXPECT_EQ(s.Frames.FrameOffsets, (std::vector<int32_t>{0, 417, 1668, 2085}));
}

TEST(WalkFrames, RecordsViewerRowsForTheFirst1001Frames) {
    StreamBytes b;
    // 1002 frames, one more than the viewer records.
    b.Mpeg1Frames(1002);
    FileParts s;
    s.Source = SourceWith(b.bytes);
    FindFirstFrame(s.Source, s.Stream);
    s.Stream.FrameCount = 1002;
    AllocateFrameTables(s.Stream.FrameCount, s.Frames, s.Peaks);
    FrameViewerData viewer;
    // PrepareViewer runs before the walk, which fills the viewer through the pointer passed to
    // WalkFrames.
    viewer.PrepareViewer();
    WalkFrames(s.Source, s.Stream, s.Frames, &viewer);
    EXPECT_EQ(s.Frames.IndexedFrameCount, 1002);
    const auto rows = viewer.Rows(s.Frames, s.Stream.FrameCount);
    // Rows are kept for 1001 frames although all 1002 are indexed.
    ASSERT_EQ(rows.size(), 1001u);
    // Row 1000's first column is its offset, 1000 x 417 = 417000, and the second its length.
    EXPECT_EQ(rows[1000][0], "417000");
    EXPECT_EQ(rows[1000][1], "417");
    EXPECT_EQ(rows[1000][2], "255");
    EXPECT_EQ(rows[1000][3], "251");
    EXPECT_EQ(rows[1000][4], "144");
    EXPECT_EQ(rows[1000][5], "100");
}

TEST(StreamInfoText, DescribesTheStream) {
    StreamInfo s;
    FindFirstFrame(SourceWith(StreamBytes().Mpeg1Frames(2).bytes), s);
    s.SampleRate = 44100;
    s.DurationSeconds = 65.25;
    // 65.25 seconds is shown as 01:05:250: minutes, seconds and milliseconds.
    EXPECT_EQ(StreamInfoText(s), "MPEG-1   Layer3   128kbps   joint stereo   44100Hz   01:05:250");
    StreamInfo none;
    // A fresh StreamInfo prints empty version, layer and channel mode and zeros for the numbers.
    EXPECT_EQ(StreamInfoText(none), "MPEG-   Layer   0kbps      0Hz   00:00:000");
}

TEST(AllocateFrameTables, SizesFromFrameCount) {
    FrameIndex frames;
    PeakTable s;
    // Old entries show that the table is replaced, not extended.
    frames.FrameOffsets = {5, 5};
    AllocateFrameTables(7, frames, s);
    // Seven zeroed offsets, one per frame.
    EXPECT_EQ(frames.FrameOffsets, std::vector<int32_t>(7, 0));
    for (const auto* peaks : {&s.PeakMaxLeft, &s.PeakMinLeft, &s.PeakMaxRight, &s.PeakMinRight}) {
        // Each of the four peak tables gets 25 zeroed entries for 7 frames.
        EXPECT_EQ(*peaks, std::vector<int16_t>(25, 0));
    }
}

// ---- Fixtures: loading and the first frame, no decoder involved ----------

TEST(SourceAnalysisFixtures, TagsAndFirstFrame) {
    struct Case {
        const char* file;
        bool id3v2;
        int32_t id3v2Size;
        bool id3v1;
        int32_t first;  // -1: not checked here (the decoder test compares them)
    };
    // Expected first frames are 0, 417, and 60010 + 417 after the large tag; junk_head's first
    // frame is at 700; -1 in the last case skips both the size and offset checks.
    const Case cases[] = {
        {"cbr_noinfo.mp3", false, 0, false, 0},
        {"cbr_info.mp3", false, 0, false, 417},
        {"id3v2_big.mp3", true, 60010, false, 60010 + 417},
        {"id3v1_0.mp3", false, 0, true, 0},
        {"id3v1_1.mp3", false, 0, true, 0},
        {"junk_head.mp3", false, 0, false, 700},
        {"id3v2.mp3", true, -1, false, -1},
    };
    for (const Case& c : cases) {
        const SourceFile source = Loaded(FixturePath(c.file));
        EXPECT_EQ(source.HasId3v2, c.id3v2) << c.file;
        // A negative size means that file's tag size is not compared.
        if (c.id3v2Size >= 0) {
            EXPECT_EQ(source.Id3v2Size, c.id3v2Size) << c.file;
        }
        EXPECT_EQ(source.HasId3v1, c.id3v1) << c.file;
        StreamInfo s;
        FindFirstFrame(source, s);
        if (c.first >= 0) {
            EXPECT_EQ(s.FirstFrameOffset, c.first) << c.file;
        }
        // Whatever the file, the first frame never lies before the point the search starts from.
        EXPECT_GE(s.FirstFrameOffset, s.FrameSearchStart) << c.file;
    }
    const SourceFile v11 = Loaded(FixturePath("id3v1_1.mp3"));
    // In the ID3v1.1 layout a zero at byte 125 makes byte 126 a track number; the record is kept
    // byte for byte.
    EXPECT_EQ(v11.SourceTag[125], 0);
    EXPECT_EQ(v11.SourceTag[126], 7);
    EXPECT_EQ(v11.SourceTag[127], 17);
}

TEST(SourceAnalysisFixtures, FilesWithoutAFrameAreRefused) {
    // None of these fixtures has a usable first frame, so FindFirstFrame must throw rather than
    // return an offset.
    for (const char* file : {"emphasis.mp3", "empty.mp3", "short50.mp3", "text.mp3", "adts.mp3"}) {
        const SourceFile source = Loaded(FixturePath(file));
        StreamInfo s;
        EXPECT_THROW(FindFirstFrame(source, s), SarvelloError) << file;
    }
}
