/*
 * Converts between 128-byte ID3v1.1 records and the tag panel's UTF-8 texts. ReadSourceTag fills
 * every part's record from the source tag; TagFieldsFromRecord and PartTagsView read a record back
 * into texts, and StoreTagFields writes texts into one. FieldText and StoreField do the per-field
 * Latin-1 conversion through Latin1ToUtf8 and Utf8ToLatin1. A genre name is its index in Genres,
 * and any other name is stored as 255. Windows1252ToUtf8 is a separate decoder used on its own.
 */
#include "core/tags/Id3v1.h"

#include <algorithm>

#include "core/text/NumericField.h"
#include "core/text/Utf8.h"

namespace sarvello {

const std::array<std::string_view, GenreCount> Genres = {
    "Blues", "Classic Rock", "Country", "Dance", "Disco", "Funk", "Grunge", "Hip-Hop", "Jazz", "Metal",
    "New Age", "Oldies", "Other", "Pop", "R&B", "Rap", "Reggae", "Rock", "Techno", "Industrial",
    "Alternative", "Ska", "Death Metal", "Pranks", "Soundtrack", "Euro-Techno", "Ambient", "Trip-Hop",
    "Vocal", "Jazz+Funk",
    "Fusion", "Trance", "Classical", "Instrumental", "Acid", "House", "Game", "Sound Clip", "Gospel",
    "Noise",
    "AlternRock", "Bass", "Soul", "Punk", "Space", "Meditative", "Instrumental Pop", "Instrumental Rock",
    "Ethnic", "Gothic",
    "Darkwave", "Techno-Industrial", "Electronic", "Pop-Folk", "Eurodance", "Dream", "Southern Rock",
    "Comedy", "Cult", "Gangsta",
    "Top 40", "Christian Rap", "Pop/Funk", "Jungle", "Native American", "Cabaret", "New Wave",
    "Psychadelic", "Rave", "Showtunes",
    "Trailer", "Lo-Fi", "Tribal", "Acid Punk", "Acid Jazz", "Polka", "Retro", "Musical", "Rock & Roll",
    "Hard Rock",
    "Folk", "Folk-Rock", "National Folk", "Swing", "Fast Fusion", "Bebob", "Latin", "Revival", "Celtic",
    "Bluegrass",
    "Avantgarde", "Gothic Rock", "Progressive Rock", "Psychedelic Rock", "Symphonic Rock", "Slow Rock",
    "Big Band", "Chorus", "Easy Listening", "Acoustic",
    "Humour", "Speech", "Chanson", "Opera", "Chamber Music", "Sonata", "Symphony", "Booty Bass", "Primus",
    "Porn Groove",
    "Satire", "Slow Jam", "Club", "Tango", "Samba", "Folklore", "Ballad", "Power Ballad", "Rhythmic Soul",
    "Freestyle",
    "Duet", "Punk Rock", "Drum Solo", "Acapella", "Euro-House", "Dance Hall", "Goa", "Drum & Bass",
    "Club-House", "Hardcore",
    "Terror", "Indie", "BritPop", "Afro-Punk", "Polsk Punk", "Beat", "Christian Gangsta Rap",
    "Heavy Metal", "Black Metal", "Crossover",
    "Contemporary Christian", "Christian Rock", "Merengue", "Salsa", "Trash Metal", "Anime", "Jpop",
    "Synthpop",
};

namespace {

// A field's text up to its first zero byte, as UTF-8.
std::string FieldText(const Id3v1Record& r, size_t offset, size_t length) {
    const auto* begin = reinterpret_cast<const char*>(r.data() + offset);
    // A field filled to its full width has no zero byte, so the search stops at the field's end
    // and all of its bytes are read.
    const auto* end = std::find(begin, begin + length, '\0');
    return Latin1ToUtf8(std::string_view(begin, static_cast<size_t>(end - begin)));
}

// Copies at most length Latin-1 characters of text into the field; the rest
// of the field keeps the zeros it was cleared to.
void StoreField(Id3v1Record& r, size_t offset, size_t length, std::string_view utf8) {
    const std::string latin1 = Utf8ToLatin1(utf8);
    // The text is converted before it is cut, so the width counts characters: "Café" is 5 UTF-8
    // bytes but 4 Latin-1 bytes.
    const size_t n = std::min(length, latin1.size());
    std::copy_n(reinterpret_cast<const uint8_t*>(latin1.data()), n, r.begin() + static_cast<ptrdiff_t>(offset));
}

// Slot 0 counts as a record index here; PartTagsView also rejects 0, because it shows parts only.
bool IsRecordIndex(int n) { return n >= 0 && n < MaxPartSlots; }

}  // namespace

// Only leading and trailing spaces go, so "  1999 " gives "1999" and a blank inside stays.
std::string_view YearDigits(std::string_view year) {
    while (!year.empty() && year.front() == ' ') year.remove_prefix(1);
    while (!year.empty() && year.back() == ' ') year.remove_suffix(1);
    return year;
}

// The search is linear and the match exact and case-sensitive, so "rock" gives 255.
uint8_t GenreIndex(std::string_view name) {
    for (size_t j = 0; j < Genres.size(); ++j) {
        if (Genres[j] == name) return static_cast<uint8_t>(j);
    }
    return id3v1::NoGenre;
}

bool HasTagIdentifier(const Id3v1Record& record) {
    return record[0] == 'T' && record[1] == 'A' && record[2] == 'G';
}

void ReadSourceTag(const SourceFile& source, PartTable& parts) {
    // Full texts from an earlier import would otherwise count as own texts of the new file's
    // parts.
    parts.PartTexts.clear();
    if (!source.HasId3v1) {
        // Slot 0 is cleared as well, so no record keeps the "TAG" of a file loaded earlier.
        for (auto& record : parts.PartTags) record.fill(0);
        return;
    }
    const Id3v1Record& src = source.SourceTag;
    // A zero at byte 125 marks the ID3v1.1 layout, in which byte 126 is the track; otherwise bytes
    // 125 and 126 are the end of the comment.
    const bool v11 = src[id3v1::TrackMarkerOffset] == 0;
    // Slot 0 is left as it was when the source has a tag.
    for (int i = 1; i < MaxPartSlots; ++i) {
        Id3v1Record& r = parts.PartTags[PartTable::Slot(i)];
        // Copies "TAG", title, artist, album, year and comment, which is every byte before 125.
        std::copy_n(src.begin(), id3v1::TrackMarkerOffset, r.begin());
        // Every part record is written as ID3v1.1, whatever the source's layout.
        r[id3v1::TrackMarkerOffset] = 0;
        // For a source without a track, part 3 gets track 3 and part 300 gets 0, which the byte
        // can't exceed.
        r[id3v1::TrackOffset] = v11 ? src[id3v1::TrackOffset] : static_cast<uint8_t>(i <= 255 ? i : 0);
        r[id3v1::GenreOffset] = src[id3v1::GenreOffset];
    }
}

TagFields TagFieldsFromRecord(const Id3v1Record& record) {
    TagFields f;
    if (!HasTagIdentifier(record)) return f;
    f.Title = FieldText(record, id3v1::TitleOffset, id3v1::TitleLength);
    f.Artist = FieldText(record, id3v1::ArtistOffset, id3v1::ArtistLength);
    f.Album = FieldText(record, id3v1::AlbumOffset, id3v1::AlbumLength);
    f.Year = YearDigits(FieldText(record, id3v1::YearOffset, id3v1::YearLength));
    f.Comment = FieldText(record, id3v1::CommentOffset, id3v1::CommentLength);
    // The track is always a decimal text for a tagged record, "0" when the byte is 0.
    f.Track = std::to_string(record[id3v1::TrackOffset]);
    const uint8_t genre = record[id3v1::GenreOffset];
    // A byte of 148 or more, such as 255, leaves the genre empty.
    if (genre < GenreCount) f.Genre = std::string(Genres[genre]);
    return f;
}

PartTagView PartTagsView(const SourceFile& source, const PartTable& parts, int n) {
    PartTagView view;
    if (n < 1 || !IsRecordIndex(n)) return view;
    const Id3v1Record& record = parts.Tag(n);
    view.Fields = TagFieldsFromRecord(record);
    // A file with one part shows that part as the whole file.
    if (parts.PartCount <= 1 && n == 1) {
        view.PartName = "Original File";
        // Without a tag, the source's last 128 bytes are audio, not a comment.
        view.Fields.Comment =
            source.HasId3v1 ? FieldText(source.SourceTag, id3v1::CommentOffset, id3v1::CommentLength) : std::string();
    } else {
        view.PartName = "Part(" + std::to_string(n) + ")";
    }
    // For example, genre byte 200 has no name, so the panel keeps its current selection instead of
    // clearing it.
    view.KeepGenre = source.HasId3v1 && record[id3v1::GenreOffset] >= GenreCount;
    // Without a source tag the genre is always shown empty, even if the part's record was later
    // stored with a genre byte.
    if (!source.HasId3v1) view.Fields.Genre.clear();
    return view;
}

void StoreTagFields(Id3v1Record& r, const TagFields& fields) {
    // Zeroing bytes 0 to 124 ends every shorter text with zeros. Byte 125 is not written, and the
    // track byte is written only below.
    std::fill_n(r.begin(), id3v1::TrackMarkerOffset, uint8_t{0});
    r[0] = 'T';
    r[1] = 'A';
    r[2] = 'G';
    StoreField(r, id3v1::TitleOffset, id3v1::TitleLength, fields.Title);
    StoreField(r, id3v1::ArtistOffset, id3v1::ArtistLength, fields.Artist);
    StoreField(r, id3v1::AlbumOffset, id3v1::AlbumLength, fields.Album);
    // The year field is filled with spaces first, so "99" is stored as "99" followed by two
    // spaces.
    std::fill_n(r.begin() + id3v1::YearOffset, id3v1::YearLength, uint8_t{' '});
    StoreField(r, id3v1::YearOffset, id3v1::YearLength, YearDigits(fields.Year));
    StoreField(r, id3v1::CommentOffset, id3v1::CommentLength, fields.Comment);
    // A genre name that is not in the list, or an empty one, stores 255.
    r[id3v1::GenreOffset] = GenreIndex(fields.Genre);

    // The panel keeps the track at 255 or below; a longer text from elsewhere
    // is cut by the same rule. A text that is not a number keeps the byte.
    if (auto track = ParseInteger(fields.Track); track && *track > 0) {
        // For example, "300" is cut to "30" and stores 30. Texts that are not numbers, negative
        // numbers, and 0 keep the old byte.
        if (*track > 255) track = ParseInteger(LimitNumericField(fields.Track, 255));
        if (track && *track > 0 && *track <= 255) r[id3v1::TrackOffset] = static_cast<uint8_t>(*track);
    }
}

std::string Latin1ToUtf8(std::string_view latin1) {
    std::string out;
    out.reserve(latin1.size());
    for (char ch : latin1) {
        const auto c = static_cast<unsigned char>(ch);
        // A Latin-1 byte is its own code point. Bytes from 0x80 up take two UTF-8 bytes: 0xE9
        // becomes C3 A9.
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

std::string Windows1252ToUtf8(std::string_view text) {
    // U+0080 + k for the bytes the code page leaves undefined.
    static constexpr char16_t High[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
    };
    // Only bytes 0x80 to 0x9F go through the table; every other byte is its own code point.
    auto codePoint = [](unsigned char c) -> char32_t { return (c >= 0x80 && c < 0xA0) ? High[c - 0x80] : c; };
    // Sized once: a large file grown by doubling would hold half as much again.
    size_t size = 0;
    for (char ch : text) {
        const char32_t cp = codePoint(static_cast<unsigned char>(ch));
        // Every code point here is below 0x10000, so each byte needs at most three UTF-8 bytes.
        size += cp < 0x80 ? 1 : cp < 0x800 ? 2 : 3;
    }
    std::string out;
    out.reserve(size);
    for (char ch : text) {
        AppendUtf8(out, codePoint(static_cast<unsigned char>(ch)));
    }
    return out;
}

std::string Utf8ToLatin1(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    size_t i = 0;
    while (i < utf8.size()) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        if (lead < 0x80) {
            out.push_back(static_cast<char>(lead));
            ++i;
            continue;
        }
        size_t len = 0;
        uint32_t cp = 0;
        // Leads 0xC0 and 0xC1 could only start overlong forms. Continuation bytes and leads from
        // 0xF5 up leave len at 0 and are invalid.
        if (lead >= 0xC2 && lead <= 0xDF) {
            len = 2;
            cp = lead & 0x1Fu;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            len = 3;
            cp = lead & 0x0Fu;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            len = 4;
            cp = lead & 0x07u;
        }
        // A sequence cut off by the end of the text is invalid.
        bool valid = len != 0 && i + len <= utf8.size();
        for (size_t k = 1; valid && k < len; ++k) {
            const auto c = static_cast<unsigned char>(utf8[i + k]);
            if ((c & 0xC0) != 0x80) {
                valid = false;
            } else {
                cp = (cp << 6) | (c & 0x3Fu);
            }
        }
        // Overlong forms, surrogates and values past U+10FFFF are not characters.
        if (valid && ((len == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) ||
                      (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)))) {
            valid = false;
        }
        if (!valid) {
            out.push_back('?');
            // Only one byte is skipped, so each byte of a broken sequence becomes its own "?":
            // "\xC3A" gives "?A".
            ++i;
            continue;
        }
        // A valid character above U+00FF, such as "€", becomes a single "?".
        out.push_back(cp <= 0xFF ? static_cast<char>(cp) : '?');
        i += len;
    }
    return out;
}

}  // namespace sarvello
