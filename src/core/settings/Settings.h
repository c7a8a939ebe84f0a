#pragma once
// The settings that survive from one run to the next, in an INI file beside
// the program or in the user's configuration folder (SettingsLocation.h): the
// five of the desktop program, the sample-exact parts switch and the folder of
// the last opened file. Format: docs/settings-file.md.

#include <cstdint>
#include <string>

namespace sarvello {

// The values the settings file keeps.
struct UserSettings {
    int32_t Volume = 50;  // 0..100
    int32_t SilenceThreshold = 10;  // percent
    int32_t SilencePause = 1000;    // milliseconds
    bool SaveTags = false;          // an ID3v1 record after each part
    bool SaveId3v2Tags = false;     // an ID3v2 tag in front of each part
    // Part files start with a header frame and warm-up frames that make
    // gapless decoders give exactly the source's samples for the part.
    bool GaplessParts = false;
    // The selected part's loudness beside its name in the tag panel.
    bool ShowLoudness = false;
    // Each part written with the lossless gain that brings it nearest to
    // LoudnessTarget (LUFS, -70..0).
    bool NormalizeLoudness = false;
    int32_t LoudnessTarget = -18;
    std::string OutputFolder;
    std::string LastOpenFolder;  // where the open dialog starts; empty: its own choice
};

// The program's path with its extension replaced by ".ini" (appended when the
// file name has none).
std::string SettingsPathFor(const std::string& programPath);

// Reads Volume (clamped to 0..100), SilenceThreshold, SilencePause, SaveTags,
// OutputFolder, SaveId3v2Tags, GaplessParts, ShowLoudness, NormalizeLoudness,
// LoudnessTarget (clamped to -70..0) and LastOpenFolder. A missing file or
// key, or a value that is not valid, gives the default (50, 10, 1000, false,
// empty, false, false, false, false, -18, empty). Never fails.
void LoadSettings(UserSettings& settings, const std::string& path);

// Writes the five keys into section "Settings", IsSaveId3v2Tags,
// IsGaplessParts, IsShowLoudness and IsNormalizeLoudness each when it is on or
// already in the file, LoudnessTarget when it is not -18 or already there, and "Last Open
// Folder" once a file has been opened, keeping every other key and section of
// the file. The file's folder must exist. The old file stays whole when the
// save fails, which throws SarvelloError naming the file; a file that exists
// but cannot be read fails the save, since its other keys could not be kept.
// When the file at path does not exist yet, the other keys and sections come
// from `base` when that names a file (the settings file that was read).
void SaveSettings(const UserSettings& settings, const std::string& path, const std::string& base = {});

}  // namespace sarvello
