#pragma once
// Where the settings file lives. Beside the program when the program's folder
// can be written, or when a settings file there already exists and can be
// written (a portable copy); otherwise in the user's configuration folder,
// under the same name: $XDG_CONFIG_HOME/Sarvello/<program>.ini, or
// ~/.config/Sarvello/<program>.ini when that variable is unset or not an
// absolute path. Format and rule: docs/settings-file.md.

#include <functional>
#include <string>

namespace sarvello {

struct SettingsEnvironment {
    std::string XdgConfigHome;  // the variable's value; empty when unset
    std::string Home;
    // True when the path can be written: a folder that takes new files, or an
    // existing file that a save can replace.
    std::function<bool(const std::string& path)> Writable;
};

// The environment of this process, with the real writability probe.
SettingsEnvironment CurrentSettingsEnvironment();

// The probe CurrentSettingsEnvironment uses. A folder is tried by making and
// removing a file in it. A save writes a new file beside the old one and
// renames it over, so an existing file counts as writable when the folder that
// really holds it (after following links) is. A path that does not exist is
// not writable.
bool PathIsWritable(const std::string& path);

// The settings file of the program at programPath, the one saves write. When
// neither the folder nor a home is known, the file beside the program is kept.
std::string SettingsFilePath(const std::string& programPath, const SettingsEnvironment& env);

// The file a start reads and the one a save writes. They differ when the
// program's folder cannot be written but holds a settings file that can be
// read (a preset an installation put there): it is read, unless the copy in
// the configuration folder exists and is at least as new, and saves go to
// that copy.
struct SettingsFiles {
    std::string Read;
    std::string Write;
};
SettingsFiles SettingsFilesFor(const std::string& programPath, const SettingsEnvironment& env);

}  // namespace sarvello
