// Tags larger than what TagLib is given whole and tags that hostile tools
// write: cover art of any size is shared by the part tags and the chaptered
// copy, frames that must be rewritten are refused past the limit with a
// message, and tables of contents of any length and form take linear work
// and render.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "core/Error.h"
#include "core/parts/PartTable.h"
#include "formats/Chapters.h"
#include "formats/Id3v2Layout.h"
#include "formats/Id3v2PartTag.h"
#include "support/Id3v2Bytes.h"

namespace sarvello {
namespace {

using test::Bytes;
using test::Chap;
using test::Ctoc;
using test::Frame;
using test::Picture;
using test::SourceWithTag;
using test::TagOf;
using test::Text;

constexpr size_t Large = MaxTagLibBytes + 4096;

// The body of the tag's first frame of that id.
Bytes BodyOf(const Bytes& tag, const std::string& id) {
    const auto layout = WalkId3v2Tag(tag);
    if (!layout) return {};
    for (const Id3v2FrameBytes& f : layout->Frames) {
        if (f.Id == id) return Bytes(tag.begin() + static_cast<long>(f.Offset + f.HeaderSize), tag.begin() + static_cast<long>(f.End()));
    }
    return {};
}

std::vector<std::string> IdsOf(const Bytes& tag) {
    std::vector<std::string> ids;
    if (const auto layout = WalkId3v2Tag(tag)) {
        for (const Id3v2FrameBytes& f : layout->Frames) ids.push_back(f.Id);
    }
    return ids;
}

// Whether one of the chain's pieces is read in place from the source's bytes.
bool SharesSource(const ByteChain& chain, const SourceFile& source) {
    const uint8_t* begin = source.FileData.data();
    const uint8_t* end = begin + source.FileData.size();
    return std::any_of(chain.Pieces().begin(), chain.Pieces().end(),
                       [&](const auto& piece) { return piece.data() >= begin && piece.data() < end; });
}

std::string Refusal(const std::function<void()>& run) {
    try {
        run();
    } catch (const SarvelloError& e) {
        return e.what();
    }
    return "(no refusal)";
}

// Each part's tag: the part's own texts and chapters, the cover art as the
// source has it, shared rather than copied.
TEST(HostileTag, PartTagsShareTheCoverArt) {
    for (int major : {3, 4}) {
        const Bytes picture = Picture(Large, major);
        auto s = SourceWithTag(TagOf({Text("TIT2", "Show", major), picture, Chap("a", 0, 10000, "One"),
                                      Chap("b", 10000, 52245, "Two"), Ctoc("toc", true, {"a", "b"})},
                                     major));
        const Id3v2PartTag tags(s.source);
        EXPECT_EQ(tags.SourceTexts().Title, "Show");
        PartTagPlace place{1, 2, 0.0, 10.0, 0.026, {}, {}};
        const ByteChain chain = tags.Render(s.parts, 1, place);
        EXPECT_TRUE(SharesSource(chain, s.source)) << major;
        const Bytes part = chain.Flatten();
        EXPECT_EQ(part[3], major);
        EXPECT_EQ(IdsOf(part), (std::vector<std::string>{"TIT2", "APIC", "CHAP", "CTOC", "TRCK"})) << major;
        EXPECT_EQ(BodyOf(part, "APIC"), Bytes(picture.begin() + 10, picture.end())) << major;
        EXPECT_EQ(Id3v2PartTag(SourceWithTag(part).source).SourceTexts().Track, "1/2");
    }
    // A picture described in UTF-8 stays as stored in the part's ID3v2.4 tag.
    Bytes body{3};
    test::Append(body, "image/png", true);
    body.push_back(3);
    test::Append(body, "Caf\xC3\xA9 \xF0\x9F\x8E\xB5", true);
    body.resize(body.size() + Large, 5);
    auto s = SourceWithTag(TagOf({Frame("APIC", body, 4)}, 4));
    const ByteChain chain = Id3v2PartTag(s.source).Render(s.parts, 1, {1, 1, 0.0, 52.0, 0.026, {}, {}});
    EXPECT_TRUE(SharesSource(chain, s.source));
    EXPECT_EQ(BodyOf(chain.Flatten(), "APIC"), body);
}

TEST(HostileTag, WhatMustBeRewrittenPastTheLimitIsRefused) {
    const std::string huge(Large, 'x');
    // A user text is read for each part, to tell whether it describes the whole source.
    Bytes user{0};
    test::Append(user, "Notes", true);
    test::Append(user, huge);
    const struct {
        const char* what;
        Bytes tag;
        std::string partTag, chapters;
    } cases[] = {
        {"a title inside a chapter", TagOf({Chap("a", 0, 1000, huge)}),
         "The file's ID3v2 tag takes 8 MiB, of which 8 MiB would be rewritten for each part (the largest frame: "
         "CHAP, 8 MiB); at most 8 MiB are. Cover art and other binary frames of any size are copied as they are.",
         "The chapters of the file's ID3v2 tag take 8 MiB; at most 8 MiB of chapters are read."},
        {"a user text", TagOf({Frame("TXXX", user)}), "the largest frame: TXXX", "(no refusal)"},
        {"a tag whose frames cannot be told apart", TagOf({Frame("APIC", Bytes(Large, 1)), Frame("x!yz", {1})}),
         "its frames cannot be told apart as it is stored",
         "its frames cannot be told apart as it is stored, so its chapters are not read"},
    };
    for (const auto& c : cases) {
        auto s = SourceWithTag(c.tag);
        EXPECT_NE(Refusal([&] { Id3v2PartTag tags(s.source); }).find(c.partTag), std::string::npos) << c.what;
        EXPECT_NE(Refusal([&] { ReadChapters(s.source); }).find(c.chapters), std::string::npos) << c.what;
        // The status line counts no chapters rather than failing the open.
        EXPECT_EQ(ChapterCount(s.source), 0) << c.what;
    }
}

// The chaptered copy of a large tag: its frames as stored, shared, its old
// chapters replaced by the new ones.
TEST(HostileTag, TheChapteredCopyKeepsTheFramesAsStored) {
    for (int major : {3, 4}) {
        const Bytes picture = Picture(Large, major);
        const Bytes title = Text("TIT2", "Show", major);
        auto s = SourceWithTag(TagOf({title, Chap("old", 0, 52245, "Old"), picture}, major));
        const std::vector<Chapter> chapters{{"chp0", 0, 20000, "First", ""}, {"chp1", 20000, 52245, "Second", "Ann"}};
        const ByteChain chain = ChapteredTag(s.source, chapters);
        EXPECT_TRUE(SharesSource(chain, s.source));
        const Bytes tag = chain.Flatten();
        EXPECT_EQ(tag[3], major);
        EXPECT_EQ(IdsOf(tag), (std::vector<std::string>{"TIT2", "APIC", "CTOC", "CHAP", "CHAP"})) << major;
        EXPECT_EQ(BodyOf(tag, "APIC"), Bytes(picture.begin() + 10, picture.end()));
        const SourceChapters read = ReadChapters(SourceWithTag(tag).source);
        ASSERT_EQ(read.Chapters.size(), 2u);
        EXPECT_EQ(read.Chapters[1].Title, "Second");
        EXPECT_EQ(read.Chapters[1].Artist, "Ann");
    }
    // ID3v2.2 frames would have to be converted.
    Bytes v22{'I', 'D', '3', 2, 0, 0};
    test::AppendSynchSafe(v22, static_cast<uint32_t>(Large + 6));
    v22.insert(v22.end(), {'P', 'I', 'C', static_cast<uint8_t>(Large >> 16), static_cast<uint8_t>(Large >> 8),
                           static_cast<uint8_t>(Large)});
    v22.resize(v22.size() + Large, 1);
    EXPECT_NE(Refusal([&] { ChapteredTag(SourceWithTag(v22).source, {}); }).find("(ID3v2.2)"), std::string::npos);
}

// A chain of tables, each listing the next, the last listing the chapters:
// read in order, and in a part's tag kept as long as it leads to a chapter
// the part holds.
TEST(HostileTag, LongChainsOfTablesKeepTheirMeaning) {
    constexpr int Tables = 5000;
    std::vector<Bytes> frames;
    for (int i = 0; i < Tables; ++i) {
        frames.push_back(i + 1 < Tables ? Ctoc("t" + std::to_string(i), i == 0, {"t" + std::to_string(i + 1)})
                                        : Ctoc("t" + std::to_string(i), false, {"b", "a"}));
    }
    frames.push_back(Chap("a", 0, 10000, "A"));
    frames.push_back(Chap("b", 10000, 52245, "B"));
    auto s = SourceWithTag(TagOf(frames));
    const SourceChapters read = ReadChapters(s.source);
    ASSERT_EQ(read.Chapters.size(), 2u);
    EXPECT_EQ(read.Chapters[0].Id, "b");

    const Id3v2PartTag tags(s.source);
    const auto count = [](const Bytes& tag, const std::string& id) {
        const std::vector<std::string> ids = IdsOf(tag);
        return std::count(ids.begin(), ids.end(), id);
    };
    // Part 1 holds chapter a: the whole chain stays, its last table lists a alone.
    const Bytes first = tags.Render(s.parts, 1, {1, 2, 0.0, 10.0, 0.026, {}, {}}).Flatten();
    EXPECT_EQ(count(first, "CTOC"), Tables);
    EXPECT_EQ(count(first, "CHAP"), 1);
    // A part inside the first chapter holds neither whole: every table goes.
    const Bytes none = tags.Render(s.parts, 1, {1, 2, 3.0, 4.0, 0.026, {}, {}}).Flatten();
    EXPECT_EQ(count(none, "CTOC"), 0);
    EXPECT_EQ(count(none, "CHAP"), 0);

    // TagLib holds about a kilobyte a frame: more frames than it is given are refused.
    std::vector<Bytes> many(MaxTagLibFrames + 1, Ctoc("t", false, {"a"}));
    many.push_back(Chap("a", 0, 10000, "A"));
    auto crowded = SourceWithTag(TagOf(many));
    const std::string refusal = "The file's ID3v2 tag holds 20002 frames; at most 20000 are read.";
    EXPECT_EQ(Refusal([&] { ReadChapters(crowded.source); }), refusal);
    EXPECT_EQ(Refusal([&] { Id3v2PartTag tags(crowded.source); }), refusal);
    // The chaptered copy copies the frames as stored, TagLib renders the new chapters alone.
    EXPECT_EQ(Refusal([&] { ChapteredTag(crowded.source, {}); }), "(no refusal)");
}

// A chapter of an empty id (two terminators in a row), listed beside one the
// part does not hold: the part's tag renders (TagLib 1.13 reads before an
// empty id it is given back in a table) and keeps the chapter.
TEST(HostileTag, TablesListingEmptyIdsRender) {
    auto s = SourceWithTag(TagOf({Ctoc("toc", true, {"", "b"}), Chap("", 0, 10000, "A"), Chap("b", 10000, 20000, "B")}));
    const Bytes tag = Id3v2PartTag(s.source).Render(s.parts, 1, {1, 1, 0.0, 10.0, 0.026, {}, {}}).Flatten();
    const SourceChapters read = ReadChapters(SourceWithTag(tag).source);
    ASSERT_EQ(read.Chapters.size(), 1u);
    EXPECT_EQ(read.Chapters[0].Title, "A");
    EXPECT_TRUE(read.Notes.empty());
}

}  // namespace
}  // namespace sarvello
