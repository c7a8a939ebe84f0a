/*
 * Finds the user's music folder from the desktop's user-dirs file and makes sure it exists.
 * MusicFolderFrom works only on the file's text and a home folder, passing each line to
 * MusicEntry. CreateMusicFolder takes $HOME and the file from the environment, calls
 * MusicFolderFrom, and creates the folder, serving one caller at a time.
 */
#include "core/settings/MusicFolder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <system_error>

#include "core/Error.h"
#include "core/text/TextLines.h"

namespace sarvello {

namespace {

// The folder a user-dirs line names for the music entry, or nothing when the
// line is another entry, a comment, or names no absolute folder.
std::optional<std::string> MusicEntry(std::string_view line, std::string_view home) {
    constexpr std::string_view Prefix = "XDG_", Suffix = "_DIR=";
    // The prefix must start the line, so a line with leading blanks is no entry.
    if (line.substr(0, Prefix.size()) != Prefix) return std::nullopt;
    // The name runs to the last "_DIR=", as the desktop toolkit reads it.
    const size_t end = line.rfind(Suffix);
    if (end == std::string_view::npos || end < Prefix.size()) return std::nullopt;
    // The name must be exactly "MUSIC": "XDG_MUSIC_DIR=..." is an entry, "XDG_MUSICX_DIR=..." is
    // not.
    if (line.substr(Prefix.size(), end - Prefix.size()) != "MUSIC") return std::nullopt;
    std::string_view value = line.substr(end + Suffix.size());
    // Quotes come off only around at least one character, so a value of "" keeps both quote
    // characters and then fails the absolute-path test.
    if (value.size() > 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    std::string folder;
    if (value.substr(0, 5) == "$HOME") {
        // home has already lost its trailing slashes, so "$HOME/Music" with home "/home/u/" gives
        // "/home/u/Music".
        folder = std::string(home) + std::string(value.substr(5));
    } else {
        folder = std::string(value);
    }
    if (folder.empty() || folder.front() != '/') return std::nullopt;
    // One trailing slash is dropped, but the root "/" stays.
    if (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

}  // namespace

std::string MusicFolderFrom(const std::optional<std::string>& userDirs, std::string_view home) {
    while (!home.empty() && home.back() == '/') home.remove_suffix(1);
    std::optional<std::string> found;
    if (userDirs) {
        ForEachLine(*userDirs, [&](std::string_view line) {
            // Each valid entry replaces the one before, so the last one counts; a line that is no
            // valid entry leaves an earlier one in place.
            if (auto folder = MusicEntry(line, home)) found = std::move(folder);
        });
    }
    if (found) return *found;
    return std::string(home) + "/Music";
}

std::string CreateMusicFolder() {
    namespace fs = std::filesystem;
    // Files split side by side all come here for it.
    static std::mutex creating;
    // The lock covers the whole lookup and the creation.
    const std::lock_guard lock(creating);
    const char* home = std::getenv("HOME");
    if (home == nullptr || *home == '\0') return {};
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const fs::path configFolder =
        (config != nullptr && *config != '\0') ? fs::path(config) : fs::path(home) / ".config";
    std::optional<std::string> userDirs;
    if (std::ifstream in(configFolder / "user-dirs.dirs", std::ios::binary); in) {
        userDirs.emplace(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const fs::path folder = MusicFolderFrom(userDirs, home);
    std::error_code ec;
    // create_directories also makes missing parent folders and reports no error for a folder that
    // already exists.
    fs::create_directories(folder, ec);
    if (ec) {
        throw SarvelloError("Cannot create the music folder \"" + folder.string() + "\". " + ec.message());
    }
    return folder.string();
}

}  // namespace sarvello
