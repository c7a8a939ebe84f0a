#pragma once
// Cut lines and part records from a track list, as File > Import Cut Lines
// and the command line's --cue, --labels, --timestamps, --chapters and --at
// place them: the list is read from where the user points, then replaces the
// part table (ApplyTrackList, core/parts/TrackList.h).

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "formats/CutLineFile.h"
#include "session/Session.h"

namespace sarvello {

// A cue sheet, label file or timestamp list on disk.
struct TrackListFile {
    std::string Path;
    // What the file is; nothing: told by its name (CutLineFileKindOf).
    std::optional<CutLineFileKind> Kind{};
};

// The chapters of the open file's own ID3v2 tag.
struct OwnChapters {};

// Start times the user typed (core/parts/CutTimes.h ticks), without titles.
struct StartTimes {
    std::vector<int64_t> Ticks{};
};

using TrackListSource = std::variant<TrackListFile, OwnChapters, StartTimes>;

// Reads the list and replaces the open file's part table with its cut lines
// and records. notes receives what reading the list noted (a cue sheet made
// for another file, skipped lines), also when placing it is refused after,
// then the warnings of placing it (tracks past the end). Throws SarvelloError
// with the reader's or the placing's message, the part table as it was.
// fileTexts: the texts the user set on the "Original File" record, which
// every part starts from (ApplyTrackList).
void ImportTrackList(Session& session, const TrackListSource& from, std::vector<std::string>& notes,
                     const std::optional<TagFields>& fileTexts = {});

}  // namespace sarvello
