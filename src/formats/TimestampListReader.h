#pragma once
// Reads the lists of times and titles people paste into show notes and video
// descriptions, one entry a line: "00:00 Intro", "1:02:03 - Part two",
// "[12:34] Title". Each time becomes a track start and the text after it that
// track's title. Format notes: docs/chapters.md.

#include <string>
#include <string_view>
#include <vector>

#include "core/parts/TrackList.h"

namespace sarvello {

// A line is an entry when it begins (after blanks and a bullet "-", "*" or
// "•") with a time [h:]m:ss[.fff], bare or in [ ] or ( ), followed by the end
// of the line, a blank, or one of " - ", " – ", " — ", ": ", " | " before the
// title. Blank lines are skipped, and so are lines of other text (a heading, a
// link): notes gets one line saying how many there were. Throws SarvelloError
// naming the line when the list holds no entry, is not text, or a time comes
// before the one above it. Text rules as for cue sheets (formats/SheetText.h);
// bytes is taken over.
TrackList ReadTimestampList(std::string bytes, std::vector<std::string>& notes);

// Whether a text that is not a cue sheet reads as a timestamp list rather than
// a label file: its first line with text is not a label ("start<TAB>...") and
// some line is an entry. The desktop program's import tells the two apart so.
bool LooksLikeTimestampList(std::string_view bytes);

}  // namespace sarvello
