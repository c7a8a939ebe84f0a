#pragma once
// The settings that survive from one run to the next, in an INI file beside
// the program or in the user's configuration folder (SettingsLocation.h): the
// five of the desktop program, the sample-exact parts switch and the folder of
// the last opened file. Format: docs/settings-file.md.

#include <string>

#include "core/State.h"

namespace sarvello {

// The program's path with its extension replaced by ".ini" (appended when the
// file name has none).
std::string SettingsPathFor(const std::string& programPath);

// Reads Volume (clamped to 0..100), SilenceThreshold, SilencePause, SaveTags,
// OutputFolder, SaveId3v2Tags, GaplessParts and LastOpenFolder. A missing file
// or key, or a value that is not valid, gives the default (50, 10, 1000,
// false, empty, false, false, empty). Never fails.
void LoadSettings(State& s, const std::string& path);

// Writes the five keys into section "Settings", IsSaveId3v2Tags and
// IsGaplessParts each when it is on or already in the file, and "Last Open
// Folder" once a file has been opened, keeping every other key and section of
// the file. The file's folder must exist. The old file stays whole when the
// save fails, which throws SarvelloError naming the file; a file that exists
// but cannot be read fails the save, since its other keys could not be kept.
void SaveSettings(const State& s, const std::string& path);

}  // namespace sarvello
