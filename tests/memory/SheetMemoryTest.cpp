// What reading a large cue sheet or label file costs in memory
// (CountingNew.h).

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "CountingNew.h"
#include "core/Error.h"
#include "formats/CueSheetReader.h"
#include "formats/CutLineFile.h"
#include "formats/LabelFileReader.h"

namespace sarvello {
namespace {

using test::PeakBytes;
using test::ResetPeak;

constexpr size_t MiB = size_t{1} << 20;

// What a read may hold besides the file's text: the text once more (the
// caller's copy, or Latin-1 grown to UTF-8) and a little.
size_t Allowed(size_t bytes) { return 2 * bytes + MiB; }

struct Case {
    const char* what;
    std::string head, blank, tail;  // the file: head, then blank lines to 8 MiB, then tail
    bool cue;
};

std::vector<Case> Cases() {
    const std::string track = "FILE \"a.mp3\" MP3\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n";
    const std::string track2 = "  TRACK 02 AUDIO\n    INDEX 01 00:01:00\n";
    return {
        {"cue sheet, LF", track, "\n", track2, true},
        {"cue sheet, CR LF", track, "\r\n", track2, true},
        {"cue sheet, CR", track, "\r", track2, true},
        {"cue sheet, Latin-1", "TITLE \"Caf\xE9\"\n" + track, "\n", track2, true},
        {"label file, LF", "0.0\t1.0\ta\n", "\n", "2.0\t3.0\tb\n", false},
        {"label file, CR", "0.0\t1.0\ta\r", "\r", "2.0\t3.0\tb\r", false},
        {"label file, blanks and tabs", "0.0\t1.0\ta\n", " \t\n", "", false},
        {"label file, only blank lines", "", "\n", "", false},
    };
}

std::string Build(const Case& c) {
    std::string text = c.head;
    text.reserve(8 * MiB + c.tail.size());
    while (text.size() + c.blank.size() <= 8 * MiB) text += c.blank;
    return text + c.tail;
}

TEST(SheetMemory, ReadingBlankLinesCostsAboutTheText) {
    for (const Case& c : Cases()) {
        std::string text = Build(c);
        const size_t size = text.size();
        const size_t before = ResetPeak();
        size_t tracks = 0;
        try {
            tracks = c.cue ? ReadCueSheet(std::move(text)).Tracks.Tracks.size() : ReadLabelFile(std::move(text)).Tracks.size();
        } catch (const SarvelloError&) {
        }
        EXPECT_LE(PeakBytes() - before, Allowed(size)) << c.what;
        EXPECT_EQ(tracks, c.tail.empty() ? (c.head.empty() ? 0u : 1u) : 2u) << c.what;
    }
}

TEST(SheetMemory, ReadingAFileCostsAboutTheFile) {
    const std::filesystem::path path = std::filesystem::temp_directory_path() / "sarvello-sheet-memory.txt";
    {
        std::ofstream out(path, std::ios::binary);
        out << Build(Cases()[5]);
    }
    const size_t size = std::filesystem::file_size(path);
    const size_t before = ResetPeak();
    std::vector<std::string> notes;
    const TrackList list = ReadCutLineFile(path.string(), CutLineFileKind::LabelFile, "a.mp3", notes);
    EXPECT_EQ(list.Tracks.size(), 2u);
    // The file's bytes are read into a buffer of the file's size and become the text.
    EXPECT_LE(PeakBytes() - before, size + MiB);
    std::filesystem::remove(path);
}

}  // namespace
}  // namespace sarvello
