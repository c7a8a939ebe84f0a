#pragma once
// A cue sheet or label file read from disk into a track list, for both
// programs' imports, and the part table written as one for the desktop
// program's export.

#include <string>
#include <vector>

#include "core/parts/PartTable.h"
#include "core/mpeg/SourceFile.h"
#include "core/mpeg/StreamInfo.h"
#include "core/files/FileIdentity.h"
#include "core/parts/TrackList.h"

namespace sarvello {

// TextList: a label file or a timestamp list, told apart by the text
// (formats/TimestampListReader.h LooksLikeTimestampList).
enum class CutLineFileKind { CueSheet, LabelFile, TimestampList, TextList };

// A name ending in ".cue" (any case) is a cue sheet; any other a label file or
// a timestamp list (TextList).
CutLineFileKind CutLineFileKindOf(const std::string& path);

// Reads the file (at most 16 MiB). notes receives what the user should be
// told although the file was read: a cue sheet that names another audio file
// than sourcePath, lines of a timestamp list that hold no time. Throws SarvelloError with the reader's message.
TrackList ReadCutLineFile(const std::string& path, CutLineFileKind kind, const std::string& sourcePath,
                          std::vector<std::string>& notes);

// Writes the part table to path as a cue sheet (formats/CueSheetWriter.h) or
// a label file (formats/LabelFileWriter.h; any kind but CueSheet), through a
// temporary file. Throws SarvelloError, writing nothing, for a table a cue
// sheet cannot hold (CheckCueSheetFits), when path is the source file itself
// (an export never replaces the audio it describes), or with the writer's
// message. sourceTexts: the source's ID3v2 texts, for the parts' full texts.
void WriteCutLineFile(const std::string& path, CutLineFileKind kind, const SourceFile& source,
                      const StreamInfo& stream, const PartTable& parts, const TagFields& sourceTexts = {});

}  // namespace sarvello
