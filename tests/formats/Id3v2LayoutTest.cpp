/*
 * Checks that WalkId3v2Tag either lists every frame of a tag with its body size or refuses the
 * whole tag, across ID3v2.2, 2.3 and 2.4 headers. It also checks that TagOfFrames builds a new tag
 * from chosen frame indexes with the padding asked for. Tags are built byte by byte with the test
 * helpers, so each case pins one header or size rule, and Ids turns a walk into strings that one
 * table of expected lists can compare.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/Id3v2Layout.h"
#include "support/Id3v2Bytes.h"

namespace sarvello {
namespace {

using test::Bytes;
using test::Frame;
using test::TagOf;
using test::Text;

std::vector<std::string> Ids(const Bytes& tag) {
    const auto layout = WalkId3v2Tag(tag);
    if (!layout) return {"(not walked)"};
    std::vector<std::string> ids;
    // Each entry is id and body size: Text("TIT2", "Song") gives TIT2:5, one encoding byte plus
    // four characters, and a refused walk shows as the single "(not walked)" entry.
    for (const Id3v2FrameBytes& f : layout->Frames) ids.push_back(f.Id + ":" + std::to_string(f.BodySize));
    return ids;
}

TEST(Id3v2Layout, TagsAreWalkedFrameByFrameOrNotAtAll) {
    const Bytes big(300, 'x');
    // Size bytes 0,0,0,12 cover a six-byte TT2 header, three body bytes (encoding 0, "Hi") and
    // three zero padding bytes, so TT2:3 is expected.
    Bytes v22{'I', 'D', '3', 2, 0, 0, 0, 0, 0, 12, 'T', 'T', '2', 0, 0, 3, 0, 'H', 'i', 0, 0, 0};
    Bytes extended23 = TagOf({Text("TIT2", "A")}, 3, 0x40);
    // Flag 0x40 announces an extended header; these ten bytes are its size field of 6 and six zero
    // bytes.
    extended23.insert(extended23.begin() + 10, {0, 0, 0, 6, 0, 0, 0, 0, 0, 0});
    // Raises the tag size by the ten inserted bytes so the frames still end inside the tag.
    extended23[9] = static_cast<uint8_t>(extended23[9] + 10);
    const struct {
        const char* what;
        Bytes tag;
        std::vector<std::string> ids;
    } cases[] = {
        {"2.3 frames, then padding", TagOf({Text("TIT2", "Song"), Frame("PRIV", big)}, 3, 0, 20),
         {"TIT2:5", "PRIV:300"}},
        {"2.4 synch-safe sizes", TagOf({Text("TIT2", "Song", 4), Frame("PRIV", big, 4)}, 4), {"TIT2:5", "PRIV:300"}},
        {"2.2 three-character ids", v22, {"TT2:3"}},
        {"2.3 extended header skipped", extended23, {"TIT2:2"}},
        {"too few bytes left for a header end the frames", [&] {
             Bytes t = TagOf({Text("TIT2", "A")}, 3, 0, 0);
             // Three bytes are too few for a ten-byte frame header, so the walk keeps the frames
             // found so far instead of refusing.
             t.insert(t.end(), {'T', 'A', 'L'});
             t[9] = static_cast<uint8_t>(t[9] + 3);
             return t;
         }(), {"TIT2:2"}},
        {"2.3 unsynchronised as a whole", TagOf({Text("TIT2", "A")}, 3, 0x80), {"(not walked)"}},
        {"a lower-case frame id", TagOf({Text("tit2", "A")}), {"(not walked)"}},
        {"a frame past the tag's end", [&] {
             Bytes t = TagOf({Text("TIT2", "Song")});
             // Bytes 14 to 17 are the first frame's size; a low byte of 50 makes the frame run
             // past the tag's end.
             t[17] = 50;
             return t;
         }(), {"(not walked)"}},
        {"an empty frame passed over", TagOf({Frame("PRIV", {}), Text("TIT2", "A")}), {"TIT2:2"}},
        {"a 2.4 size that is not synch-safe", [&] {
             Bytes t = TagOf({Frame("PRIV", big, 4)}, 4);
             // A synch-safe byte must have its top bit clear, so 0x80 breaks the rule.
             t[17] = 0x80;
             return t;
         }(), {"(not walked)"}},
        {"a 2.4 frame sized as 2.3 writers size it", [&] {
             // 300 as a plain number reads as 172 synch-safe, which lands inside the body.
             Bytes t = TagOf({Frame("PRIV", big), Text("TIT2", "A")}, 4);
             return t;
         }(), {"(not walked)"}},
        {"version 5", TagOf({Text("TIT2", "A")}, 5), {"(not walked)"}},
    };
    for (const auto& c : cases) EXPECT_EQ(Ids(c.tag), c.ids) << c.what;
}

TEST(Id3v2Layout, ChosenFramesMakeATagOfTheirOwn) {
    const Bytes tag = TagOf({Text("TIT2", "Song"), Text("TPE1", "Ann"), Text("TALB", "Live")}, 3, 0, 100);
    const auto layout = WalkId3v2Tag(tag);
    ASSERT_TRUE(layout);
    // Keeps frames 0 and 2 and asks for seven bytes of padding; the result must match a freshly
    // built tag of those frames.
    const Bytes picked = TagOfFrames(tag, *layout, {0, 2}, 7);
    EXPECT_EQ(picked, TagOf({Text("TIT2", "Song"), Text("TALB", "Live")}, 3, 0, 7));
    EXPECT_EQ(RenderedFramesEnd(picked), picked.size() - 7);
    EXPECT_EQ(SizeText(size_t{240} << 20), "240 MiB");
    // 12 * 1024 + 100 bytes show as "12 KiB": the extra 100 bytes are not shown.
    EXPECT_EQ(SizeText(12 * 1024 + 100), "12 KiB");
}

}  // namespace
}  // namespace sarvello
