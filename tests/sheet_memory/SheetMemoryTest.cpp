// What reading a large cue sheet or label file costs in memory, counted by
// this program's own operator new: a suite of its own, so that the other
// suites keep the allocator (and the sanitizers' checks of it) as they are.
// Counting requests is exact and does not depend on timing or the machine.

#include <gtest/gtest.h>

#include <malloc.h>

#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>
#include <vector>

#include "core/Error.h"
#include "formats/CueSheetReader.h"
#include "formats/CutLineFile.h"
#include "formats/LabelFileReader.h"

namespace {

// Bytes held through operator new now and at most since the last Reset;
// the test runs on one thread.
size_t live = 0;
size_t peak = 0;

void* Take(size_t size) {
    void* p = std::malloc(size == 0 ? 1 : size);
    if (p == nullptr) throw std::bad_alloc();
    live += malloc_usable_size(p);
    if (live > peak) peak = live;
    return p;
}

void Give(void* p) noexcept {
    if (p == nullptr) return;
    live -= malloc_usable_size(p);
    std::free(p);
}

void ResetPeak() { peak = live; }

}  // namespace

void* operator new(size_t size) { return Take(size); }
void* operator new[](size_t size) { return Take(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept {
    try {
        return Take(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](size_t size, const std::nothrow_t& t) noexcept { return operator new(size, t); }
void operator delete(void* p) noexcept { Give(p); }
void operator delete[](void* p) noexcept { Give(p); }
void operator delete(void* p, size_t) noexcept { Give(p); }
void operator delete[](void* p, size_t) noexcept { Give(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { Give(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { Give(p); }

namespace sarvello {
namespace {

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
        ResetPeak();
        const size_t before = live;
        size_t tracks = 0;
        try {
            tracks = c.cue ? ReadCueSheet(std::move(text)).Tracks.Tracks.size() : ReadLabelFile(std::move(text)).Tracks.size();
        } catch (const SarvelloError&) {
        }
        EXPECT_LE(peak - before, Allowed(size)) << c.what;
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
    ResetPeak();
    const size_t before = live;
    std::vector<std::string> notes;
    const TrackList list = ReadCutLineFile(path.string(), CutLineFileKind::LabelFile, "a.mp3", notes);
    EXPECT_EQ(list.Tracks.size(), 2u);
    // The file's bytes are read into a buffer of the file's size and become the text.
    EXPECT_LE(peak - before, size + MiB);
    std::filesystem::remove(path);
}

}  // namespace
}  // namespace sarvello
