/*
 * Builds the displayable tag fields of one part from its ID3v1 record, restoring the longer
 * imported texts where the record still matches them.
 */
#include "core/PartTagTexts.h"

#include <string>

namespace sarvello {

namespace {

// The full text when storing it into the field gives what the field holds.
void PreferFull(std::string& shown, const std::string& full, size_t width) {
    if (full.empty()) return;
    // Example: a 40-character imported title cut to a 30-byte field equals the record's title, so
    // the full title is shown; an edited title differs and is kept.
    std::string cut = Utf8ToLatin1(full).substr(0, width);
    if (Latin1ToUtf8(cut) == shown) shown = full;
}

}  // namespace

TagFields PartTagTexts(const PartTable& parts, int p) {
    // The bounds are those of the slot array, not PartCount.
    if (p < 1 || p >= MaxPartSlots) return {};
    const Id3v1Record& record = parts.Tag(p);
    TagFields f;
    if (HasTagIdentifier(record)) f = TagFieldsFromRecord(record);
    // The year field is space-padded.
    while (!f.Year.empty() && f.Year.back() == ' ') f.Year.pop_back();
    const int track = HasTagIdentifier(record) ? record[id3v1::TrackOffset] : 0;
    // Example: part 3 with a track byte of 0 among 7 parts gives 3/7.
    f.Track = std::to_string(track > 0 ? track : p) + "/" + std::to_string(parts.PartCount);

    // PartTexts may be shorter than the slot table, and slots beyond it keep the record texts.
    if (PartTable::Slot(p) < parts.PartTexts.size()) {
        const PartTextRecord& full = parts.PartTexts[PartTable::Slot(p)];
        PreferFull(f.Title, full.Title, id3v1::TitleLength);
        PreferFull(f.Artist, full.Artist, id3v1::ArtistLength);
        PreferFull(f.Album, full.Album, id3v1::AlbumLength);
        PreferFull(f.Year, full.Year, id3v1::YearLength);
        if (!full.Genre.empty() && GenreIndex(full.Genre) == record[id3v1::GenreOffset]) f.Genre = full.Genre;
    }
    return f;
}

}  // namespace sarvello
