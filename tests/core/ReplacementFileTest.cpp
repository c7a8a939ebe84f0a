#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "core/files/ReplacementFile.h"
#include "support/CheckingUser.h"
#include "support/ScratchFolder.h"

namespace sarvello {
namespace {

namespace fs = std::filesystem;

std::error_code Replace(const std::string& path, const std::string& text) {
    ReplacementFile file(path);
    std::error_code ec = file.Open();
    if (!ec) ec = file.Write(text.data(), text.size());
    if (!ec) ec = file.Close();
    if (!ec) ec = file.Commit();
    return ec;
}

// The permission bits, set-user-ID, set-group-ID and sticky bits of what
// `path` names, not following a link, in octal.
std::string ModeOf(const std::string& path) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0) return "missing";
    char text[8];
    std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(st.st_mode & 07777));
    return text;
}

// A umask of 022 for the test's length, so that the default mode is 0644.
class KnownUmask {
public:
    KnownUmask() : old_(umask(022)) {}
    ~KnownUmask() { umask(old_); }
    KnownUmask(const KnownUmask&) = delete;
    KnownUmask& operator=(const KnownUmask&) = delete;

private:
    mode_t old_;
};

// What stands at the final name and may not be replaced: the open fails
// before any file is created, and the entry stays as it was.
TEST(ReplacementFile, RefusesWhatItMayNotReplace) {
    ScratchFolder dir(CheckingUserTemp());
    fs::permissions(dir.Path(), fs::perms::all);  // the checking user may create and rename here
    struct Case {
        const char* name;
        std::errc expected;
        bool onlyAsRoot;  // another user's file exists only when the test may create one
    };
    const std::vector<Case> cases = {
        {"own-read-only.mp3", std::errc::permission_denied, false},
        {"another-users.mp3", std::errc::permission_denied, true},
        {"folder.mp3", std::errc::is_a_directory, false},
        {"pipe.mp3", std::errc::file_exists, false},
    };
    WriteText(dir.File("own-read-only.mp3"), "old");
    fs::permissions(dir.File("own-read-only.mp3"), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    ASSERT_TRUE(GiveToCheckingUser(dir.File("own-read-only.mp3")));
    if (geteuid() == 0) {
        WriteText(dir.File("another-users.mp3"), "old");
        fs::permissions(dir.File("another-users.mp3"),
                        fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
    }
    fs::create_directory(dir.File("folder.mp3"));
    ASSERT_EQ(mkfifo(dir.File("pipe.mp3").c_str(), 0666), 0);
    const std::vector<std::string> before = dir.List();

    for (size_t k = 0; k < cases.size(); ++k) {
        const Case& c = cases[k];
        if (c.onlyAsRoot && geteuid() != 0) continue;
        const std::string path = dir.File(c.name);
        EXPECT_EXIT(
            {
                BecomeCheckingUser();
                const bool refused = [&] {
                    ReplacementFile file(path);
                    return file.Open() == std::make_error_code(c.expected);
                }();
                std::_Exit(refused ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "")
            << c.name;
        EXPECT_EQ(dir.List(), before) << c.name;
    }
    EXPECT_EQ(ReadText(dir.File("own-read-only.mp3")), "old");
    EXPECT_EQ(ModeOf(dir.File("own-read-only.mp3")), "0444");
    EXPECT_TRUE(fs::is_directory(dir.File("folder.mp3")));
    EXPECT_TRUE(fs::is_fifo(dir.File("pipe.mp3")));
}

// A regular file that is replaced passes on its permission bits, never the
// set-user-ID, set-group-ID or sticky bit; a link is replaced by the new file
// with the default mode, and what it points to is left alone.
TEST(ReplacementFile, ModeComesFromTheReplacedFileOnly) {
    const KnownUmask umask022;
    ScratchFolder dir;
    ScratchFolder elsewhere;
    const std::string target = elsewhere.File("program");
    WriteText(target, "target");
    ASSERT_EQ(chmod(target.c_str(), 04755), 0);

    struct Case {
        const char* name;
        int oldMode;           // of a regular file at the name; -1: none, -2: a link to target, -3: a dangling link
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"new.mp3", -1, "0644"},        {"group-readable.mp3", 0640, "0640"}, {"private.mp3", 0600, "0600"},
        {"set-uid.mp3", 04755, "0755"}, {"set-gid-sticky.mp3", 03775, "0775"}, {"link.mp3", -2, "0644"},
        {"dangling.mp3", -3, "0644"},
    };
    for (const Case& c : cases) {
        const std::string path = dir.File(c.name);
        if (c.oldMode >= 0) {
            WriteText(path, "an older, longer file");
            ASSERT_EQ(chmod(path.c_str(), static_cast<mode_t>(c.oldMode)), 0);
        } else if (c.oldMode == -2) {
            fs::create_symlink(target, path);
        } else if (c.oldMode == -3) {
            fs::create_symlink(elsewhere.File("missing"), path);
        }
        ASSERT_EQ(Replace(path, "new"), std::error_code{}) << c.name;
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path))) << c.name;
        EXPECT_EQ(ReadText(path), "new") << c.name;
        EXPECT_EQ(ModeOf(path), c.expected) << c.name;
    }
    EXPECT_EQ(ReadText(target), "target");
    EXPECT_EQ(ModeOf(target), "4755");
    EXPECT_EQ(elsewhere.List(), std::vector<std::string>{"program"});
    EXPECT_EQ(dir.List().size(), cases.size());
}

// A name that was free when the file was opened is not taken from a file
// that got there meanwhile: the rename refuses, the other file stays whole
// and nothing of this one is left.
TEST(ReplacementFile, ANameThatWasFreeIsNotTakenFromAFileThatCameMeanwhile) {
    ScratchFolder dir;
    {
        ReplacementFile file(dir.File("part.mp3"));
        ASSERT_FALSE(file.Open());
        ASSERT_FALSE(file.Write("new", 3));
        ASSERT_FALSE(file.Close());
        WriteText(dir.File("part.mp3"), "someone else's");
        EXPECT_EQ(file.Commit(), std::errc::file_exists);
    }
    EXPECT_EQ(ReadText(dir.File("part.mp3")), "someone else's");
    EXPECT_EQ(dir.List(), std::vector<std::string>{"part.mp3"});
    // A file that stood there at the open is replaced as before.
    EXPECT_FALSE(Replace(dir.File("part.mp3"), "new"));
    EXPECT_EQ(ReadText(dir.File("part.mp3")), "new");
}

}  // namespace
}  // namespace sarvello
