/*
 * Tests that chapter frames in a source's ID3v2 tag become parts of the part table, and that parts
 * written back out as chapters read back to the same parts. Source builds an opened stream around
 * a test tag. Apply reads the tag's chapters into a track list and applies that list, gathering
 * the notes of both steps. Parts reduces the resulting table to first frames and own titles so
 * whole tables can be compared. Later tests cover hostile or empty tables, which must be refused
 * with a message, and the on-disk chaptered copy, which must keep the audio bytes and refuse to
 * overwrite its own source.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/parts/CutTimes.h"
#include "core/Error.h"
#include "core/tags/Id3v1.h"
#include "core/parts/PartTable.h"
#include "core/tags/PartTagTexts.h"
#include "core/parts/TrackList.h"
#include "formats/Chapters.h"
#include "formats/Id3v2PartTag.h"
#include "support/Id3v2Bytes.h"
#include "support/ScratchFolder.h"

namespace sarvello {
namespace {

using test::Bytes;
using test::Chap;
using test::Ctoc;
using test::Picture;
using test::TagOf;
using test::Text;

using Opened = test::OpenedStream;
// A reference, not a copy; the copy test checks that the written file ends with exactly these
// bytes.
const Bytes& Audio = test::TaggedAudio;

// 2000 frames of 1152 samples at 44.1 kHz last about 52245 ms, the end that many chapters below
// give as the end of the audio.
Opened Source(const Bytes& tag, uint32_t frames = 2000) { return test::SourceWithTag(tag, frames); }

// The chapters of the source's tag applied to its table; the notes and warnings.
std::vector<std::string> Apply(Opened& s) {
    // Notes from reading come before warnings from applying; the table-driven test compares notes
    // by index, so this order is part of what it checks.
    std::vector<std::string> notes;
    // Either call may throw SarvelloError, and Apply lets it propagate; the hostile-table test
    // relies on that.
    const TrackList list = SourceChapterTrackList(s.source, s.stream, notes);
    for (std::string& w : ApplyTrackList(s.source, s.stream, s.parts, list)) notes.push_back(w);
    return notes;
}

// Defaulted == lets EXPECT_EQ compare whole vectors of parts, and the operator<< below makes gtest
// print mismatches readably.
struct Part {
    int32_t First;
    std::string Title;
    bool operator==(const Part&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Part& p) { return os << "{" << p.First << ", \"" << p.Title << "\"}"; }

std::vector<Part> Parts(const Opened& s) {
    std::vector<Part> out;
    // Parts are numbered from 1 to PartCount inclusive.
    for (int p = 1; p <= s.parts.PartCount; ++p) {
        // A title counts only if the part holds its own title field; otherwise the entry is empty,
        // so a title inherited from the source never shows here.
        const bool own = (OwnPartTexts(s.parts, p) & TitleField) != 0;
        out.push_back({s.parts.First(p), own ? PartTagTexts(s.parts, p).Title : std::string()});
    }
    return out;
}

// Frame of a time in ms at 44.1 kHz, 1152 samples a frame (nearest start).
int32_t F(int64_t ms) {
    StreamInfo st;
    st.SamplesPerFrame = 1152;
    st.Decoder.HeaderSampleRate = 44100;
    // Ms become ticks, and the nearest frame start from frame 0 is taken; for example, 20000 ms
    // lies about 765.6 frames in, so F(20000) gives the closer start, 766.
    return static_cast<int32_t>(NearestFrame(st, 0, ms * TicksPerSecond / 1000));
}

// Each case builds a fresh source from its frames, then checks the parts and the notes that come
// out.
TEST(Chapters, OrderEndsAndTablesGiveTheExpectedParts) {
    const struct {
        const char* what;
        std::vector<Bytes> frames;
        std::vector<Part> parts;
        std::vector<std::string> notes;  // each a piece of one note, in order
    } cases[] = {
        {"no table: start order, whatever the frames' order",
         {Chap("b", 20000, 40000, "Two"), Chap("a", 0, 20000, "One"), Chap("c", 40000, 52245, "Three")},
         {{0, "One"}, {F(20000), "Two"}, {F(40000), "Three"}},
         {}},
        {"a table lists what counts; the chapter it leaves out is counted",
         {Ctoc("toc", true, {"a", "c"}), Chap("a", 0, 20000, "One"), Chap("b", 20000, 40000, "Two"),
          Chap("c", 20000, 52245, "Three")},
         {{0, "One"}, {F(20000), "Three"}},
         {"1 chapter that the table of contents does not list was left out."}},
        {"nested tables, depth first; a table listing its parent and an unknown id end there",
         {Ctoc("toc", true, {"p1", "p2"}), Ctoc("p1", false, {"a", "b"}), Ctoc("p2", false, {"c", "toc", "zz", "p2"}),
          Chap("c", 30000, 52245, "C"), Chap("b", 10000, 30000, "B"), Chap("a", 0, 10000, "A")},
         {{0, "A"}, {F(10000), "B"}, {F(30000), "C"}},
         {}},
        {"a table out of time order: the parts follow the audio",
         {Ctoc("toc", true, {"b", "a"}), Chap("a", 0, 10000, "A"), Chap("b", 10000, 52245, "B")},
         {{0, "A"}, {F(10000), "B"}},
         {"out of time order"}},
        {"a gap of a second or more is a part of its own, a shorter one is not; so is the audio after the last",
         {Chap("a", 0, 10000, "A"), Chap("b", 12000, 20000, "B"), Chap("c", 20500, 30000, "C"),
          Chap("d", 30400, 40000, "D")},
         {{0, "A"}, {F(10000), ""}, {F(12000), "B"}, {F(20500), "C"}, {F(30400), "D"}, {F(40000), ""}},
         {}},
        {"overlaps end at the next start; zero-length and backward chapters are points",
         {Chap("a", 0, 25000, "A"), Chap("b", 10000, 10000, "B"), Chap("c", 20000, 5000, "C"),
          Chap("d", 30000, 52245, "D")},
         {{0, "A"}, {F(10000), "B"}, {F(20000), "C"}, {F(30000), "D"}},
         {}},
        {"audio before the first chapter keeps the source's record; a late chapter is dropped",
         {Chap("a", 5000, 30000, "A"), Chap("b", 30000, 52245, "B"), Chap("c", 90000, 95000, "Late")},
         {{0, ""}, {F(5000), "A"}, {F(30000), "B"}},
         {"starts at or past the end of the audio"}},
        {"one id twice, two chapters on one start: the first counts",
         {Chap("a", 0, 10000, "A"), Chap("a", 5000, 10000, "A again"), Chap("b", 10000, 52245, "B"),
          Chap("c", 10000, 52245, "C")},
         {{0, "A"}, {F(10000), "B"}},
         {"repeat the id of one before (\"a\")", "start where the chapter before it does and was left out (the first "
                                                 "is \"c\")"}},
    };
    // ASSERT_EQ inside the loop returns from the whole test, so a wrong note count stops the cases
    // after it.
    for (const auto& c : cases) {
        Opened s = Source(TagOf(c.frames));
        const std::vector<std::string> notes = Apply(s);
        EXPECT_EQ(Parts(s), c.parts) << c.what;
        ASSERT_EQ(notes.size(), c.notes.size()) << c.what << ": " << (notes.empty() ? "" : notes.front());
        for (size_t i = 0; i < notes.size(); ++i) {
            // Notes are matched by substring, so each expected text only needs to be a distinctive
            // piece of its note.
            EXPECT_NE(notes[i].find(c.notes[i]), std::string::npos) << c.what << ": " << notes[i];
        }
    }
}

TEST(Chapters, ChapterTextsAreThePartsOwnWithTheArtist) {
    Opened s = Source(TagOf({Text("TIT2", "Whole show"), Chap("a", 0, 10000, "Opening", "Host"),
                             Chap("b", 10000, 52245, "A chapter title longer than thirty characters")}));
    // Part 1 is expected to take its artist from the chapter's own artist; part 2's title is
    // longer than 30 characters.
    Apply(s);
    ASSERT_EQ(s.parts.PartCount, 2);
    EXPECT_EQ(PartTagTexts(s.parts, 1).Artist, "Host");
    EXPECT_EQ(PartTagTexts(s.parts, 2).Title, "A chapter title longer than thirty characters");
    // The part record keeps the full title, while the view's Fields hold only the first 30
    // characters.
    EXPECT_EQ(PartTagsView(s.source, s.parts, 2).Fields.Title, "A chapter title longer than th");
}

TEST(Chapters, HostileTablesGiveAMessageOrASaneTable) {
    // Thousands of chapters: more parts than a table holds (the audio after
    // the last chapter one more).
    std::vector<Bytes> many;
    // Chapter i spans i*15 to i*15+15 ms, so all 3000 chapters end by 45000 ms, inside the
    // 20000-frame audio; with the audio after them this gives 3001 parts, over the 999 limit.
    for (uint32_t i = 0; i < 3000; ++i) many.push_back(Chap("c" + std::to_string(i), i * 15, i * 15 + 15));
    Opened s = Source(TagOf(many), 20000);
    try {
        Apply(s);
        FAIL() << "3000 chapters were applied";
    } catch (const SarvelloError& e) {
        EXPECT_STREQ(e.what(), "The list gives 3001 parts; at most 999 are possible.");
    }
    // The refused list leaves the table as it was, with one part.
    EXPECT_EQ(s.parts.PartCount, 1);

    // A table of 255 tables, each listing every other, and chapters all past the end.
    std::vector<Bytes> tables;
    std::vector<std::string> ids;
    for (int i = 0; i < 255; ++i) ids.push_back("t" + std::to_string(i));
    // Every table lists all 255 ids, including itself and the others, so reading must stop at
    // repeats; the only chapter starts far past the end of the audio, so no track remains.
    tables.push_back(Ctoc("top", true, ids));
    for (const std::string& id : ids) tables.push_back(Ctoc(id, false, ids));
    tables.push_back(Chap("late", 0xFFFFFFF0u, 0xFFFFFFFFu, "Late"));
    Opened t = Source(TagOf(tables));
    try {
        Apply(t);
        FAIL() << "a chapter past the end was applied";
    } catch (const SarvelloError& e) {
        EXPECT_STREQ(e.what(), "No track starts within the audio, so no cut line was placed.");
    }

    // Three tags with no CHAP frame: an empty tag, one holding only a title, and one whose table
    // lists an id that has no chapter.
    for (const Bytes& tag : {Bytes{}, TagOf({Text("TIT2", "No chapters")}), TagOf({Ctoc("toc", true, {"a"})})}) {
        Opened none = Source(tag);
        EXPECT_EQ(ChapterCount(none.source), 0);
        try {
            Apply(none);
            FAIL() << "a file without chapters was applied";
        } catch (const SarvelloError& e) {
            EXPECT_STREQ(e.what(), "The file has no chapters: its ID3v2 tag holds no CHAP frame.");
        }
    }
}

// A table of parts written as chapters reads back to the same parts and
// titles; the source's other frames stay and its old chapters go.
TEST(Chapters, WrittenChaptersReadBackToTheSameParts) {
    // The old chapter and its table must not come back in the written tag.
    Opened s = Source(TagOf({Text("TIT2", "Whole show"), Text("TPE1", "Host"),
                             Chap("old", 0, 52245, "Old chapter"), Ctoc("oldtoc", true, {"old"})}));
    TrackList list;
    // Two tracks share the start 19.25 s, so the part between them ("Empty") has zero length.
    list.Tracks = {{0, 0, 0, "Intro", ""}, {7 * TicksPerSecond, 0, 0, "", ""},
                   {19 * TicksPerSecond + TicksPerSecond / 4, 0, 0, "Empty", ""},
                   {19 * TicksPerSecond + TicksPerSecond / 4, 0, 0, "Caf\xC3\xA9 \xE2\x80\x93 \xE5\x9D\x82", "Guest"},
                   {40 * TicksPerSecond, 0, 0, "Unticked", ""}};
    ApplyTrackList(s.source, s.stream, s.parts, list);
    // Unticks part 5, the one at 40 s.
    s.parts.PartUsed[PartTable::Slot(5)] = 0;

    const std::vector<Chapter> chapters = PartChapters(s.source, s.stream, s.parts);
    // Chapters come from parts 1, 2 and 4, and take the ids chp0 and chp1 onward in order.
    ASSERT_EQ(chapters.size(), 3u);  // the empty part and the unticked one have none
    EXPECT_EQ(chapters[0].Id, "chp0");
    EXPECT_EQ(chapters[0].StartMs, 0);
    // Consecutive chapters meet with no gap between them.
    EXPECT_EQ(chapters[0].EndMs, chapters[1].StartMs);
    EXPECT_EQ(chapters[1].Title, "");  // no title of its own: not the file's
    EXPECT_EQ(chapters[2].Title, "Caf\xC3\xA9 \xE2\x80\x93 \xE5\x9D\x82");
    EXPECT_EQ(chapters[2].Artist, "Guest");
    // It ends where the next part starts, at that part's own time, ticked or not.
    EXPECT_EQ(chapters[2].EndMs, 40000);

    // Flatten joins the chain's pieces into one tag, which becomes the tag of a fresh source.
    const Bytes tag = ChapteredTag(s.source, chapters).Flatten();
    Opened again = Source(tag);
    const SourceChapters read = ReadChapters(again.source);
    ASSERT_EQ(read.Chapters.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(read.Chapters[i].Id, chapters[i].Id);
        EXPECT_EQ(read.Chapters[i].StartMs, chapters[i].StartMs);
        EXPECT_EQ(read.Chapters[i].EndMs, chapters[i].EndMs);
        EXPECT_EQ(read.Chapters[i].Title, chapters[i].Title);
        EXPECT_EQ(read.Chapters[i].Artist, chapters[i].Artist);
    }
    EXPECT_TRUE(read.Notes.empty());
    Apply(again);
    // The chapters are read back as parts; the audio after the last chapter (from 40 s) becomes a
    // part of its own with no title.
    const std::vector<Part> want{{0, "Intro"}, {s.parts.First(2), ""}, {s.parts.First(4), chapters[2].Title},
                                 {s.parts.First(5), ""}};
    EXPECT_EQ(Parts(again), want);
    // The source's own TIT2 and TPE1 survive into the chaptered tag.
    const TagFields kept = Id3v2PartTag(again.source).SourceTexts();
    EXPECT_EQ(kept.Title, "Whole show");
    EXPECT_EQ(kept.Artist, "Host");
}

TEST(Chapters, TheCopyKeepsEveryByteAfterTheTagAndNeverReplacesTheSource) {
    ScratchFolder dir;
    const Bytes tag = TagOf({Text("TIT2", "Show"), Chap("a", 0, 1000, "A")});
    Opened s = Source(tag);
    s.source.SourcePath = dir.File("show.mp3");
    // Puts the source bytes on disk so that the source can be compared with its path and with a
    // link to it.
    std::ofstream(s.source.SourcePath, std::ios::binary)
        .write(reinterpret_cast<const char*>(s.source.FileData.data()), static_cast<std::streamsize>(s.source.FileData.size()));
    // Reads a whole file as bytes.
    const auto read = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    const std::vector<Chapter> chapters{{"chp0", 0, 500, "First", ""}, {"chp1", 500, 1000, "Second", ""}};

    // With the last argument false, a separate file is written beside the source.
    WriteChapteredFile(s.source, chapters, dir.File("copy.mp3"), false);
    const Bytes copy = read(dir.File("copy.mp3"));
    ASSERT_GT(copy.size(), Audio.size());
    // The copy ends with the source's audio bytes, unchanged.
    EXPECT_EQ(Bytes(copy.end() - static_cast<long>(Audio.size()), copy.end()), Audio);
    // Everything before the audio is exactly the chaptered tag.
    EXPECT_EQ(Bytes(copy.begin(), copy.end() - static_cast<long>(Audio.size())), ChapteredTag(s.source, chapters).Flatten());

    // The source by its own name or a link to it: refused, the file as it was.
    std::filesystem::create_symlink(s.source.SourcePath, dir.File("link.mp3"));
    // Both the source's own path and a symlink to it are refused, and the source bytes stay as
    // they were.
    for (const std::string& name : {s.source.SourcePath, dir.File("link.mp3")}) {
        try {
            WriteChapteredFile(s.source, chapters, name, false);
            FAIL() << name << " was written";
        } catch (const SarvelloError& e) {
            EXPECT_NE(std::string(e.what()).find("is the MP3 file itself"), std::string::npos) << e.what();
        }
        EXPECT_EQ(read(s.source.SourcePath), s.source.FileData);
    }
    // In place through the link: the target is replaced, the link stays a link.
    EXPECT_THROW(WriteChapteredFile(s.source, chapters, dir.File("copy.mp3"), true), SarvelloError);
    WriteChapteredFile(s.source, chapters, dir.File("link.mp3"), true);
    EXPECT_TRUE(std::filesystem::is_symlink(dir.File("link.mp3")));
    EXPECT_EQ(read(s.source.SourcePath), copy);
    // Only the three names remain in the folder, so the in-place write leaves no other file
    // behind.
    EXPECT_EQ(dir.List(), (std::vector<std::string>{"copy.mp3", "link.mp3", "show.mp3"}));

    // A read-only file at the name is not replaced.
    chmod(dir.File("copy.mp3").c_str(), 0444);
    // The check is skipped when the mode bits do not stop writing, as for root.
    if (access(dir.File("copy.mp3").c_str(), W_OK) != 0) {  // root may write anyway
        // Even an empty chapter list must not replace the read-only file.
        EXPECT_THROW(WriteChapteredFile(s.source, {}, dir.File("copy.mp3"), false), SarvelloError);
        EXPECT_EQ(read(dir.File("copy.mp3")), copy);
    }
}

}  // namespace
}  // namespace sarvello
