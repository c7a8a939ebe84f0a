#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/settings/MusicFolder.h"

namespace sarvello {
namespace {

TEST(MusicFolderFrom, UserDirsEntryElseMusicInHome) {
    struct Case {
        const char* what;
        std::optional<std::string> userDirs;
        std::string folder;
    };
    const Case cases[] = {
        {"no user-dirs file", std::nullopt, "/home/u/Music"},
        {"as the desktop writes it",
         "# This file is written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
         "XDG_MUSIC_DIR=\"$HOME/Musik\"\nXDG_VIDEOS_DIR=\"$HOME/Videos\"\n",
         "/home/u/Musik"},
        {"an absolute folder", "XDG_MUSIC_DIR=\"/srv/audio\"\n", "/srv/audio"},
        {"without quotes", "XDG_MUSIC_DIR=$HOME/Tunes", "/home/u/Tunes"},
        {"CR LF line ends", "XDG_MUSIC_DIR=\"$HOME/Tunes\"\r\nXDG_X_DIR=\"/x\"\r\n", "/home/u/Tunes"},
        {"a trailing slash", "XDG_MUSIC_DIR=\"$HOME/Tunes/\"\n", "/home/u/Tunes"},
        {"the home folder itself", "XDG_MUSIC_DIR=\"$HOME/\"\n", "/home/u"},
        {"the last entry counts", "XDG_MUSIC_DIR=\"$HOME/One\"\nXDG_MUSIC_DIR=\"$HOME/Two\"\n", "/home/u/Two"},
        {"blanks, so another name", " XDG_MUSIC_DIR=\"/srv/a\"\nXDG_MUSIC_DIR =\"/srv/b\"\n", "/home/u/Music"},
        {"a commented entry", "#XDG_MUSIC_DIR=\"/srv/a\"\n", "/home/u/Music"},
        {"another entry only", "XDG_MUSIC_VIDEOS_DIR=\"/srv/v\"\n", "/home/u/Music"},
        {"a relative folder names none", "XDG_MUSIC_DIR=\"Music here\"\n", "/home/u/Music"},
        {"an empty entry names none", "XDG_MUSIC_DIR=\"\"\n", "/home/u/Music"},
        {"spaces and non-ASCII kept", "XDG_MUSIC_DIR=\"$HOME/Mes musiques \xC3\xA9t\xC3\xA9\"", "/home/u/Mes musiques \xC3\xA9t\xC3\xA9"},
    };
    for (const Case& c : cases) EXPECT_EQ(MusicFolderFrom(c.userDirs, "/home/u"), c.folder) << c.what;
    // A home folder given with a trailing slash, or the root.
    EXPECT_EQ(MusicFolderFrom("XDG_MUSIC_DIR=\"$HOME/Tunes\"", "/home/u/"), "/home/u/Tunes");
    EXPECT_EQ(MusicFolderFrom(std::nullopt, "/"), "/Music");
}

}  // namespace
}  // namespace sarvello
