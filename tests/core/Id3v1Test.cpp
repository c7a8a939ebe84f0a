/*
 * Tests ID3v1 record handling end to end: the genre table and its exact-name lookup, ReadSourceTag
 * copying or numbering the source's record into each part's record, and ApplyTags encoding typed
 * fields into fixed byte ranges. It also tests TagFieldsFromRecord decoding them back,
 * PartTagsView choosing between the whole file and a part, and the Latin-1, Windows-1252 and
 * numeric-field helpers. RecordOf builds a record byte by byte at the id3v1 offsets, and Bytes
 * slices one so byte ranges compare as strings.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/Error.h"
#include "core/tags/Id3v1.h"
#include "core/tags/PartTagTexts.h"
#include "core/text/NumericField.h"

namespace sarvello {
namespace {

// Writes the header, title and comment, fixed artist, album and year, then the last three bytes
// raw; b125 zero with a nonzero track is the ID3v1.1 layout, and a nonzero b125 models a comment
// that runs into byte 125.
Id3v1Record RecordOf(const std::string& title, const std::string& comment, uint8_t b125, uint8_t track,
                     uint8_t genre) {
    // Value-initialised, so every byte not written is zero padding.
    Id3v1Record r{};
    const std::string head = "TAG";
    std::copy(head.begin(), head.end(), r.begin());
    std::copy(title.begin(), title.end(), r.begin() + id3v1::TitleOffset);
    const std::string artist = "Artist", album = "Album", year = "1999";
    std::copy(artist.begin(), artist.end(), r.begin() + id3v1::ArtistOffset);
    std::copy(album.begin(), album.end(), r.begin() + id3v1::AlbumOffset);
    std::copy(year.begin(), year.end(), r.begin() + id3v1::YearOffset);
    std::copy(comment.begin(), comment.end(), r.begin() + id3v1::CommentOffset);
    r[125] = b125;
    r[126] = track;
    r[127] = genre;
    return r;
}

// The source's tag and the part table's records.
struct Tagged {
    SourceFile source;
    PartTable parts;
};

std::string Bytes(const Id3v1Record& r, size_t offset, size_t length) {
    // The length is explicit, so embedded zero bytes are kept and compared.
    return std::string(reinterpret_cast<const char*>(r.data() + offset), length);
}

TEST(Genres, TableOrderAndExactNames) {
    ASSERT_EQ(Genres.size(), 148u);
    EXPECT_EQ(Genres[0], "Blues");
    EXPECT_EQ(Genres[67], "Psychadelic");
    EXPECT_EQ(Genres[132], "BritPop");
    EXPECT_EQ(Genres[133], "Afro-Punk");
    EXPECT_EQ(Genres[134], "Polsk Punk");
    EXPECT_EQ(Genres[147], "Synthpop");
    // GenreIndex inverts the table at every index; no match, whether by case, a trailing space or
    // an empty name, gives 255.
    for (size_t j = 0; j < Genres.size(); ++j) {
        EXPECT_EQ(GenreIndex(Genres[j]), j) << Genres[j];  // names are unique
    }
    EXPECT_EQ(GenreIndex("jazz"), 255);  // exact comparison
    EXPECT_EQ(GenreIndex(""), 255);
    EXPECT_EQ(GenreIndex("Jazz "), 255);
}

TEST(ReadSourceTag, Id3v11SourceGivesEveryPartItsTrack) {
    Tagged s;
    s.source.HasId3v1 = true;
    s.source.SourceTag = RecordOf("Song", "A comment", 0, 7, 17);
    ReadSourceTag(s.source, s.parts);
    // Records past 255 still get track 7, because the source carries its own track number.
    for (int i : {1, 2, 255, 256, 1000}) {
        const Id3v1Record& r = s.parts.PartTags[static_cast<size_t>(i)];
        EXPECT_EQ(r[126], 7) << i;
        EXPECT_EQ(Bytes(r, 0, 125), Bytes(s.source.SourceTag, 0, 125)) << i;
        EXPECT_EQ(r[125], 0);
        EXPECT_EQ(r[127], 17);
    }
    // PartTags[0] stays all zero after the copy.
    EXPECT_EQ(s.parts.PartTags[0], Id3v1Record{});  // record 0 belongs to no part
}

TEST(ReadSourceTag, CommentRunningIntoByte125NumbersTheParts) {
    Tagged s;
    s.source.HasId3v1 = true;
    const std::string comment30 = "abcdefghijklmnopqrstuvwxyz0123";
    // The comment fills all 30 bytes, so byte 125 is nonzero and the source has no ID3v1.1 track.
    s.source.SourceTag = RecordOf("Song", comment30.substr(0, 28), static_cast<uint8_t>(comment30[28]),
                          static_cast<uint8_t>(comment30[29]), 200);
    ReadSourceTag(s.source, s.parts);
    struct Case {
        int part;
        uint8_t track;
    };
    // Each part is numbered by its index while it fits a byte; 256 and above get 0. Byte 125 is
    // zeroed and the comment is cut to 28 bytes.
    for (const Case c : {Case{1, 1}, Case{2, 2}, Case{255, 255}, Case{256, 0}, Case{1000, 0}}) {
        const Id3v1Record& r = s.parts.PartTags[static_cast<size_t>(c.part)];
        EXPECT_EQ(r[126], c.track) << c.part;
        EXPECT_EQ(r[125], 0) << c.part;
        EXPECT_EQ(Bytes(r, 97, 28), comment30.substr(0, 28));
    }
}

TEST(ReadSourceTag, FileWithoutTagEmptiesEveryRecord) {
    Tagged s;
    s.source.HasId3v1 = true;
    s.source.SourceTag = RecordOf("Old", "", 0, 1, 1);
    ReadSourceTag(s.source, s.parts);
    // The second read, with no tag, clears the records the first read filled.
    s.source.HasId3v1 = false;
    ReadSourceTag(s.source, s.parts);
    for (const auto& r : s.parts.PartTags) ASSERT_EQ(r, Id3v1Record{});
}

TEST(ApplyTags, FieldRules) {
    struct Case {
        const char* what;
        TagFields fields;
        size_t offset, length;
        std::string bytes;
    };
    const std::string title35 = "12345678901234567890123456789012345";
    // Year pads with spaces and title with zeros; "256" is cut like LimitNumericField to "25",
    // stored as 0x19; empty or zero track leaves the old byte 9.
    const std::vector<Case> cases = {
        {"year padded", {.Year = "99"}, 93, 4, "99  "},
        {"empty year is spaces", {.Year = ""}, 93, 4, "    "},
        {"year cut to four", {.Year = "01234"}, 93, 4, "0123"},
        {"blanks of a year count as empty", {.Year = "    "}, 93, 4, "    "},
        {"digits typed after blanks are kept", {.Year = "    2004"}, 93, 4, "2004"},
        {"title cut to 30", {.Title = title35}, 3, 30, title35.substr(0, 30)},
        {"short title zero padded", {.Title = "Hi"}, 3, 5, std::string("Hi\0\0\0", 5)},
        {"comment cut to 28, byte 125 zero", {.Comment = title35}, 97, 29, title35.substr(0, 28) + '\0'},
        {"Latin-1 kept, others as ?", {.Artist = "Bj\xC3\xB6rk \xE6\x9D\xB1"}, 33, 7, "Bj\xF6rk ?"},
        {"genre by table index", {.Genre = "Rock"}, 127, 1, std::string(1, '\x11')},
        {"genre by exact name only", {.Genre = "rock"}, 127, 1, std::string(1, '\xFF')},
        {"no genre", {}, 127, 1, std::string(1, '\xFF')},
        {"track", {.Track = "12"}, 126, 1, std::string(1, '\x0C')},
        {"track over 255 cut like the field", {.Track = "256"}, 126, 1, std::string(1, '\x19')},
        {"empty track keeps the byte", {.Track = ""}, 126, 1, std::string(1, '\x09')},
        {"zero track keeps the byte", {.Track = "0"}, 126, 1, std::string(1, '\x09')},
    };
    for (const Case& c : cases) {
        Tagged s;
        // Prefilled with an old title, track 9 and genre 5, so each case shows what ApplyTags
        // overwrites and what it leaves.
        s.parts.PartTags[3] = RecordOf("Old title that is long enough", "Old comment", 0, 9, 5);
        ASSERT_TRUE(ApplyTags(s.parts, 3, c.fields)) << c.what;
        EXPECT_EQ(Bytes(s.parts.PartTags[3], c.offset, c.length), c.bytes) << c.what;
        EXPECT_EQ(Bytes(s.parts.PartTags[3], 0, 3), "TAG");
    }
}

// Whether anything was typed is the tag panel's question (PartsPanelTest);
// ApplyTags stores into the one record it is given.
TEST(ApplyTags, OnlyThatRecord) {
    Tagged s;
    s.parts.PartTags[1] = RecordOf("One", "", 0, 1, 1);
    const Tagged before = s;

    // With no part selected the panel goes to record 0, which no part file uses.
    EXPECT_TRUE(ApplyTags(s.parts, 0, {.Title = "Loose"}));
    EXPECT_EQ(Bytes(s.parts.PartTags[0], 3, 5), "Loose");
    EXPECT_EQ(s.parts.PartTags[1], before.parts.PartTags[1]);

    const auto stored = s.parts.PartTags;
    // Indices outside the table return false and leave every record as it was.
    EXPECT_FALSE(ApplyTags(s.parts, 1001, {.Title = "Out"}));
    EXPECT_FALSE(ApplyTags(s.parts, -1, {.Title = "Out"}));
    EXPECT_EQ(s.parts.PartTags, stored);
}

TEST(TagFields, RoundTripThroughARecord) {
    Tagged s;
    // The title's non-ASCII character fits Latin-1, so it survives the record's encoding and
    // decodes back equal.
    const TagFields in{"T\xC3\xADtulo", "Artist", "Album", "2004", "3", "Note", "Jazz"};
    ApplyTags(s.parts, 2, in);
    EXPECT_EQ(TagFieldsFromRecord(s.parts.PartTags[2]), in);
}

TEST(PartTagsView, OriginalFileAndParts) {
    Tagged s;
    s.source.HasId3v1 = true;
    s.source.SourceTag = RecordOf("Song", "Source comment", 0, 4, 8);
    ReadSourceTag(s.source, s.parts);
    ApplyTags(s.parts, 1, {.Title = "First", .Comment = "Part comment", .Genre = "Jazz"});

    // With a single part the view is the unsplit file: its comment comes from the source's tag,
    // while the title and genre come from record 1.
    s.parts.PartCount = 1;
    PartTagView one = PartTagsView(s.source, s.parts, 1);
    EXPECT_EQ(one.PartName, "Original File");
    EXPECT_EQ(one.Fields.Title, "First");
    EXPECT_EQ(one.Fields.Comment, "Source comment");  // while unsplit: the source's comment
    EXPECT_EQ(one.Fields.Genre, "Jazz");

    s.parts.PartCount = 3;
    PartTagView first = PartTagsView(s.source, s.parts, 1);
    EXPECT_EQ(first.PartName, "Part(1)");
    EXPECT_EQ(first.Fields.Comment, "Part comment");
    PartTagView third = PartTagsView(s.source, s.parts, 3);
    EXPECT_EQ(third.PartName, "Part(3)");
    // Track 4 and year 1999 come from the source's record, which ReadSourceTag copied into record
    // 3.
    EXPECT_EQ(third.Fields.Track, "4");
    EXPECT_EQ(third.Fields.Year, "1999");
    EXPECT_FALSE(third.KeepGenre);
}

// Without a tag the source's last 128 bytes are audio: the panel of the whole
// file shows empty fields, not those bytes as a comment.
TEST(PartTagsView, FileWithoutATagShowsEmptyFields) {
    Tagged s;
    s.source.HasId3v1 = false;
    // Filled with 'U' to show that without a tag those bytes are never decoded.
    s.source.SourceTag.fill('U');
    ReadSourceTag(s.source, s.parts);
    s.parts.PartCount = 1;
    const PartTagView view = PartTagsView(s.source, s.parts, 1);
    EXPECT_EQ(view.PartName, "Original File");
    EXPECT_EQ(view.Fields, TagFields{});
    EXPECT_FALSE(view.KeepGenre);
}

TEST(TagFields, YearOfBlanksIsEmpty) {
    Id3v1Record r = RecordOf("x", "", 0, 0, 0);
    for (size_t i = 0; i < id3v1::YearLength; ++i) r[id3v1::YearOffset + i] = ' ';
    EXPECT_EQ(TagFieldsFromRecord(r).Year, "");
    r[id3v1::YearOffset] = '9';
    r[id3v1::YearOffset + 1] = '9';
    // ApplyTags pads "99" with spaces to four bytes, and decoding drops them again.
    EXPECT_EQ(TagFieldsFromRecord(r).Year, "99");  // as this program pads it
}

TEST(PartTagsView, GenreSelection) {
    Tagged s;
    s.source.HasId3v1 = true;
    s.parts.PartCount = 2;
    s.parts.PartTags[2] = RecordOf("x", "", 0, 0, 200);
    PartTagView unnamed = PartTagsView(s.source, s.parts, 2);
    // Genre 200 is past the 148-entry table, so it has no name.
    EXPECT_TRUE(unnamed.KeepGenre);  // no name for 200: the box keeps its selection
    EXPECT_EQ(unnamed.Fields.Genre, "");

    s.parts.PartTags[2][127] = 8;
    s.source.HasId3v1 = false;
    PartTagView untagged = PartTagsView(s.source, s.parts, 2);
    // With no source tag, genre 8 in the record is not shown even though it has a name.
    EXPECT_FALSE(untagged.KeepGenre);  // a file without a tag shows no genre
    EXPECT_EQ(untagged.Fields.Genre, "");
}

TEST(Latin1, ConversionBothWays) {
    EXPECT_EQ(Latin1ToUtf8("caf\xE9"), "caf\xC3\xA9");
    EXPECT_EQ(Utf8ToLatin1("caf\xC3\xA9"), "caf\xE9");
    EXPECT_EQ(Utf8ToLatin1("\xE2\x82\xAC"), "?");          // the euro sign
    EXPECT_EQ(Utf8ToLatin1("\xF0\x9F\x8E\xB5!"), "?!");    // one character, one "?"
    // Each stray byte or cut sequence becomes one "?", and an overlong form gives one per byte.
    EXPECT_EQ(Utf8ToLatin1("a\xFF" "b\xC3"), "a?b?");      // broken UTF-8, cut sequence
    EXPECT_EQ(Utf8ToLatin1("\xC0\xAF"), "??");             // overlong form
}

TEST(Windows1252, TheCodePagesOwnCharactersAndLatin1) {
    // ’ “ ” – … € from a Windows editor; é as in Latin-1; 0x81 is undefined.
    EXPECT_EQ(Windows1252ToUtf8("It\x92s \x93hi\x94 \x96 \x85 \x80 caf\xE9 \x81"),
              "It\u2019s \u201Chi\u201D \u2013 \u2026 \u20AC caf\u00E9 \u0081");
    EXPECT_EQ(Windows1252ToUtf8("\x9F\x8A plain"), "\u0178\u0160 plain");
}

TEST(NumericField, ParseInteger) {
    struct Case {
        const char* text;
        std::optional<int32_t> value;
    };
    // Signs, surrounding spaces, and "0x" or "$" hex prefixes are accepted; "$FFFFFFFF" wraps to
    // -1 as 32 bits, but "$100000000" and decimals past INT32_MAX fail.
    const Case cases[] = {
        {"250", 250}, {"-3", -3}, {"+7", 7}, {" 42 ", 42}, {"0x20", 32}, {"0X1f", 31}, {"$20", 32},
        {"-$10", -16}, {"$FFFFFFFF", -1}, {"2147483647", 2147483647}, {"-2147483648", INT32_MIN},
        {"2147483648", std::nullopt}, {"abc", std::nullopt}, {"", std::nullopt}, {"0x", std::nullopt},
        {"12a", std::nullopt}, {"$100000000", std::nullopt}, {"1 2", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseInteger(c.text), c.value) << c.text;
}

TEST(NumericField, LimitDropsTrailingDigits) {
    struct Case {
        const char* text;
        int32_t max;
        const char* result;
    };
    const Case cases[] = {
        {"256", 255, "25"}, {"253", 255, "253"}, {"20045", 9999, "2004"}, {"01234", 9999, "01234"},
        {"75", 59, "7"},    {"", 255, ""},       {"99999999999", 255, "99"},
    };
    for (const Case& c : cases) EXPECT_EQ(LimitNumericField(c.text, c.max), c.result) << c.text;
    // Non-numeric text throws SarvelloError with this message rather than returning a cut value.
    try {
        LimitNumericField("12ab", 255);
        FAIL();
    } catch (const SarvelloError& e) {
        EXPECT_STREQ(e.what(), "'12ab' is not a valid integer value");
    }
    EXPECT_TRUE(IsNumericFieldKey(U'0'));
    // Code 8 (backspace in ASCII) is accepted along with digits, while letters and '-' are
    // refused.
    EXPECT_TRUE(IsNumericFieldKey(8));
    EXPECT_FALSE(IsNumericFieldKey(U'a'));
    EXPECT_FALSE(IsNumericFieldKey(U'-'));
}

}  // namespace
}  // namespace sarvello
