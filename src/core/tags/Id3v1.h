#pragma once
// ID3v1 records (the 1.1 layout with a track number), the genre table, and
// the rules by which the tag panel reads and stores a part's record. Text in
// the record is Latin-1; the panel's texts are UTF-8, and a character outside
// Latin-1 is stored as "?". The records live in the part table (PartTags);
// the source's own tag is read from the source file.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/parts/PartTable.h"
#include "core/mpeg/SourceFile.h"

namespace sarvello {

inline constexpr int GenreCount = 148;

// Genre names, indexed by the record's genre byte.
extern const std::array<std::string_view, GenreCount> Genres;

// The index of the genre named exactly name, or 255 when there is none.
uint8_t GenreIndex(std::string_view name);

// The texts of the tag panel, UTF-8.
struct TagFields {
    // Defaulted members let callers name only the fields they fill.
    std::string Title{}, Artist{}, Album{}, Year{}, Track{}, Comment{}, Genre{};
    bool operator==(const TagFields&) const = default;
};

// True when the record begins with "TAG".
bool HasTagIdentifier(const Id3v1Record& record);

// Fills the records of parts 1..1000 from SourceTag when HasId3v1: every field
// copied, byte 125 cleared, and the track byte either the source's track
// (an ID3v1.1 source) or, when the source comment runs into byte 125, the part
// number up to 255 and 0 above. Without an ID3v1 tag every record, 0 included,
// is emptied, so no part of this file inherits a tag of an earlier one. The
// full texts of an earlier import (PartTexts) are dropped.
void ReadSourceTag(const SourceFile& source, PartTable& parts);

// The panel's texts of one record: text fields up to their first zero byte,
// the year without blanks, the track byte in decimal, the genre name (empty
// when the byte has no name). A record that does not begin with "TAG" holds no
// tag: every text is empty.
TagFields TagFieldsFromRecord(const Id3v1Record& record);

// What the tag panel shows for part n (1..1000).
struct PartTagView {
    std::string PartName;   // "Original File" or "Part(n)"
    TagFields Fields;       // Fields.Genre empty: clear the genre selection
    bool KeepGenre = false; // the genre byte has no name: leave the selection as it is
};

// The panel's contents for part n. While the file is one part, part 1 is shown
// as "Original File" with the source tag's comment (empty without a tag).
// n outside 1..1000 gives an empty view.
PartTagView PartTagsView(const SourceFile& source, const PartTable& parts, int n);

// Stores `fields` into the record as the tag panel's Set does. Fields are cut
// to their widths; the year loses its blanks and is padded with spaces; the
// genre byte is the exact name's index or 255; an empty or zero track keeps the record's
// track byte. Whose texts they are is the part table's (PartTagTexts.h).
void StoreTagFields(Id3v1Record& record, const TagFields& fields);

// A year without its blanks: other software pads it with spaces, and blanks
// kept in front would push the digits out of the four bytes.
std::string_view YearDigits(std::string_view year);

// Latin-1 bytes to UTF-8 and back ("?" for a character outside Latin-1 or a
// byte that is not valid UTF-8).
std::string Latin1ToUtf8(std::string_view latin1);

// Windows-1252 bytes (the code page of text that Windows editors save, a
// superset of Latin-1's printable characters: 0x80 to 0x9F hold € ‚ „ … ‘ ’
// “ ” – — ™ and others) to UTF-8. The five bytes the code page leaves
// undefined become the control characters of the same value, as in Latin-1.
std::string Windows1252ToUtf8(std::string_view text);
std::string Utf8ToLatin1(std::string_view utf8);

}  // namespace sarvello
