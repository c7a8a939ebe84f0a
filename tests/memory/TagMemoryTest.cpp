// What reading and rewriting a large ID3v2 tag costs in memory beside the
// source file (CountingNew.h): cover art of any size is held once, by the
// source, however many parts carry it; what must be rewritten is refused
// before it is copied.

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "CountingNew.h"
#include "core/files/ByteChain.h"
#include "core/Error.h"
#include "formats/Chapters.h"
#include "formats/Id3v2Layout.h"
#include "formats/Id3v2PartTag.h"
#include "support/Id3v2Bytes.h"

namespace sarvello {
namespace {

using test::Chap;
using test::Ctoc;
using test::PeakBytes;
using test::Picture;
using test::ResetPeak;
using test::SourceWithTag;
using test::TagOf;
using test::Text;

constexpr size_t MiB = size_t{1} << 20;
constexpr size_t Art = 48 * MiB;

TEST(TagMemory, CoverArtIsHeldOnceForEveryPart) {
    auto s = SourceWithTag(TagOf({Text("TIT2", "Show"), Picture(Art), Chap("a", 0, 10000, "One"),
                                  Chap("b", 10000, 52245, "Two"), Ctoc("toc", true, {"a", "b"})}));
    const size_t before = ResetPeak();
    {
        const Id3v2PartTag tags(s.source);
        // Five parts' tags at once, as a split holds one at a time.
        std::vector<ByteChain> parts;
        for (int p = 1; p <= 5; ++p) parts.push_back(tags.Render(s.parts, 1, {p, 5, 0.0, 10.0, 0.026, {}, {}}));
        EXPECT_GT(parts.back().Size(), Art);
        const SourceChapters read = ReadChapters(s.source);
        EXPECT_EQ(read.Chapters.size(), 2u);
        const ByteChain copy = ChapteredTag(s.source, {{"chp0", 0, 52245, "All", ""}});
        EXPECT_GT(copy.Size(), Art);
    }
    EXPECT_LE(PeakBytes() - before, 4 * MiB);
}

TEST(TagMemory, WhatCannotBeHeldIsRefusedBeforeItIsCopied) {
    auto s = SourceWithTag(TagOf({Chap("a", 0, 1000, std::string(Art, 'x'))}));
    const size_t before = ResetPeak();
    EXPECT_THROW(Id3v2PartTag tags(s.source), SarvelloError);
    EXPECT_THROW(ReadChapters(s.source), SarvelloError);
    EXPECT_LE(PeakBytes() - before, MiB);
}

}  // namespace
}  // namespace sarvello
