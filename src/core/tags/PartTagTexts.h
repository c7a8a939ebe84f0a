#pragma once
// The tag texts of a part at full length, for tags that hold more than an
// ID3v1 record. A text the part was given itself (PartTexts: typed in the tag
// panel, imported, a command-line option) counts while the part's record still
// holds it cut to its width, so that a later edit of the record wins; any
// other text is the source's. Reads the part table only.

#include <cstdint>

#include "core/tags/Id3v1.h"
#include "core/parts/PartTable.h"

namespace sarvello {

// The fields of TagFields, as a set.
enum TagField : uint8_t {
    TitleField = 1,
    ArtistField = 2,
    AlbumField = 4,
    YearField = 8,
    CommentField = 16,
    GenreField = 32,
    TrackField = 64,
};
using TagFieldSet = uint8_t;

// Title, artist, album, year, genre and comment of part p (1..PartCount): the
// part's own text where it has one, otherwise the record's without the
// blanks that pad its fields. Track is the
// part's own track text ("n" or "n/N"), else the record's track number, "0"
// for none. An empty field means none.
TagFields PartTagTexts(const PartTable& parts, int p);

// The fields of part p that are its own texts (the record still holding them).
TagFieldSet OwnPartTexts(const PartTable& parts, int p);

// The texts of part p as a tag of the part shows them: its own texts, and for
// the others the source's text of that field (sourceTexts, from the source's
// ID3v2 tag) where the source has one, else the record's.
TagFields EffectivePartTexts(const PartTable& parts, int p, const TagFields& sourceTexts);

// The field a member of TagFields holds.
TagField TagFieldOf(std::string TagFields::*member);

// Keeps the fields `which` of `fields` as part p's own texts (1..MaxParts).
void KeepOwnPartTexts(PartTable& parts, int p, const TagFields& fields, TagFieldSet which);

// Stores the panel's texts into record n (0..1000) (StoreTagFields). The
// texts that differ from what the record showed become part n's own texts,
// kept at full length for tags that hold more. Returns false, storing
// nothing, when n is not a record index. Whether the panel's texts were
// edited at all is the panel's question.
bool ApplyTags(PartTable& parts, int n, const TagFields& fields);

}  // namespace sarvello
