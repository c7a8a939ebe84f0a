#pragma once
// Writes the part table as a cue sheet that points at the source file, so
// another tool can reproduce the split: one TRACK per part, INDEX 01 at the
// part's start (PartStartTicks, CutTimes.h) on the sheet's grid of 1/75 s,
// at the step nearest to it that reads back to the part's first frame, TITLE
// and PERFORMER from the part's tag texts.
// Format notes: docs/cue-sheets.md. Reads the source's path, the stream's
// frame timing and the part table.

#include <string>

#include "core/parts/PartTable.h"
#include "core/tags/Id3v1.h"
#include "core/mpeg/SourceFile.h"
#include "core/mpeg/StreamInfo.h"

namespace sarvello {

// Cue sheets number tracks 01 to 99, and readers (libcue among them, as every
// reader made for CDs) refuse more: a larger table goes to a label file.
inline constexpr int MaxCueTracks = 99;

// Throws SarvelloError, its message pointing to label files, for a table of
// more than MaxCueTracks parts.
void CheckCueSheetFits(const PartTable& parts);

// The sheet's text, UTF-8 with LF line ends. Each part's texts are its
// full ones (EffectivePartTexts): its own, else the source's ID3v2 texts
// (sourceTexts), else its record's. Throws SarvelloError, writing
// nothing, for a table of more than MaxCueTracks parts (CheckCueSheetFits).
std::string CueSheetText(const SourceFile& source, const StreamInfo& stream, const PartTable& parts,
                         const TagFields& sourceTexts = {});

// Writes the sheet to path through a temporary file, so a failure leaves no
// partial file. Throws SarvelloError naming the file, or as CueSheetText.
void WriteCueSheet(const SourceFile& source, const StreamInfo& stream, const PartTable& parts,
                   const std::string& path, const TagFields& sourceTexts = {});

}  // namespace sarvello
