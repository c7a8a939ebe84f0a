#pragma once
// Tag texts a user gives parts: typed into the tag panel for one part (or for
// the file, which Prepare passes on to the new parts), or given to every part
// on the command line (--title, --artist, ...). One rule for all of them: the
// given fields replace what the tag panel shows for the part, the record is
// stored as the panel's Set stores it (ApplyTags), and the texts that differ
// from what the record showed become the part's own.

#include <optional>

#include "core/mpeg/SourceFile.h"
#include "core/parts/PartTable.h"
#include "core/tags/Id3v1.h"
#include "core/tags/PartTagTexts.h"

namespace sarvello {

inline constexpr TagFieldSet AllTagFields =
    TitleField | ArtistField | AlbumField | YearField | CommentField | GenreField | TrackField;

struct GivenTags {
    TagFields Texts{};
    // The fields given; the others stay as the tag panel shows them for the
    // part (PartTagsView). An empty or zero track keeps the record's number.
    TagFieldSet Fields = AllTagFields;
    // Given fields that become the part's own texts (at full length, for its
    // ID3v2 tag and its name) also where its record already showed them. A
    // track given as 0 stands for each part's own number and is never kept.
    TagFieldSet KeptOwn = 0;
};

// Gives part n (0..1000) the texts. Returns false, storing nothing, when n is
// not a record index.
bool GiveTags(const SourceFile& source, PartTable& parts, int n, const GivenTags& tags);

// Gives the texts to every part from `first` to the last.
void GiveTagsToParts(const SourceFile& source, PartTable& parts, const GivenTags& tags, int first = 1);

// The records a new layout of cut lines (a split mode, an import, Clear)
// starts from: the source's record for every part (ReadSourceTag, own texts
// dropped), then, when the user set texts on the "Original File" record
// (fileTexts), those texts for every part, the track only for part 1.
void StartPartRecords(const SourceFile& source, PartTable& parts, const std::optional<TagFields>& fileTexts);

}  // namespace sarvello
