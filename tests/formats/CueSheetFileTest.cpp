#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/Error.h"
#include "formats/CueSheetWriter.h"
#include "support/CheckingUser.h"
#include "support/OpenedStream.h"
#include "support/ScratchFolder.h"

namespace sarvello {
namespace {

// An exported sheet over one the user may read but not write is refused, as
// any sheet that cannot be written; the old sheet keeps its text.
TEST(WriteCueSheet, ReadOnlySheetIsKept) {
    auto [source, stream, parts] = test::OpenedStreamOf({.Path = "/music/Live Set.mp3", .Frames = 1000});

    ScratchFolder dir(CheckingUserTemp());
    namespace fs = std::filesystem;
    fs::permissions(dir.Path(), fs::perms::all);
    const std::string path = dir.File("Live Set.cue");
    WriteText(path, "old sheet");
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    ASSERT_TRUE(GiveToCheckingUser(path));
    EXPECT_EXIT(
        {
            BecomeCheckingUser();
            try {
                WriteCueSheet(source, stream, parts, path);
            } catch (const SarvelloError& e) {
                std::exit(std::string(e.what()) == "Cannot write the cue sheet \"" + path + "\". Permission denied"
                              ? 0
                              : 2);
            }
            std::exit(1);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(ReadText(path), "old sheet");
    EXPECT_EQ(dir.List(), std::vector<std::string>{"Live Set.cue"});

    // A sheet the user may write is replaced.
    fs::permissions(path, fs::perms::owner_write, fs::perm_options::add);
    WriteCueSheet(source, stream, parts, path);
    EXPECT_EQ(ReadText(path), CueSheetText(source, stream, parts));
}

}  // namespace
}  // namespace sarvello
