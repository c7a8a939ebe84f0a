#include <gtest/gtest.h>

#include <string>

#include "core/tags/Id3v1.h"
#include "core/parts/PartTable.h"
#include "core/tags/PartTagTexts.h"

namespace sarvello {
namespace {

constexpr uint32_t Frames = 1000;

PartTable TwoParts() {
    PartTable t;
    t.PartCount = 2;
    t.CutFrames[1] = 0;
    t.CutFrames[2] = 500;
    DerivePartBounds(t, Frames);
    return t;
}

// What the tag panel stores: the texts it shows, with one field changed.
TagFields Shown(const PartTable& t, int p) { return TagFieldsFromRecord(t.Tag(p)); }

const std::string LongArtist = "\xE5\x9D\x82\xE6\x9C\xAC\xE9\xBE\x8D\xE4\xB8\x80 and the Orchestra of Far Places";

TEST(PartTagTexts, TextsThatChangeAreThePartsOwnAtFullLength) {
    PartTable t = TwoParts();
    TagFields f = Shown(t, 1);
    f.Artist = LongArtist;
    ApplyTags(t, 1, f);
    EXPECT_EQ(OwnPartTexts(t, 1), ArtistField);
    EXPECT_EQ(PartTagTexts(t, 1).Artist, LongArtist);
    EXPECT_EQ(Shown(t, 1).Artist, std::string("???? and the Orchestra of Far ").substr(0, 30));
    EXPECT_EQ(OwnPartTexts(t, 2), 0);

    // Setting the panel again with another field changed keeps the artist,
    // which the panel shows cut down; a field cleared is own and empty.
    f = Shown(t, 1);
    f.Album = "Edited";
    f.Title = "";
    ApplyTags(t, 1, f);
    EXPECT_EQ(PartTagTexts(t, 1).Artist, LongArtist);
    EXPECT_EQ(OwnPartTexts(t, 1), ArtistField | AlbumField);
    f = Shown(t, 1);
    f.Album = "";
    ApplyTags(t, 1, f);
    EXPECT_EQ(OwnPartTexts(t, 1), ArtistField | AlbumField);
    EXPECT_EQ(PartTagTexts(t, 1).Album, "");

    // A record changed behind the own text's back wins: the text is no longer own.
    t.PartTags[1][33] = 'X';
    EXPECT_EQ(OwnPartTexts(t, 1) & ArtistField, 0);
}

TEST(PartTagTexts, TheSourcesTextFillsWhatThePartWasNotGiven) {
    PartTable t = TwoParts();
    TagFields f = Shown(t, 2);
    f.Title = "Own title";
    ApplyTags(t, 2, f);
    const TagFields source{.Title = "Source title", .Artist = LongArtist, .Year = "2004-05-06"};
    const TagFields shown = EffectivePartTexts(t, 2, source);
    EXPECT_EQ(shown.Title, "Own title");
    EXPECT_EQ(shown.Artist, LongArtist);
    EXPECT_EQ(shown.Year, "2004-05-06");
    EXPECT_EQ(EffectivePartTexts(t, 1, source).Title, "Source title");
}

}  // namespace
}  // namespace sarvello
