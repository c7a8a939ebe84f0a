/*
 * Tests how two file marks are judged to be one file. A mark carries a folder, a name, the name
 * the folder listing gives, an identity with an inode, a size and change time. SameFileMark
 * compares marks built in memory to cover disks that share or split inodes across spellings.
 * MarkOf and SameFile are then checked on real files in a scratch folder, through symbolic and
 * hard links and case twins.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/files/FileIdentity.h"
#include "support/ScratchFolder.h"

namespace sarvello {
namespace {

namespace fs = std::filesystem;

// Marks as disks report them. exfat-fuse gives every spelling of a name an
// inode number of its own and lists the name as it was created; the kernel's
// case-insensitive disks keep one inode.
TEST(FileIdentity, MarksOfOneFileUnderEveryDiskRule) {
    // The reference mark, an inode-7/2 file on a stick. Every case below starts from a copy of it.
    FileMark song;
    song.Identity = {7, 2};
    song.Folder = "/media/stick";
    song.Name = song.Listed = "Song.mp3";
    song.Size = 1000;
    song.ModifiedNs = 5;
    song.ChangedNs = 6;
    // Builds a variant of the reference mark that differs only in folder, name, listed name,
    // inode, size and change time.
    auto as = [&](const char* folder, const char* name, const char* listed, ino_t inode, uint64_t size,
                  int64_t changed) {
        FileMark m = song;
        m.Folder = folder;
        m.Name = name;
        m.Listed = listed;
        m.Identity.Inode = inode;
        m.Size = size;
        m.ChangedNs = changed;
        return m;
    };
    struct Case {
        const char* what;
        FileMark other;
        bool same;
    };
    // In these cases "same content" means equal size and change time. A differing change time (9)
    // or size (999) makes a listed twin a different file. A matching inode alone is enough, even
    // with another folder, size and time.
    const Case cases[] = {
        {"one inode (links, the kernel's vfat)", as("/elsewhere", "x.mp3", "x.mp3", 2, 1, 1), true},
        {"another spelling the folder lists as the file", as("/media/stick", "song.mp3", "Song.mp3", 3, 1000, 6), true},
        {"a folder spelt in another case, same content", as("/media/STICK", "SONG.mp3", "Song.mp3", 4, 1000, 6), true},
        {"a name the listing does not explain, same content", as("/media/stick", "s\xC3\xB6ng.mp3", "", 5, 1000, 6),
         true},
        {"a listed twin with other content", as("/media/stick", "song.mp3", "song.mp3", 3, 999, 6), false},
        {"a copy under another case on a case-sensitive disk", as("/media/stick", "song.mp3", "song.mp3", 3, 1000, 9),
         false},
        {"the same content in another folder", as("/backup", "Song.mp3", "Song.mp3", 3, 1000, 6), false},
        {"an unexplained name in another folder", as("/backup", "Song.mp3", "", 3, 1000, 6), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SameFileMark(song, c.other), c.same) << c.what;
        // The comparison is checked in both argument orders, so it must be symmetric.
        EXPECT_EQ(SameFileMark(c.other, song), c.same) << c.what;
    }
}

TEST(FileIdentity, MarksOfRealFilesFollowLinks) {
    ScratchFolder dir;
    WriteText(dir.File("Song.mp3"), "audio");
    WriteText(dir.File("song.mp3"), "other");
    // The link target is relative, so it resolves against the link's own folder to Song.mp3 there.
    fs::create_symlink("Song.mp3", dir.File("link.mp3"));
    fs::create_hard_link(dir.File("Song.mp3"), dir.File("hard.mp3"));
    const auto mark = MarkOf(dir.File("link.mp3"));
    ASSERT_TRUE(mark);
    // The mark follows the link: it lists the target's name and its five-byte size, not the
    // link's.
    EXPECT_EQ(mark->Listed, "Song.mp3");
    EXPECT_EQ(mark->Size, 5u);
    EXPECT_TRUE(SameFile(dir.File("link.mp3"), dir.File("Song.mp3")));
    // A hard link and a path with "./" in it both come out as the same file.
    EXPECT_TRUE(SameFile(dir.File("hard.mp3"), dir.File("./Song.mp3")));
    // Two names a case-sensitive disk keeps apart.
    EXPECT_FALSE(SameFile(dir.File("song.mp3"), dir.File("Song.mp3")));
    // A file that cannot be marked is not the same as anything, not even itself.
    EXPECT_FALSE(SameFile(dir.File("missing.mp3"), dir.File("missing.mp3")));
    EXPECT_FALSE(MarkOf(dir.File("missing.mp3")));
}

}  // namespace
}  // namespace sarvello
