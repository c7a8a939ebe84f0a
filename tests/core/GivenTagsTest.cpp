/*
 * Tests GiveTags and GiveTagsToParts, which store typed tag texts into one part's ID3v1 record or
 * into every part from a given one on. ThreeParts builds a tagged source cut into three parts, and
 * ReadSourceTag gives each part a copy of the source's record. After a call, each test reads the
 * part back three ways: the record as the panel decodes it, the set of fields the part now counts
 * as its own, and the full-length texts from PartTagTexts. The other parts' records must stay
 * equal to the source.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/tags/GivenTags.h"
#include "core/tags/Id3v1.h"
#include "core/tags/PartTagTexts.h"

namespace sarvello {
namespace {

// Total frame count handed to DerivePartBounds; the cuts at 0, 300 and 600 all fall inside it.
constexpr uint32_t Frames = 900;

// An ID3v1.1 source (track 7 unless told, genre 17) cut into three parts,
// each record a copy of the source's tag.
struct ThreeParts {
    explicit ThreeParts(uint8_t track = 7) {
        source.HasId3v1 = true;
        StoreTagFields(source.SourceTag, Source);
        // The track byte is overwritten after the fields are stored, so ThreeParts(0) yields a
        // record with no track number.
        source.SourceTag[id3v1::TrackOffset] = track;
        parts.PartCount = 3;
        parts.CutFrames[1] = 0;
        parts.CutFrames[2] = 300;
        parts.CutFrames[3] = 600;
        // Bounds come first, then ReadSourceTag copies the source's record into each part's
        // record.
        DerivePartBounds(parts, Frames);
        ReadSourceTag(source, parts);
    }
    // The record every untouched part must still decode to; its Track "7" matches the default
    // track byte.
    static inline const TagFields Source{.Title = "Song",
                                         .Artist = "Artist",
                                         .Album = "Album",
                                         .Year = "1999",
                                         .Track = "7",
                                         .Comment = "A comment",
                                         .Genre = std::string(Genres[17])};
    SourceFile source;
    PartTable parts;
};

const std::string LongTitle = "A title longer than the thirty bytes of a record";

TEST(GiveTags, GivenFieldsReplaceWhatThePanelShowsAndBecomeOwnAsAsked) {
    struct Case {
        const char* what;
        GivenTags tags;
        TagFields record;     // the part's record afterwards, as the panel reads it
        TagFieldSet own;      // its own texts afterwards
        std::string title;    // its title at full length
        std::string track;    // its track text
    };
    TagFields renamed = ThreeParts::Source;
    renamed.Title = "New";
    TagFields cut = ThreeParts::Source;
    // The record holds only the first 30 bytes, while PartTagTexts keeps the whole title.
    cut.Title = LongTitle.substr(0, 30);
    TagFields retracked = ThreeParts::Source;
    retracked.Track = "3";
    const TagFields typed{.Title = "Typed", .Artist = "Other", .Album = "", .Year = "2001", .Track = "",
                          .Comment = "", .Genre = ""};
    // typed gives an empty Track, and an empty track leaves the record's byte alone, so the stored
    // record still reads "7".
    TagFields stored = typed;
    stored.Track = "7";
    const Case cases[] = {
        {"one field changed", {.Texts = {.Title = "New"}, .Fields = TitleField}, renamed, TitleField, "New", "7"},
        {"the record's own text, not kept", {.Texts = {.Title = "Song"}, .Fields = TitleField}, ThreeParts::Source, 0,
         "Song", "7"},
        {"the record's own text, kept",
         {.Texts = {.Title = "Song"}, .Fields = TitleField, .KeptOwn = TitleField},
         ThreeParts::Source, TitleField, "Song", "7"},
        {"a text longer than the record", {.Texts = {.Title = LongTitle}, .Fields = TitleField}, cut, TitleField,
         LongTitle, "7"},
        {"a kept field that was not given", {.Texts = {.Title = "New"}, .Fields = 0, .KeptOwn = TitleField},
         ThreeParts::Source, 0, "Song", "7"},
        {"track 0 keeps the part's own",
         {.Texts = {.Track = "0"}, .Fields = TrackField, .KeptOwn = TrackField},
         ThreeParts::Source, 0, "Song", "7"},
        {"another track", {.Texts = {.Track = "3"}, .Fields = TrackField, .KeptOwn = TrackField}, retracked,
         TrackField, "Song", "3"},
        {"every field, as the panel's Set gives them", {.Texts = typed}, stored,
         TitleField | ArtistField | AlbumField | YearField | CommentField | GenreField, "Typed", "7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ThreeParts t;
        // Only record 2 is given the tags; the loop below checks that parts 1 and 3 keep the
        // source's fields and own no texts.
        ASSERT_TRUE(GiveTags(t.source, t.parts, 2, c.tags));
        EXPECT_EQ(TagFieldsFromRecord(t.parts.Tag(2)), c.record);
        // A given text equal to the record's own is not counted as own unless KeptOwn names it,
        // and a field missing from Fields is ignored even when KeptOwn names it.
        EXPECT_EQ(OwnPartTexts(t.parts, 2), c.own);
        EXPECT_EQ(PartTagTexts(t.parts, 2).Title, c.title);
        EXPECT_EQ(PartTagTexts(t.parts, 2).Track, c.track);
        for (int other : {1, 3}) {
            EXPECT_EQ(TagFieldsFromRecord(t.parts.Tag(other)), ThreeParts::Source) << other;
            EXPECT_EQ(OwnPartTexts(t.parts, other), 0) << other;
        }
    }
    // A record without a track number holds 0, which a track given as 0 does
    // not claim either: the part's tag still numbers it.
    ThreeParts t(0);
    ASSERT_TRUE(GiveTags(t.source, t.parts, 2, {.Texts = {.Track = "0"}, .Fields = TrackField, .KeptOwn = TrackField}));
    EXPECT_EQ(OwnPartTexts(t.parts, 2), 0);
}

TEST(GiveTags, ToEveryPartFromTheFirstAskedAndNoneOutsideTheRecords) {
    ThreeParts t;
    const GivenTags tags{.Texts = {.Artist = "Band"}, .Fields = ArtistField, .KeptOwn = ArtistField};
    // Starting at part 2 leaves part 1's artist as the source's.
    GiveTagsToParts(t.source, t.parts, tags, 2);
    EXPECT_EQ(TagFieldsFromRecord(t.parts.Tag(1)).Artist, "Artist");
    for (int p : {2, 3}) {
        EXPECT_EQ(TagFieldsFromRecord(t.parts.Tag(p)).Artist, "Band") << p;
        EXPECT_EQ(OwnPartTexts(t.parts, p), ArtistField) << p;
    }
    // Without a first part, every part is given the artist, part 1 included.
    GiveTagsToParts(t.source, t.parts, tags);
    EXPECT_EQ(OwnPartTexts(t.parts, 1), ArtistField);
    // A record index the table does not have stores nothing.
    const PartTable before = t.parts;
    // Both one below and one past the table's slots return false, and the whole record array is
    // compared to show nothing was written.
    for (int n : {-1, MaxPartSlots}) {
        EXPECT_FALSE(GiveTags(t.source, t.parts, n, tags)) << n;
        EXPECT_EQ(t.parts.PartTags, before.PartTags) << n;
    }
}

}  // namespace
}  // namespace sarvello
