/*
 * Tests how the music folder is found and created. MusicFolderFrom is given the text of a
 * user-dirs file, or nothing, plus a home folder, and returns a path. CreateMusicFolder reads HOME
 * and XDG_CONFIG_HOME from the environment, looks for user-dirs.dirs, creates the folder and
 * returns its path. ScopedVariable sets each environment variable for one case only and puts back
 * the earlier value when it goes out of scope, so no case changes the variables another case sees.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "core/Error.h"
#include "support/ScratchFolder.h"
#include "core/settings/MusicFolder.h"

namespace sarvello {
namespace {

// The table sets the parsing rules by example: only a line that starts exactly with XDG_MUSIC_DIR=
// counts, the last such line wins, $HOME becomes the home given, and a relative or empty value
// falls back to Music under home; e.g. a leading blank gives /home/u/Music.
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
    // With "/" as home the fallback must be "/Music", not "//Music", so the path join must not
    // double the slash.
    EXPECT_EQ(MusicFolderFrom(std::nullopt, "/"), "/Music");
}

// Sets (or, given nothing, unsets) an environment variable for the life of the object.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const std::optional<std::string>& value) : name_(name) {
        // The old value is copied into old_ before Set runs, since the string getenv returns may
        // change after setenv; when the variable was unset, old_ stays empty and the destructor
        // unsets it again.
        if (const char* old = std::getenv(name)) old_ = old;
        Set(value);
    }
    ~ScopedVariable() { Set(old_); }
    // Copying is deleted so that only one object restores a given variable.
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    void Set(const std::optional<std::string>& value) {
        if (value) {
            // The last argument, 1, replaces a value that is already set.
            setenv(name_, value->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }
    const char* name_;
    std::optional<std::string> old_;
};

TEST(CreateMusicFolder, FindsTheFolderAsTheDesktopDoesAndCreatesIt) {
    struct Case {
        const char* what;
        const char* xdgConfigHome;  // under the scratch folder; nullptr: unset; "": set, empty
        const char* userDirsIn;     // where user-dirs.dirs is written; nullptr: nowhere
        const char* entry;          // its music entry
        const char* folder;         // the folder expected, under the scratch folder
    };
    const Case cases[] = {
        {"no user-dirs file", nullptr, nullptr, "", "home/Music"},
        {"the file in ~/.config", nullptr, "home/.config", "XDG_MUSIC_DIR=\"$HOME/Musik\"\n", "home/Musik"},
        {"the file in XDG_CONFIG_HOME", "config", "config", "XDG_MUSIC_DIR=\"$HOME/a/b\"\n", "home/a/b"},
        {"XDG_CONFIG_HOME wins over ~/.config", "config", "home/.config", "XDG_MUSIC_DIR=\"$HOME/Musik\"\n",
         "home/Music"},
        {"an empty XDG_CONFIG_HOME counts as unset", "", "home/.config", "XDG_MUSIC_DIR=\"$HOME/Musik\"\n",
         "home/Musik"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchFolder scratch;
        const std::string root = scratch.Path() + "/";
        std::filesystem::create_directories(root + "home");
        const ScopedVariable home("HOME", root + "home");
        std::optional<std::string> configValue;
        // Three states stay apart: nullptr leaves the variable unset, "" sets it to empty text,
        // which CreateMusicFolder must treat as unset, and any other text becomes a path under the
        // scratch root.
        if (c.xdgConfigHome != nullptr) configValue = *c.xdgConfigHome == '\0' ? "" : root + c.xdgConfigHome;
        const ScopedVariable config("XDG_CONFIG_HOME", configValue);
        if (c.userDirsIn != nullptr) {
            std::filesystem::create_directories(root + c.userDirsIn);
            WriteText(root + c.userDirsIn + "/user-dirs.dirs", c.entry);
        }
        // The destructors run in reverse order at the end of each pass, config first and then
        // home, so the next case starts from the variables as they were before.
        EXPECT_EQ(CreateMusicFolder(), root + c.folder);
        EXPECT_TRUE(std::filesystem::is_directory(root + c.folder));
        // An existing folder is found again as it is.
        EXPECT_EQ(CreateMusicFolder(), root + c.folder);
    }
}

TEST(CreateMusicFolder, NoHomeGivesNoneAndAFolderThatCannotBeMadeIsRefused) {
    // An unset HOME and an empty HOME must both give an empty string.
    for (const std::optional<std::string>& value : {std::optional<std::string>(), std::optional<std::string>("")}) {
        const ScopedVariable home("HOME", value);
        EXPECT_EQ(CreateMusicFolder(), "");
    }
    ScratchFolder scratch;
    const ScopedVariable home("HOME", scratch.Path());
    // XDG_CONFIG_HOME is unset so that no user-dirs file from the machine running the test can
    // point the search away from Music in the scratch folder.
    const ScopedVariable config("XDG_CONFIG_HOME", std::nullopt);
    WriteText(scratch.File("Music"), "a file, not a folder");
    try {
        CreateMusicFolder();
        ADD_FAILURE() << "a music folder was given where a file stands";
    } catch (const SarvelloError& e) {
        // rfind with position 0 checks that the message begins with this text, quoted path and ".
        // " included, whatever reason follows it.
        EXPECT_EQ(std::string(e.what()).rfind("Cannot create the music folder \"" + scratch.File("Music") + "\". ", 0),
                  0u)
            << e.what();
    }
    // The file in the way must be left exactly as it was.
    EXPECT_EQ(ReadText(scratch.File("Music")), "a file, not a folder");
}

}  // namespace
}  // namespace sarvello
