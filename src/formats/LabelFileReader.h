#pragma once
// Reads the label files of audio editors: one label a line,
// "start<TAB>end<TAB>label", times in seconds with a decimal point. Each start
// becomes a track start and each label its title; a point label has start =
// end. Format notes: docs/label-files.md.

#include <string>

#include "core/parts/TrackList.h"

namespace sarvello {

// Blank lines, and the frequency lines some editors write under a label
// (beginning with a backslash), are skipped. Throws SarvelloError naming the
// line for a file with no label, a line that is not of that form, a negative
// time, an end before its start, or a start before the start above it.
// Text rules as for cue sheets (formats/SheetText.h); bytes is taken over, so
// that a large file is held about once.
TrackList ReadLabelFile(std::string bytes);

}  // namespace sarvello
