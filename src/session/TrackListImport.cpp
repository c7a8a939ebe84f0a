/*
 * Reads a track list from a file, from the source's own chapters or from typed start times, and
 * places it on the session's parts, passing the reading notes and then the placing warnings to the
 * caller.
 */
#include "session/TrackListImport.h"

#include <utility>

#include "core/parts/TrackList.h"
#include "formats/Chapters.h"

namespace sarvello {

namespace {

// The list and what reading it noted; the notes count only once it is read.
TrackList ReadTrackList(const Session& s, const TrackListSource& from, std::vector<std::string>& notes) {
    if (const auto* file = std::get_if<TrackListFile>(&from)) {
        // With no kind given, the kind is told by the file's name.
        return ReadCutLineFile(file->Path, file->Kind.value_or(CutLineFileKindOf(file->Path)), s.Source.SourcePath,
                               notes);
    }
    if (std::holds_alternative<OwnChapters>(from)) return SourceChapterTrackList(s.Source, s.Stream, notes);
    return TimesTrackList(std::get<StartTimes>(from).Ticks);
}

}  // namespace

void ImportTrackList(Session& session, const TrackListSource& from, std::vector<std::string>& notes,
                     const std::optional<TagFields>& fileTexts) {
    // Notes gather here and move to the caller only after reading returns, so a reader that throws
    // leaves notes untouched.
    std::vector<std::string> read;
    const TrackList list = ReadTrackList(session, from, read);
    for (std::string& note : read) notes.push_back(std::move(note));
    // Placing warnings follow the reading notes.
    for (std::string& warning : ApplyTrackList(session.Source, session.Stream, session.Parts, list, fileTexts)) {
        notes.push_back(std::move(warning));
    }
}

}  // namespace sarvello
