#pragma once
// A cue sheet or label file read from disk into a track list, for both
// programs' imports.

#include <string>
#include <vector>

#include "core/TrackList.h"

namespace sarvello {

enum class CutLineFileKind { CueSheet, LabelFile };

// A name ending in ".cue" (any case) is a cue sheet; any other a label file.
CutLineFileKind CutLineFileKindOf(const std::string& path);

// Reads the file (at most 16 MiB). notes receives what the user should be
// told although the file was read: a cue sheet that names another audio file
// than sourcePath. Throws SarvelloError with the reader's message.
TrackList ReadCutLineFile(const std::string& path, CutLineFileKind kind, const std::string& sourcePath,
                          std::vector<std::string>& notes);

}  // namespace sarvello
