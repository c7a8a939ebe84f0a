#include "core/tags/PartTagTexts.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "core/text/DecimalDigits.h"
#include "core/text/NumericField.h"

namespace sarvello {

namespace {

struct FieldRule {
    TagField Field;
    std::string TagFields::*Text;
    std::optional<std::string> PartTextRecord::*Own;
    size_t Width;  // 0: not a text field of the record
};

constexpr FieldRule Rules[] = {
    {TitleField, &TagFields::Title, &PartTextRecord::Title, id3v1::TitleLength},
    {ArtistField, &TagFields::Artist, &PartTextRecord::Artist, id3v1::ArtistLength},
    {AlbumField, &TagFields::Album, &PartTextRecord::Album, id3v1::AlbumLength},
    {YearField, &TagFields::Year, &PartTextRecord::Year, id3v1::YearLength},
    {CommentField, &TagFields::Comment, &PartTextRecord::Comment, id3v1::CommentLength},
    {GenreField, &TagFields::Genre, &PartTextRecord::Genre, 0},
    {TrackField, &TagFields::Track, &PartTextRecord::Track, 0},
};

bool IsPart(int p) { return p >= 1 && p < MaxPartSlots; }

// The number a track text starts with ("5/6": 5); 0 for none.
int LeadingNumber(const std::string& text) {
    const size_t digits = text.find_first_not_of("0123456789");
    const auto value = DigitsValue(text.substr(0, digits == std::string::npos ? text.size() : digits), 9999);
    return value ? static_cast<int>(*value) : 0;
}

// Whether the record still holds `own`, the part's own text of that field.
bool RecordHolds(const FieldRule& rule, const Id3v1Record& record, const TagFields& shown, const std::string& own) {
    if (rule.Field == GenreField) {
        // Any name outside the list is stored as 255, so it holds while the byte is 255.
        return GenreIndex(own) == (HasTagIdentifier(record) ? record[id3v1::GenreOffset] : id3v1::NoGenre);
    }
    if (rule.Field == TrackField) {
        // A track given empty holds whatever the record's byte; a number while the byte is that number.
        return own.empty() || LeadingNumber(own) == (HasTagIdentifier(record) ? record[id3v1::TrackOffset] : 0);
    }
    std::string_view text = own;
    if (rule.Field == YearField) {
        // The year is stored without its blanks.
        while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    }
    const std::string cut = Latin1ToUtf8(Utf8ToLatin1(text).substr(0, rule.Width));
    // The record's fields end at their first zero byte and the year at its first blank.
    size_t end = cut.find('\0');
    if (rule.Field == YearField) end = std::min(end, cut.find(' '));
    return cut.substr(0, end) == shown.*rule.Text;
}

const PartTextRecord* OwnTexts(const PartTable& parts, int p) {
    if (!IsPart(p) || PartTable::Slot(p) >= parts.PartTexts.size()) return nullptr;
    return &parts.PartTexts[PartTable::Slot(p)];
}

// The record's texts as PartTagTexts reports them.
TagFields RecordTexts(const Id3v1Record& record) {
    TagFields f = TagFieldsFromRecord(record);
    while (!f.Year.empty() && f.Year.back() == ' ') f.Year.pop_back();
    if (f.Track.empty()) f.Track.push_back('0');
    return f;
}

}  // namespace

TagFieldSet OwnPartTexts(const PartTable& parts, int p) {
    const PartTextRecord* own = OwnTexts(parts, p);
    if (own == nullptr) return 0;
    const Id3v1Record& record = parts.Tag(p);
    const TagFields shown = RecordTexts(record);
    TagFieldSet set = 0;
    for (const FieldRule& rule : Rules) {
        const auto& text = (*own).*rule.Own;
        if (text && RecordHolds(rule, record, shown, *text)) set |= rule.Field;
    }
    return set;
}

TagFields PartTagTexts(const PartTable& parts, int p) {
    if (!IsPart(p)) return {};
    TagFields f = RecordTexts(parts.Tag(p));
    // Taggers pad ID3v1 fields with blanks, which are no part of the text.
    for (std::string* text : {&f.Title, &f.Artist, &f.Album, &f.Comment}) {
        while (!text->empty() && text->back() == ' ') text->pop_back();
    }
    const TagFieldSet own = OwnPartTexts(parts, p);
    for (const FieldRule& rule : Rules) {
        if ((own & rule.Field) != 0) f.*rule.Text = *(parts.PartTexts[PartTable::Slot(p)].*rule.Own);
    }
    return f;
}

TagFields EffectivePartTexts(const PartTable& parts, int p, const TagFields& sourceTexts) {
    TagFields f = PartTagTexts(parts, p);
    const TagFieldSet own = OwnPartTexts(parts, p);
    for (const FieldRule& rule : Rules) {
        if ((own & rule.Field) == 0 && !(sourceTexts.*rule.Text).empty()) f.*rule.Text = sourceTexts.*rule.Text;
    }
    return f;
}

TagField TagFieldOf(std::string TagFields::*member) {
    for (const FieldRule& rule : Rules) {
        if (rule.Text == member) return rule.Field;
    }
    return TitleField;  // every member has its rule
}

void KeepOwnPartTexts(PartTable& parts, int p, const TagFields& fields, TagFieldSet which) {
    if (!IsPart(p) || which == 0) return;
    if (parts.PartTexts.size() < static_cast<size_t>(MaxPartSlots)) parts.PartTexts.resize(MaxPartSlots);
    PartTextRecord& own = parts.PartTexts[PartTable::Slot(p)];
    for (const FieldRule& rule : Rules) {
        if ((which & rule.Field) != 0) own.*rule.Own = fields.*rule.Text;
    }
}

bool ApplyTags(PartTable& parts, int n, const TagFields& fields) {
    if (n < 0 || n >= MaxPartSlots) return false;
    Id3v1Record& r = parts.PartTags[PartTable::Slot(n)];
    // The texts that differ from what the record shows are the part's own
    // from now on, at full length; the others keep their origin.
    const TagFields before = TagFieldsFromRecord(r);
    TagFieldSet changed = 0;
    if (fields.Title != before.Title) changed |= TitleField;
    if (fields.Artist != before.Artist) changed |= ArtistField;
    if (fields.Album != before.Album) changed |= AlbumField;
    if (YearDigits(fields.Year) != before.Year) changed |= YearField;
    if (fields.Comment != before.Comment) changed |= CommentField;
    if (fields.Genre != before.Genre) changed |= GenreField;
    if (const auto track = ParseInteger(fields.Track); track && *track > 0 && std::to_string(*track) != before.Track) {
        changed |= TrackField;
    }
    KeepOwnPartTexts(parts, n, fields, changed);
    StoreTagFields(r, fields);
    return true;
}

}  // namespace sarvello
