/*
 * Exercises the settings layer: SettingsPathFor derives the INI path from a program path,
 * LoadSettings fills a UserSettings from the [Settings] section of that file, and SaveSettings
 * writes it back while keeping everything else the file holds. Loads start from Scribbled values,
 * so any key the loader skips shows up as a wrong value rather than a lucky default. Save cases
 * check the exact file text, then load it again to prove the round trip. Failure cases run the
 * save in a child process, under a file size limit or as the checking user, and afterwards check
 * that the old file and the folder listing are unchanged.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

#include "core/Error.h"
#include "core/settings/IniFile.h"
#include "core/settings/Settings.h"
#include "support/CheckingUser.h"
#include "support/ScratchFolder.h"

namespace sarvello {
namespace {

// Only a dot in the file name counts as an extension: "Quenlor.exe" becomes "Quenlor.ini", while
// the dot in the folder "app.d" is left alone and ".ini" is appended.
TEST(SettingsPathFor, ReplacesOrAppendsTheExtension) {
    EXPECT_EQ(SettingsPathFor("/opt/sarvello/Quenlor"), "/opt/sarvello/Quenlor.ini");
    EXPECT_EQ(SettingsPathFor("/opt/sarvello/Quenlor.exe"), "/opt/sarvello/Quenlor.ini");
    EXPECT_EQ(SettingsPathFor("/opt/app.d/Quenlor"), "/opt/app.d/Quenlor.ini");
    EXPECT_EQ(SettingsPathFor("/opt/sarvello/Renamed"), "/opt/sarvello/Renamed.ini");
}

// Values that differ from every default, so a load that misses a key shows.
UserSettings Scribbled() {
    UserSettings s;
    s.Volume = 77;
    s.SilenceThreshold = 55;
    s.SilencePause = 4400;
    s.SaveTags = true;
    s.OutputFolder = "/somewhere";
    return s;
}

TEST(LoadSettings, MissingFileGivesDefaults) {
    // The path names a file that is never created, so every field must fall back to its default
    // instead of keeping the scribbled value; the five expectations below are those defaults.
    ScratchFolder dir;
    UserSettings s = Scribbled();
    LoadSettings(s, dir.File("Quenlor.ini"));
    EXPECT_EQ(s.Volume, 50);
    EXPECT_EQ(s.SilenceThreshold, 10);
    EXPECT_EQ(s.SilencePause, 1000);
    EXPECT_FALSE(s.SaveTags);
    EXPECT_EQ(s.OutputFolder, "");
}

TEST(LoadSettings, ValueRules) {
    struct Case {
        const char* line;
        int32_t volume, threshold, pause;
        bool tags;
        const char* folder;
    };
    // Each line is loaded alone, so every field it does not name must come out at its default, not
    // the scribbled value: a present file that lacks a key still resets it. Volume is clamped to
    // 0..100 (250 to 100, -3 to 0), reads both 0x20 and $20 as 32, and falls back to 50 on text or
    // an empty value. Key names ignore case and surrounding spaces. Any nonzero integer turns
    // IsSaveTags on, while "yes" leaves it off. Only the first '=' splits, so "/x=y" survives
    // whole.
    const Case cases[] = {
        {"Volume=250", 100, 10, 1000, false, ""},
        {"Volume=-3", 0, 10, 1000, false, ""},
        {"Volume=0x20", 32, 10, 1000, false, ""},
        {"Volume=$20", 32, 10, 1000, false, ""},
        {"Volume=abc", 50, 10, 1000, false, ""},
        {"Volume=", 50, 10, 1000, false, ""},
        {"  volume  =  42  ", 42, 10, 1000, false, ""},
        {"Threshold=500", 50, 500, 1000, false, ""},  // no range limits
        {"Release=-7", 50, 10, -7, false, ""},
        {"IsSaveTags=2", 50, 10, 1000, true, ""},
        {"IsSaveTags=yes", 50, 10, 1000, false, ""},
        {"isSAVEtags=1", 50, 10, 1000, true, ""},
        {"Output Folder=  /home/u/My Music  ", 50, 10, 1000, false, "/home/u/My Music"},
        {"OUTPUT FOLDER=/x=y", 50, 10, 1000, false, "/x=y"},
    };
    ScratchFolder dir;
    const std::string path = dir.File("Quenlor.ini");
    for (const Case& c : cases) {
        // The section header is written in lower case and lines end in CRLF, so the loader must
        // match sections without regard to case and drop the trailing carriage return.
        WriteText(path, std::string("[settings]\r\n") + c.line + "\r\n");
        UserSettings s = Scribbled();
        LoadSettings(s, path);
        // Streaming the line into each expectation names the failing case in the report.
        EXPECT_EQ(s.Volume, c.volume) << c.line;
        EXPECT_EQ(s.SilenceThreshold, c.threshold) << c.line;
        EXPECT_EQ(s.SilencePause, c.pause) << c.line;
        EXPECT_EQ(s.SaveTags, c.tags) << c.line;
        EXPECT_EQ(s.OutputFolder, c.folder) << c.line;
    }
}

TEST(LoadSettings, KeysElsewhereDoNotCount) {
    ScratchFolder dir;
    const std::string path = dir.File("Quenlor.ini");
    // Volume=1 sits before any section and Volume=2 under [Other], so neither counts; the
    // commented line is skipped; 4 is the first key of the first [Settings], and the later 5 and
    // the second [Settings] with 6 are ignored.
    WriteText(path, "Volume=1\n[Other]\nVolume=2\n[Settings]\n; Volume=3\nVolume=4\nVolume=5\n[Settings]\nVolume=6\n");
    UserSettings s;
    LoadSettings(s, path);
    EXPECT_EQ(s.Volume, 4);  // the first key of the first matching section
}

TEST(LoadSettings, LongValuesAreCut) {
    ScratchFolder dir;
    const std::string path = dir.File("Quenlor.ini");
    // A 3000-character value comes back cut to 2047 characters.
    WriteText(path, "[Settings]\nOutput Folder=" + std::string(3000, 'a') + "\n");
    UserSettings s;
    LoadSettings(s, path);
    EXPECT_EQ(s.OutputFolder, std::string(2047, 'a'));
}

TEST(SaveSettings, FreshFileHoldsTheFiveKeysInOrder) {
    ScratchFolder dir;
    const std::string path = dir.File("Quenlor.ini");
    UserSettings s;
    s.OutputFolder = "/home/u/Music";
    // With no file present the save creates one holding only the [Settings] section and its five
    // keys in a fixed order, with LF line ends; an empty folder value still gets its key.
    SaveSettings(s, path);
    EXPECT_EQ(ReadText(path),
              "[Settings]\nVolume=50\nThreshold=10\nRelease=1000\nIsSaveTags=0\nOutput Folder=/home/u/Music\n");

    // Reloading into scribbled values proves the written text parses back to the same settings.
    UserSettings back = Scribbled();
    LoadSettings(back, path);
    EXPECT_EQ(back.Volume, 50);
    EXPECT_EQ(back.OutputFolder, "/home/u/Music");
}

TEST(SaveSettings, Id3v2KeyIsWrittenOnceItHasBeenOn) {
    ScratchFolder dir;
    const std::string path = dir.File("Quenlor.ini");
    // The text of a file saved with defaults; the optional key may only ever appear after it.
    const std::string five = "[Settings]\nVolume=50\nThreshold=10\nRelease=1000\nIsSaveTags=0\nOutput Folder=\n";
    UserSettings s;
    SaveSettings(s, path);
    EXPECT_EQ(ReadText(path), five);  // off and never on: the file as without the option

    s.SaveId3v2Tags = true;
    SaveSettings(s, path);
    // Once switched on, IsSaveId3v2Tags is appended as a sixth key with the value 1.
    EXPECT_EQ(ReadText(path), five + "IsSaveId3v2Tags=1\n");
    UserSettings back;
    LoadSettings(back, path);
    EXPECT_TRUE(back.SaveId3v2Tags);

    s.SaveId3v2Tags = false;  // turned off again: the key stays and says so
    SaveSettings(s, path);
    EXPECT_EQ(ReadText(path), five + "IsSaveId3v2Tags=0\n");
    // back starts at true so the load has to read the stored 0 rather than keep what it had.
    back.SaveId3v2Tags = true;
    LoadSettings(back, path);
    EXPECT_FALSE(back.SaveId3v2Tags);
}

TEST(SaveSettings, KeepsOtherKeysAndSections) {
    ScratchFolder dir;
    const std::string path = dir.File("Quenlor.ini");
    // The existing section header is lower case and holds VOLUME in upper case, a foreign key, a
    // comment and a blank line, with other sections before and after it.
    WriteText(path,
              "[Window]\nLeft=10\n\n[settings]\nVOLUME=3\nCustom=keep me\n; a comment\n\n[Tail]\nb=2\n");
    UserSettings s = Scribbled();
    SaveSettings(s, path);
    // The header keeps its case, the VOLUME line is rewritten in place as Volume=77, Custom stays,
    // and the four missing keys are inserted after the last key line of the section, ahead of the
    // comment and the blank line; [Window] and [Tail] are untouched.
    EXPECT_EQ(ReadText(path),
              "[Window]\nLeft=10\n\n[settings]\nVolume=77\nCustom=keep me\nThreshold=55\nRelease=4400\n"
              "IsSaveTags=1\nOutput Folder=/somewhere\n; a comment\n\n[Tail]\nb=2\n");
    UserSettings back;
    LoadSettings(back, path);
    EXPECT_EQ(back.SilencePause, 4400);
    EXPECT_TRUE(back.SaveTags);
}

// The sample-exact parts switch: a file of a user who never switched it on
// stays as it was (the five keys only); once on, the key stays and follows.
TEST(SaveSettings, GaplessPartsKeyOnlyOnceUsed) {
    ScratchFolder dir;
    const std::string path = dir.File("Quenlor.ini");
    const std::string five = "[Settings]\nVolume=50\nThreshold=10\nRelease=1000\nIsSaveTags=0\nOutput Folder=/m\n";
    UserSettings s;
    s.OutputFolder = "/m";
    SaveSettings(s, path);
    // A user who never turned GaplessParts on gets exactly the five keys.
    EXPECT_EQ(ReadText(path), five);

    s.GaplessParts = true;
    SaveSettings(s, path);
    EXPECT_EQ(ReadText(path), five + "IsGaplessParts=1\n");
    UserSettings back;
    LoadSettings(back, path);
    EXPECT_TRUE(back.GaplessParts);

    s.GaplessParts = false;
    SaveSettings(s, path);
    EXPECT_EQ(ReadText(path), five + "IsGaplessParts=0\n");
    // Preset to true so the load has to read the stored 0.
    back.GaplessParts = true;
    LoadSettings(back, path);
    EXPECT_FALSE(back.GaplessParts);

    // The key is matched without regard to case and with spaces around '=': "2" and "0x1" are
    // nonzero integers and switch the flag on, "yes" is no number and switches it off.
    for (const auto& [text, on] : {std::pair{"2", true}, std::pair{"yes", false}, std::pair{"0x1", true}}) {
        WriteText(path, std::string("[Settings]\nisgaplessparts = ") + text + "\n");
        LoadSettings(back, path);
        EXPECT_EQ(back.GaplessParts, on) << text;
    }
}

TEST(SaveSettings, FailureNamesTheFile) {
    ScratchFolder dir;
    // The folder in this path does not exist, so the file cannot be created.
    const std::string missing = dir.File("no such folder/Quenlor.ini");
    try {
        SaveSettings(UserSettings{}, missing);
        FAIL() << "saved into a missing folder";
    } catch (const SarvelloError& e) {
        // The message quotes the full path, then appends the system text for the failed call.
        EXPECT_EQ(std::string(e.what()),
                  "Cannot write the settings file \"" + missing + "\". No such file or directory");
    }
    // A folder in the way of the file: the folder stays, nothing else appears.
    std::filesystem::create_directory(dir.File("Quenlor.ini"));
    // A directory already stands at the file's path; the save must throw rather than remove or
    // replace it.
    EXPECT_THROW(SaveSettings(UserSettings{}, dir.File("Quenlor.ini")), SarvelloError);
    EXPECT_TRUE(std::filesystem::is_directory(dir.File("Quenlor.ini")));
    // Only the directory is listed, so the failed save left no other entry in the folder.
    EXPECT_EQ(dir.List(), std::vector<std::string>{"Quenlor.ini"});
}

// A save that fails while writing (the file size limit stands in for a full
// disk) keeps the old file whole.
TEST(SaveSettings, FailedWriteKeepsTheOldFile) {
    ScratchFolder dir;
    const std::string path = dir.File("Quenlor.ini");
    // The old text is over 400 bytes, far above the 100-byte limit set below, and the kept comment
    // line makes any new text exceed it too.
    const std::string old = "[Settings]\nVolume=9\n; " + std::string(400, '-') + "\n";
    WriteText(path, old);
    // EXPECT_EXIT runs the block in a child process, so the lowered limit and the ignored signal
    // never reach the other tests. Ignoring SIGXFSZ makes a write past the limit fail with an
    // error instead of ending the process. Exit code 0 means the save threw with the path in its
    // message, 2 that it threw without the path, and 1 that it did not throw at all.
    EXPECT_EXIT(
        {
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit limit{};
            getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = 100;
            setrlimit(RLIMIT_FSIZE, &limit);
            try {
                SaveSettings(UserSettings{}, path);
            } catch (const SarvelloError& e) {
                std::exit(std::string(e.what()).find(path) != std::string::npos ? 0 : 2);
            }
            std::exit(1);
        },
        ::testing::ExitedWithCode(0), "");
    // Back in the parent, the file must still hold the old text and be the only entry, so no
    // partial or extra file remains.
    EXPECT_EQ(ReadText(path), old);
    EXPECT_EQ(dir.List(), std::vector<std::string>{"Quenlor.ini"});
}

// A settings file that exists but cannot be read is not replaced by a file of
// the five keys alone: the save fails as a failed write does.
TEST(SaveSettings, UnreadableFileIsKept) {
    ScratchFolder dir(CheckingUserTemp());
    const std::string path = dir.File("Quenlor.ini");
    const std::string old = "[Window]\nLeft=10\n[Settings]\nVolume=9\n";
    WriteText(path, old);
    namespace fs = std::filesystem;
    // With no permission bits the file exists but cannot be read, so its other sections cannot be
    // carried into a new file.
    fs::permissions(path, fs::perms::none);
    // The folder lets anyone create and rename, so only the unreadable file
    // stands in the way.
    fs::permissions(dir.Path(), fs::perms::all);
    // Exit code 0 only for a throw whose message names the path and ends in Permission denied; 2
    // for any other message, 1 for no throw.
    EXPECT_EXIT(
        {
            BecomeCheckingUser();
            try {
                SaveSettings(UserSettings{}, path);
            } catch (const SarvelloError& e) {
                const bool named = std::string(e.what()) ==
                                   "Cannot write the settings file \"" + path + "\". Permission denied";
                std::exit(named ? 0 : 2);
            }
            std::exit(1);
        },
        ::testing::ExitedWithCode(0), "");
    // Read and write bits are restored for the owner so the parent can read the file back and
    // compare it.
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(ReadText(path), old);
    EXPECT_EQ(dir.List(), std::vector<std::string>{"Quenlor.ini"});

    // A link that leads nowhere readable (a loop) is kept as well.
    const std::string loop = dir.File("Loop.ini");
    // The link points at its own name, so opening it loops; the save must report the loop error
    // and leave the link in place.
    fs::create_symlink("Loop.ini", loop);
    try {
        SaveSettings(UserSettings{}, loop);
        FAIL() << "saved over a link loop";
    } catch (const SarvelloError& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot write the settings file \"" + loop + "\". " +
                                             std::make_error_code(std::errc::too_many_symbolic_link_levels).message());
    }
    EXPECT_TRUE(fs::is_symlink(loop));
    // Exactly these two names are listed, so the save over the loop created no file either.
    EXPECT_EQ(dir.List(), (std::vector<std::string>{"Loop.ini", "Quenlor.ini"}));
}

// A settings file the user may read but not write is not replaced: the save
// fails as a failed write does and the file keeps its text.
TEST(SaveSettings, ReadOnlyFileIsKept) {
    ScratchFolder dir(CheckingUserTemp());
    const std::string path = dir.File("Quenlor.ini");
    const std::string old = "[Window]\nLeft=10\n[Settings]\nVolume=9\n";
    WriteText(path, old);
    namespace fs = std::filesystem;
    // The file is readable by everyone and writable by no one.
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    ASSERT_TRUE(GiveToCheckingUser(path));
    // The folder allows anyone to create and rename, so only the file's missing write bit stands
    // in the way, and the save must still refuse.
    fs::permissions(dir.Path(), fs::perms::all);
    EXPECT_EXIT(
        {
            BecomeCheckingUser();
            try {
                SaveSettings(UserSettings{}, path);
            } catch (const SarvelloError& e) {
                const bool named = std::string(e.what()) ==
                                   "Cannot write the settings file \"" + path + "\". Permission denied";
                std::exit(named ? 0 : 2);
            }
            std::exit(1);
        },
        ::testing::ExitedWithCode(0), "");
    // The file stayed readable, so the parent compares its text without restoring permissions.
    EXPECT_EQ(ReadText(path), old);
    EXPECT_EQ(dir.List(), std::vector<std::string>{"Quenlor.ini"});
}

TEST(SaveSettings, LongestLegalNameIsWritten) {
    ScratchFolder dir;
    std::string name;
    // Each pass adds three bytes; 82 passes give 246, and the nine bytes of "Quenl.ini" make 255,
    // which the assertion below checks.
    for (int i = 0; i < 82; ++i) name += "\xE8\xA8\xAD";  // U+8A2D, three bytes
    name += "Quenl.ini";
    ASSERT_EQ(name.size(), 255u);
    const std::string path = dir.File(name);
    WriteText(path, "[Window]\nLeft=10\n");
    UserSettings s;
    s.Volume = 64;
    SaveSettings(s, path);
    // rfind from position 0 only matches at the start, so this checks that the file begins with
    // the kept [Window] section followed by a new [Settings] section whose first key carries the
    // new volume.
    EXPECT_EQ(ReadText(path).rfind("[Window]\nLeft=10\n[Settings]\nVolume=64\n", 0), 0u);
    // Only the long name remains in the folder after the save.
    EXPECT_EQ(dir.List(), std::vector<std::string>{name});
}

TEST(SaveSettings, WritesThroughALink) {
    ScratchFolder dir;
    WriteText(dir.File("real.ini"), "[Settings]\nVolume=1\n");
    // Quenlor.ini is a symbolic link to real.ini, which holds an older volume.
    std::filesystem::create_symlink(dir.File("real.ini"), dir.File("Quenlor.ini"));
    UserSettings s;
    s.Volume = 64;
    SaveSettings(s, dir.File("Quenlor.ini"));
    // The link must still be a link after the save, and reading real.ini shows the new 64, so the
    // text went to the link's target.
    EXPECT_TRUE(std::filesystem::is_symlink(dir.File("Quenlor.ini")));
    UserSettings back;
    LoadSettings(back, dir.File("real.ini"));
    EXPECT_EQ(back.Volume, 64);
}

TEST(IniFile, LineBreaksInValuesStayOnOneLine) {
    IniFile ini;
    // A line break in a value would split it across lines; each \n and each \r becomes a space, so
    // "\r\n" yields two spaces.
    ini.WriteString("Settings", "Output Folder", "/a\nb\r\nc");
    EXPECT_EQ(ini.Text(), "[Settings]\nOutput Folder=/a b  c\n");
    // Parsing the produced text reads the value back with section and key given in lower case.
    EXPECT_EQ(IniFile::Parse(ini.Text()).ReadString("settings", "output folder", "?"), "/a b  c");
}

}  // namespace
}  // namespace sarvello
