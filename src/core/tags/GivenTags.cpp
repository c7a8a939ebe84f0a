/*
 * Lays given tag texts over the records of parts: GiveTags does one part, GiveTagsToParts does
 * every part from a given one to the last, and StartPartRecords rereads the source tag and then
 * gives the file's own texts.
 */
#include "core/tags/GivenTags.h"

#include <string>

#include "core/text/DecimalDigits.h"

namespace sarvello {

namespace {

// Pointers to the seven text fields, which the loop tests one by one against tags.Fields.
constexpr std::string TagFields::*Members[] = {&TagFields::Title, &TagFields::Artist, &TagFields::Album,
                                               &TagFields::Year,  &TagFields::Comment, &TagFields::Genre,
                                               &TagFields::Track};

}  // namespace

bool GiveTags(const SourceFile& source, PartTable& parts, int n, const GivenTags& tags) {
    // Starts from what the panel shows for the part, so only the chosen fields change.
    TagFields fields = PartTagsView(source, parts, n).Fields;
    for (std::string TagFields::*member : Members) {
        if ((tags.Fields & TagFieldOf(member)) != 0) fields.*member = tags.Texts.*member;
    }
    TagFieldSet kept = tags.KeptOwn & tags.Fields;
    // A track whose DigitsValue is 0 is not kept as the part's own text.
    if (DigitsValue(tags.Texts.Track, 255) == 0) kept &= static_cast<TagFieldSet>(~TrackField);
    // When ApplyTags fails, no texts are kept as the part's own and false is returned.
    if (!ApplyTags(parts, n, fields)) return false;
    KeepOwnPartTexts(parts, n, fields, kept);
    return true;
}

void GiveTagsToParts(const SourceFile& source, PartTable& parts, const GivenTags& tags, int first) {
    // Parts are numbered from 1 through Count; a failure on one part does not stop the others.
    for (int n = first; n <= parts.Count(); ++n) GiveTags(source, parts, n, tags);
}

void StartPartRecords(const SourceFile& source, PartTable& parts, const std::optional<TagFields>& fileTexts) {
    ReadSourceTag(source, parts);
    if (!fileTexts) return;
    // Part 1 gets the file's track; parts from 2 on get the same texts with the track cleared.
    GiveTags(source, parts, 1, {.Texts = *fileTexts});
    GivenTags others{.Texts = *fileTexts};
    others.Texts.Track.clear();
    GiveTagsToParts(source, parts, others, 2);
}

}  // namespace sarvello
