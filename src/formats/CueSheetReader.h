#pragma once
// Reads cue sheets (through libcue) into a track list: each track's INDEX 01
// as its start, TITLE and PERFORMER per track (the disc's PERFORMER when a
// track has none), the disc's TITLE as album, REM DATE as year, REM GENRE as
// genre, and the TRACK numbers. Sheets may be UTF-8 (with or without a byte
// order mark), UTF-16 with a byte order mark, or Latin-1, with LF, CR LF or
// CR line ends (formats/SheetText.h). Format notes: docs/cue-sheets.md.

#include <string>

#include "core/parts/TrackList.h"

namespace sarvello {

struct CueSheet {
    TrackList Tracks;
    std::string FileName;  // the audio file the sheet's FILE names
};

// Throws SarvelloError, naming the line where there is one, for a sheet that
// is empty (no track), not text, malformed, has a track without INDEX 01,
// starts a track before the one above it, or names more than one FILE.
// bytes is taken over, so that a large sheet is held about once.
CueSheet ReadCueSheet(std::string bytes);

}  // namespace sarvello
