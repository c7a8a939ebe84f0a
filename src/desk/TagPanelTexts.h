#pragma once
// What the tag panel shows for a record: the part's full texts (Unicode,
// beyond the record's widths) where it has them or the source's ID3v2 tag
// has them, else the record's. The ID3v1 record itself stays the Latin-1
// cut the panel's Set stores.

#include "core/tags/Id3v1.h"
#include "desk/Editor.h"

namespace sarvello {

// The panel's contents for record n (1..1000): "Original File" for an uncut
// file, else "Part(n)". Title, artist, album and comment are full texts; the
// year is the leading digits of the full date (the panel holds four); the
// genre is the source's ID3v2 genre where it names one of the list's; the
// track is the record's number, which is what the panel edits.
PartTagView TagPanelView(const Editor& e, int n);

// Title, artist and album of part p as the part list shows them (full texts).
TagFields PartListTexts(const Editor& e, int p);

}  // namespace sarvello
