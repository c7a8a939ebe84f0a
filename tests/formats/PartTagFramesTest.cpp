// A part's ID3v2 tag is the source's tag frame for frame: copied as stored in
// the source's version, read whole whatever its header holds, the part's own
// texts in the places of the frames they stand for, the whole file's values
// dropped.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "core/parts/PartTable.h"
#include "core/tags/PartTagTexts.h"
#include "formats/Id3v2Layout.h"
#include "formats/Id3v2PartTag.h"
#include "support/Id3v2Bytes.h"

namespace sarvello {
namespace {

using test::Append;
using test::Bytes;
using test::Frame;
using test::SourceWithTag;
using test::TagOf;
using test::Text;

// A comment frame in Latin-1.
Bytes Comment(const std::string& lang, const std::string& description, const std::string& text, int major = 3) {
    Bytes body{0};
    Append(body, lang);
    Append(body, description, true);
    Append(body, text);
    return Frame("COMM", body, major);
}

Bytes UserText(const std::string& description, const std::string& text, int major = 3) {
    Bytes body{0};
    Append(body, description, true);
    Append(body, text);
    return Frame("TXXX", body, major);
}

// The frames of a rendered tag, id and whole frame, in order.
std::vector<std::pair<std::string, Bytes>> FramesOf(const Bytes& tag) {
    std::vector<std::pair<std::string, Bytes>> frames;
    if (const auto layout = WalkId3v2Tag(tag)) {
        for (const Id3v2FrameBytes& f : layout->Frames) {
            frames.emplace_back(f.Id, Bytes(tag.begin() + static_cast<long>(f.Offset), tag.begin() + static_cast<long>(f.End())));
        }
    }
    return frames;
}

std::vector<std::string> IdsOf(const Bytes& tag) {
    std::vector<std::string> ids;
    for (const auto& f : FramesOf(tag)) ids.push_back(f.first);
    return ids;
}

Bytes RenderFirst(const Bytes& source, PartTable* parts = nullptr) {
    auto s = SourceWithTag(source);
    if (parts != nullptr) s.parts = *parts;
    return Id3v2PartTag(s.source).Render(s.parts, 1, {1, 2, 0.0, 10.0, 0.026, {}, {}}).Flatten();
}

TEST(PartTagFrames, FramesAreCopiedAsStoredInTheSourcesVersion) {
    for (int major : {3, 4}) {
        const std::vector<Bytes> kept{
            Text("TIT2", "Show", major),
            Frame("XQZW", {1, 2, 0xFF, 0}, major),  // a frame no reader here knows
            Comment("eng", "", "first", major),
            Comment("deu", "", "zweite", major),
            Comment("eng", "note", "with a description", major),
            UserText("LABEL", "Label Two", major),
            Text("TPUB", "Label One", major),
            Text("TPUB", "Label Three", major),  // repeated, as the source has it
            Frame("PRIV", {'o', 0, 9, 9}, major),
        };
        const std::vector<Bytes> whole{
            Comment("eng", "iTunNORM", " 000003E8", major), UserText("iTunSMPB", " 00000000 00000210", major),
            UserText("itunpgap", "1", major),           UserText("replaygain_track_gain", "-6 dB", major),
            Frame("UFID", {'o', 0, 1}, major),          Frame("RVA2", {'t', 0, 1, 0, 0, 0}, major),
            // Asks to be dropped from a tag that is altered.
            Frame("TSSE", {0, 'x'}, major, major == 3 ? 0x80 : 0x40),
        };
        std::vector<Bytes> frames = kept;
        frames.insert(frames.begin() + 2, whole.begin(), whole.end());
        frames.push_back(Text("TLEN", "52245", major));
        const Bytes part = RenderFirst(TagOf(frames, major));
        ASSERT_GE(part.size(), 10u);
        EXPECT_EQ(part[3], major);
        const auto got = FramesOf(part);
        ASSERT_EQ(got.size(), kept.size() + 2) << major;
        for (size_t k = 0; k < kept.size(); ++k) EXPECT_EQ(got[k].second, kept[k]) << major << " frame " << k;
        // The part's own length and place, TLEN where the source's stood.
        EXPECT_EQ(got[kept.size()].second, Text("TLEN", "10000", major)) << major;
        EXPECT_EQ(got[kept.size() + 1].second, Text("TRCK", "1/2", major)) << major;
    }
}

// Tags whose headers TagLib 1.13 misreads, or whose frames it must convert,
// are read whole; ID3v2.2 becomes ID3v2.3.
TEST(PartTagFrames, TagsOfEveryFormAreReadWhole) {
    const Bytes title = Text("TIT2", "Show"), artist = Text("TPE1", "Ann");
    Bytes extended{'I', 'D', '3', 3, 0, 0x40};
    test::AppendSynchSafe(extended, static_cast<uint32_t>(10 + title.size() + artist.size()));
    extended.insert(extended.end(), {0, 0, 0, 6, 0, 0, 0, 0, 0, 0});  // size 6, no CRC
    extended.insert(extended.end(), title.begin(), title.end());
    extended.insert(extended.end(), artist.begin(), artist.end());

    Bytes footer = TagOf({Text("TIT2", "Show", 4), Text("TPE1", "Ann", 4)}, 4, 0x10);
    footer.insert(footer.end(), {'3', 'D', 'I', 4, 0, 0x10});
    footer.insert(footer.end(), footer.begin() + 6, footer.begin() + 10);

    Bytes v22{'I', 'D', '3', 2, 0, 0};
    Bytes frames22;
    for (const auto& [id, text] : {std::pair<std::string, std::string>{"TT2", "Show"}, {"TP1", "Ann"}}) {
        Append(frames22, id);
        frames22.insert(frames22.end(), {0, 0, static_cast<uint8_t>(text.size() + 1), 0});
        Append(frames22, text);
    }
    test::AppendSynchSafe(v22, static_cast<uint32_t>(frames22.size()));
    v22.insert(v22.end(), frames22.begin(), frames22.end());

    // Unsynchronised as a whole: a zero after each FF that a sync could start at.
    const Bytes priv = Frame("PRIV", {'o', 0, 0xFF, 0xE0});
    const Bytes plain = TagOf({Text("TIT2", "Show"), priv, Text("TPE1", "Ann")});
    Bytes unsynchronised(plain.begin(), plain.begin() + 10);
    unsynchronised[5] = 0x80;
    for (size_t i = 10; i < plain.size(); ++i) {
        unsynchronised.push_back(plain[i]);
        if (plain[i] == 0xFF) unsynchronised.push_back(0);
    }
    ASSERT_GT(unsynchronised.size(), plain.size());
    unsynchronised[9] = static_cast<uint8_t>(unsynchronised.size() - 10);

    const struct {
        const char* what;
        Bytes tag;
        int major;
    } cases[] = {
        {"ID3v2.3 unsynchronised as a whole", unsynchronised, 3},
        {"ID3v2.3 with an extended header", extended, 3},
        {"ID3v2.4 with a footer and no padding", footer, 4},
        {"ID3v2.4 without padding", TagOf({Text("TIT2", "Show", 4), Text("TPE1", "Ann", 4)}, 4), 4},
        {"ID3v2.2", v22, 3},
    };
    for (const auto& c : cases) {
        auto s = SourceWithTag(c.tag);
        const Id3v2PartTag tags(s.source);
        EXPECT_EQ(tags.SourceTexts().Title, "Show") << c.what;
        EXPECT_EQ(tags.SourceTexts().Artist, "Ann") << c.what;
        const Bytes part = tags.Render(s.parts, 1, {1, 1, 0.0, 10.0, 0.026, {}, {}}).Flatten();
        EXPECT_EQ(part[3], c.major) << c.what;
        const auto frames = FramesOf(part);
        std::vector<std::string> ids;
        for (const auto& [id, bytes] : frames) {
            if (id != "PRIV") {
                ids.push_back(id);
            } else {
                // Stored as it reads, the tag's unsynchronisation undone.
                EXPECT_EQ(bytes, priv) << c.what;
            }
        }
        EXPECT_EQ(ids, (std::vector<std::string>{"TIT2", "TPE1", "TRCK"})) << c.what;
    }
}

// The part's own texts stand where the frames they replace stood; what the
// part does not replace stays the source's.
TEST(PartTagFrames, OwnTextsTakeThePlacesOfTheirFrames) {
    const Bytes source = TagOf({Text("TIT2", "Show"), Text("TYER", "2004"), Text("TDAT", "0605"),
                                Comment("deu", "", "alt"), Comment("eng", "note", "kept"), Text("TPE1", "Ann"),
                                Comment("eng", "", "alt too")});
    auto s = SourceWithTag(source);
    TagFields fields = TagFieldsFromRecord(s.parts.Tag(1));
    fields.Title = "Neu \xE2\x80\x94 ganz";
    fields.Year = "1999";
    fields.Comment = "new";
    ASSERT_TRUE(ApplyTags(s.parts, 1, fields));
    const Bytes part = RenderFirst(source, &s.parts);
    EXPECT_EQ(IdsOf(part), (std::vector<std::string>{"TIT2", "TYER", "COMM", "COMM", "TPE1", "TRCK"}));
    const auto got = FramesOf(part);
    ASSERT_EQ(got.size(), 6u);
    const auto again = SourceWithTag(part);
    const Id3v2PartTag read(again.source);
    EXPECT_EQ(read.SourceTexts().Title, fields.Title);
    EXPECT_EQ(read.SourceTexts().Year, "1999");
    EXPECT_EQ(read.SourceTexts().Comment, "new");
    EXPECT_EQ(read.SourceTexts().Artist, "Ann");
    EXPECT_EQ(got[3].second, Comment("eng", "note", "kept"));

    // A full date in ID3v2.3: year, then day and month.
    fields.Year = "2017-03-09";
    PartTable dated = s.parts;
    ASSERT_TRUE(ApplyTags(dated, 1, fields));
    const auto dateFrames = FramesOf(RenderFirst(source, &dated));
    ASSERT_GE(dateFrames.size(), 3u);
    EXPECT_EQ(dateFrames[1].second, Text("TYER", "2017"));
    EXPECT_EQ(dateFrames[2].second, Text("TDAT", "0903"));
}

}  // namespace
}  // namespace sarvello
