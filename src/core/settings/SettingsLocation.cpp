/*
 * Chooses where the settings file is read and written. SettingsFilePath prefers the file beside
 * the program and falls back to the user's configuration folder. SettingsFilesFor adds the file to
 * read, which can be a preset beside the program when saves must go elsewhere. Writability is
 * asked through the environment's Writable function; CurrentSettingsEnvironment sets it to
 * PathIsWritable, which makes and removes a probe file.
 */
#include "core/settings/SettingsLocation.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <system_error>

#include "core/settings/Settings.h"

namespace sarvello {

namespace fs = std::filesystem;

namespace {

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    // An unset variable reads as empty, the same as one set to "".
    return value != nullptr ? std::string(value) : std::string();
}

bool FolderIsWritable(const fs::path& folder) {
    std::random_device random;
    // Up to four random names are tried; a failure is retried only when the probe name already
    // exists, and any other failure means not writable.
    for (int attempt = 0; attempt < 4; ++attempt) {
        const fs::path probe = folder / (".sarvello-write-test-" + std::to_string(random()));
        // "x": never opens a file that already exists.
        std::FILE* f = std::fopen(probe.c_str(), "wx");
        if (f == nullptr) {
            std::error_code ec;
            if (fs::exists(probe, ec)) continue;  // a name taken by chance
            return false;
        }
        std::fclose(f);
        std::error_code ec;
        // A probe that cannot be removed is ignored; the folder still counts as writable.
        fs::remove(probe, ec);
        return true;
    }
    return false;
}

}  // namespace

SettingsEnvironment CurrentSettingsEnvironment() {
    return {Environment("XDG_CONFIG_HOME"), Environment("HOME"), PathIsWritable};
}

bool PathIsWritable(const std::string& path) {
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (ec) return false;
    if (fs::is_directory(status)) return FolderIsWritable(path);
    // A missing path and anything that is neither a folder nor a regular file is not writable.
    if (!fs::is_regular_file(status)) return false;
    // canonical follows every link, so the probe goes into the folder that really holds the file.
    const fs::path real = fs::canonical(path, ec);
    return !ec && FolderIsWritable(real.parent_path());
}

std::string SettingsFilePath(const std::string& programPath, const SettingsEnvironment& env) {
    const std::string beside = SettingsPathFor(programPath);
    // A missing Writable function makes nothing writable.
    const auto writable = [&env](const std::string& p) { return env.Writable && env.Writable(p); };
    std::error_code ec;
    if (fs::exists(beside, ec) && writable(beside)) return beside;
    const fs::path folder = fs::path(beside).parent_path();
    // An empty parent means the program path has no folder part, so the current folder is probed.
    if (writable(folder.empty() ? std::string(".") : folder.string())) return beside;

    fs::path config;
    // An empty or relative XDG_CONFIG_HOME is skipped: program "/opt/s/sarvello" in an unwritable
    // folder, with the variable unset and Home "/home/u", gives
    // "/home/u/.config/Sarvello/sarvello.ini".
    if (fs::path(env.XdgConfigHome).is_absolute()) {
        config = env.XdgConfigHome;
    } else if (!env.Home.empty()) {
        config = fs::path(env.Home) / ".config";
    } else {
        return beside;
    }
    return (config / "Sarvello" / fs::path(beside).filename()).string();
}

SettingsFiles SettingsFilesFor(const std::string& programPath, const SettingsEnvironment& env) {
    SettingsFiles files;
    files.Write = SettingsFilePath(programPath, env);
    files.Read = files.Write;
    const std::string beside = SettingsPathFor(programPath);
    if (files.Write == beside) return files;
    std::error_code ec;
    // The file beside the program is used only if it is a regular file that opens for reading.
    if (!fs::is_regular_file(beside, ec) || !std::ifstream(beside).is_open()) return files;
    const auto besideTime = fs::last_write_time(beside, ec);
    if (ec) return files;
    std::error_code own;
    const auto ownTime = fs::last_write_time(files.Write, own);
    // A missing own copy makes last_write_time fail, so the preset is read; with equal times the
    // own copy is read, since only a strictly newer file beside the program wins.
    if (own || besideTime > ownTime) files.Read = beside;
    return files;
}

}  // namespace sarvello
