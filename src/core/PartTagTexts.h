#pragma once
// The tag texts of a part at full length, for tags that hold more than an
// ID3v1 record: each field from the imported texts while the part's record
// still holds that text cut to its width, otherwise from the record (so an
// edit in the tag panel wins). Reads the part table only.

#include "core/Id3v1.h"
#include "core/PartTable.h"

namespace sarvello {

// Title, artist, album, year, genre and comment of part p (1..PartCount), and
// its track as "n/N": n the record's track number, or p when that is 0; N the
// number of parts. An empty field means none.
TagFields PartTagTexts(const PartTable& parts, int p);

}  // namespace sarvello
