#pragma once
// The user's music folder as the desktop finds it, the default output folder
// of both programs: the music entry of the user-dirs file that the desktop
// keeps, else the folder "Music" in the home folder.

#include <optional>
#include <string>
#include <string_view>

namespace sarvello {

// The music folder for a home folder and the text of the user-dirs file
// ($XDG_CONFIG_HOME/user-dirs.dirs, or ~/.config/user-dirs.dirs), nothing when
// there is no such file. The file's lines read XDG_MUSIC_DIR="$HOME/Music" or
// name an absolute path; the last such line counts, its quotes and a trailing
// "/" dropped, "$HOME" at its start replaced by home. A line that names no
// absolute folder counts as none, which gives home + "/Music".
std::string MusicFolderFrom(const std::optional<std::string>& userDirs, std::string_view home);

// The music folder of this process's user (MusicFolderFrom with $HOME and the
// user-dirs file in $XDG_CONFIG_HOME, else in ~/.config), created when
// missing. Empty when $HOME is unset or empty. Throws SarvelloError when the
// folder cannot be created. Several threads may ask at once.
std::string CreateMusicFolder();

}  // namespace sarvello
