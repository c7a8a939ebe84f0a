/*
 * These tests cover where the settings file lives. SettingsFilePath picks the .ini named after the
 * program, either beside it or as Sarvello/<name>.ini under an absolute XDG_CONFIG_HOME or else
 * HOME/.config. SettingsFilesFor splits this into a file to read and a file to write, preferring a
 * newer preset for reading. SettingsEnvironment carries the two folders and a writability
 * predicate, so most cases fake permissions while PathIsWritable is tested as the real probe.
 * LoadSettings and SaveSettings close the loop by reading back what was written.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>
#include <unistd.h>

#include "core/settings/Settings.h"
#include "core/settings/SettingsLocation.h"
#include "support/ScratchFolder.h"

namespace sarvello {
namespace {

namespace fs = std::filesystem;

TEST(SettingsFilePath, BesideTheProgramOrInTheConfigurationFolder) {
    ScratchFolder dir;
    const std::string bin = dir.File("bin");
    fs::create_directory(bin);
    const std::string beside = bin + "/Quenlor.ini";

    struct Case {
        const char* what;
        bool folderWritable;
        bool fileExists;
        bool fileWritable;
        std::string xdg;
        std::string home;
        std::string program;
        std::string expected;
    };
    // The file beside the program wins when its folder is writable, or when it exists and is
    // itself writable. Otherwise the configuration folder wins. With neither folder known, the
    // file beside the program is used anyway.
    const Case cases[] = {
        {"writable folder", true, false, false, "/x", "/h", "Quenlor", beside},
        {"writable folder, read-only file", true, true, false, "/x", "/h", "Quenlor", beside},
        {"read-only folder", false, false, false, "/x", "/h", "Quenlor", "/x/Sarvello/Quenlor.ini"},
        {"read-only folder, no XDG_CONFIG_HOME", false, false, false, "", "/h", "Quenlor",
         "/h/.config/Sarvello/Quenlor.ini"},
        {"relative XDG_CONFIG_HOME is ignored", false, false, false, "conf", "/h", "Quenlor",
         "/h/.config/Sarvello/Quenlor.ini"},
        {"portable copy", false, true, true, "/x", "/h", "Quenlor", beside},
        {"read-only copy beside a read-only folder", false, true, false, "/x", "/h", "Quenlor",
         "/x/Sarvello/Quenlor.ini"},
        {"renamed program", false, false, false, "/x", "/h", "Renamed", "/x/Sarvello/Renamed.ini"},
        {"no configuration folder known", false, false, false, "", "", "Quenlor", beside},
    };
    for (const Case& c : cases) {
        // Rebuilding bin for each case keeps a file from the previous case from changing the
        // answer.
        fs::remove_all(bin);
        fs::create_directory(bin);
        const std::string besideOfProgram = bin + "/" + c.program + ".ini";
        if (c.fileExists) std::ofstream(besideOfProgram) << "[Settings]\n";
        std::set<std::string> writable;
        if (c.folderWritable) writable.insert(bin);
        if (c.fileWritable) writable.insert(besideOfProgram);
        // The predicate consults only this set, so nothing on disk is probed.
        SettingsEnvironment env{c.xdg, c.home, [&](const std::string& p) { return writable.count(p) > 0; }};
        // The beside value stands for the program's own .ini, whose name changes with the renamed
        // program.
        const std::string expected = c.expected == beside ? besideOfProgram : c.expected;
        EXPECT_EQ(SettingsFilePath(bin + "/" + c.program, env), expected) << c.what;
    }
}

// A preset beside a program in a folder the user cannot write is read; the
// copy in the configuration folder wins once it exists and is as new; saves
// always go to that copy, which starts from the preset's other lines.
TEST(SettingsFilesFor, AReadOnlyPresetIsReadAndTheConfigurationCopyWritten) {
    ScratchFolder dir;
    const std::string bin = dir.File("bin");
    const std::string config = dir.File("config");
    fs::create_directories(bin);
    const std::string preset = bin + "/Quenlor.ini";
    const std::string copy = config + "/Sarvello/Quenlor.ini";
    // Only the configuration folder can be written.
    SettingsEnvironment env{config, "/h", [&](const std::string& p) { return p.rfind(config, 0) == 0; }};

    // Without a preset, both Read and Write point at the configuration copy, even before it
    // exists.
    SettingsFiles files = SettingsFilesFor(bin + "/Quenlor", env);
    EXPECT_EQ(files.Write, copy);
    EXPECT_EQ(files.Read, copy) << "no preset";

    std::ofstream(preset) << "; site preset\n[Settings]\nVolume=20\n[Site]\nName=Lab\n";
    files = SettingsFilesFor(bin + "/Quenlor", env);
    EXPECT_EQ(files.Read, preset);
    EXPECT_EQ(files.Write, copy);
    UserSettings s;
    LoadSettings(s, files.Read);
    EXPECT_EQ(s.Volume, 20);
    s.Volume = 70;
    fs::create_directories(config + "/Sarvello");
    // The save writes to Write, keeping the comment and the other sections from Read, as the three
    // checks below show.
    SaveSettings(s, files.Write, files.Read);
    std::ifstream in(copy);
    const std::string saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(saved.find("; site preset"), std::string::npos) << saved;
    EXPECT_NE(saved.find("Volume=70"), std::string::npos) << saved;
    EXPECT_NE(saved.find("Name=Lab"), std::string::npos) << saved;

    // The copy, now at least as new, wins; a preset changed later wins again.
    fs::last_write_time(preset, fs::last_write_time(copy) - std::chrono::hours(1));
    EXPECT_EQ(SettingsFilesFor(bin + "/Quenlor", env).Read, copy);
    fs::last_write_time(preset, fs::last_write_time(copy) + std::chrono::hours(1));
    EXPECT_EQ(SettingsFilesFor(bin + "/Quenlor", env).Read, preset);

    // A writable folder keeps everything beside the program.
    SettingsEnvironment open{config, "/h", [](const std::string&) { return true; }};
    files = SettingsFilesFor(bin + "/Quenlor", open);
    EXPECT_EQ(files.Read, preset);
    EXPECT_EQ(files.Write, preset);
}

// The real probe. Permissions do not stop root, so the read-only cases run
// only for other users.
TEST(PathIsWritable, ProbesFoldersAndFilesWithoutLeavingAnything) {
    ScratchFolder dir;
    EXPECT_TRUE(PathIsWritable(dir.Path()));
    // The probe creates a file to test writing and removes it again.
    EXPECT_TRUE(dir.List().empty()) << "the probe file is removed";
    EXPECT_FALSE(PathIsWritable(dir.File("missing")));
    std::ofstream(dir.File("Quenlor.ini")) << "[Settings]\nVolume=7\n";
    EXPECT_TRUE(PathIsWritable(dir.File("Quenlor.ini")));
    std::ifstream in(dir.File("Quenlor.ini"));
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "[Settings]\nVolume=7\n");
    EXPECT_EQ(dir.List(), std::vector<std::string>{"Quenlor.ini"});

    if (geteuid() == 0) GTEST_SKIP() << "running as root: permissions do not block writes";
    const std::string bin = dir.File("bin");
    const std::string stick = dir.File("stick");
    fs::create_directory(bin);
    fs::create_directory(stick);
    // PathIsWritable serves directly as the environment's predicate here.
    const SettingsEnvironment env{dir.File("config"), dir.Path(), PathIsWritable};
    EXPECT_EQ(SettingsFilePath(bin + "/Quenlor", env), bin + "/Quenlor.ini") << "writable folder";

    // A read-only folder: a file there cannot be replaced by a save.
    std::ofstream(bin + "/Quenlor.ini") << "[Settings]\n";
    // A file in a read-only folder counts as not writable, because a save cannot replace it there.
    fs::permissions(bin, fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_FALSE(PathIsWritable(bin));
    EXPECT_FALSE(PathIsWritable(bin + "/Quenlor.ini"));
    EXPECT_EQ(SettingsFilePath(bin + "/Quenlor", env), dir.File("config") + "/Sarvello/Quenlor.ini");

    // A portable copy: the file beside the program links to a writable place.
    fs::permissions(bin, fs::perms::owner_all);
    fs::remove(bin + "/Quenlor.ini");
    std::ofstream(stick + "/Quenlor.ini") << "[Settings]\n";
    // The link sits in a read-only folder but points to a writable file, so the beside path is
    // still chosen.
    fs::create_symlink(stick + "/Quenlor.ini", bin + "/Quenlor.ini");
    fs::permissions(bin, fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_EQ(SettingsFilePath(bin + "/Quenlor", env), bin + "/Quenlor.ini");
    // Write permission is restored, since removing entries from a folder needs it.
    fs::permissions(bin, fs::perms::owner_all);
}

TEST(SaveSettings, LastOpenFolderIsKeptOnceAFileWasOpened) {
    ScratchFolder dir;
    const std::string path = dir.File("Quenlor.ini");
    UserSettings s;
    // With LastOpenFolder empty, no "Last Open Folder" key is written at all.
    SaveSettings(s, path);
    std::ifstream before(path);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(before), {}).find("Last Open Folder"), std::string::npos);

    s.LastOpenFolder = "/home/u/Podcasts";
    SaveSettings(s, path);
    UserSettings back;
    LoadSettings(back, path);
    EXPECT_EQ(back.LastOpenFolder, "/home/u/Podcasts");
    UserSettings none;
    none.LastOpenFolder = "/stale";
    // Loading a missing file resets LastOpenFolder to empty instead of keeping the old value.
    LoadSettings(none, dir.File("missing.ini"));
    EXPECT_EQ(none.LastOpenFolder, "");
}

}  // namespace
}  // namespace sarvello
