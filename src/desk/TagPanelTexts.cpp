#include "desk/TagPanelTexts.h"

#include <string>

#include "core/tags/PartTagTexts.h"

namespace sarvello {

PartTagView TagPanelView(const Editor& e, int n) {
    const PartTable& parts = e.Work.Parts;
    PartTagView view = PartTagsView(e.Work.Source, parts, n);
    if (view.PartName.empty()) return view;
    const TagFields full = EffectivePartTexts(parts, n, e.SourceTexts);
    const TagFieldSet own = OwnPartTexts(parts, n);
    view.Fields.Title = full.Title;
    view.Fields.Artist = full.Artist;
    view.Fields.Album = full.Album;
    // "Original File" shows the source tag's whole comment where nothing else
    // was given for it.
    if ((own & CommentField) != 0 || !e.SourceTexts.Comment.empty() || parts.PartCount > 1) {
        view.Fields.Comment = full.Comment;
    }
    // A full date ("2017-03-09") shows its year; a text that starts with no
    // year leaves the record's.
    const std::string year = full.Year.substr(0, full.Year.find_first_not_of("0123456789"));
    if (!year.empty() && year.size() <= 4) view.Fields.Year = year;
    if (GenreIndex(full.Genre) != id3v1::NoGenre) {
        view.Fields.Genre = full.Genre;
        view.KeepGenre = false;
    }
    return view;
}

TagFields PartListTexts(const Editor& e, int p) { return EffectivePartTexts(e.Work.Parts, p, e.SourceTexts); }

}  // namespace sarvello
