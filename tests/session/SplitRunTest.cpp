#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "session/SplitRun.h"

namespace sarvello {
namespace {

namespace fs = std::filesystem;

class SplitRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("splitrun-" + std::to_string(::getpid()));
        fs::create_directories(dir / "out");
        for (const char* name : {"a.mp3", "b.mp3"}) std::ofstream(dir / name) << name;
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string Path(const std::string& name) const { return (dir / name).string(); }

    fs::path dir;
};

TEST_F(SplitRunTest, AnInputIsFoundByItsPathItsCanonicalPathAndItsLinks) {
    const SplitRun run({Path("a.mp3"), Path("b.mp3")});
    fs::create_hard_link(Path("a.mp3"), Path("out/hard.mp3"));
    fs::create_symlink(Path("b.mp3"), Path("out/soft.mp3"));
    EXPECT_EQ(run.ReplacedInput(Path("a.mp3")), Path("a.mp3"));
    EXPECT_EQ(run.ReplacedInput(Path("out/../b.mp3")), Path("b.mp3"));
    EXPECT_EQ(run.ReplacedInput(Path("out/hard.mp3")), Path("a.mp3"));
    EXPECT_EQ(run.ReplacedInput(Path("out/soft.mp3")), Path("b.mp3"));
    EXPECT_EQ(run.ReplacedInput(Path("out/a.mp3")), std::nullopt);
    EXPECT_EQ(run.ReplacedInput(Path("missing/a.mp3")), std::nullopt);
}

// Inputs claim in the order given: a later input that gets there first waits,
// and the name goes to the earlier one, whatever the case of the names.
TEST_F(SplitRunTest, ClaimsFollowTheOrderOfTheInputsNotOfTheJobs) {
    SplitRun run({Path("a.mp3"), Path("b.mp3"), Path("c.mp3")});
    auto later = std::async(std::launch::async, [&] { return run.Claim(1, {{1, Path("out/X-01.mp3")}}); });
    EXPECT_EQ(later.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
    EXPECT_EQ(run.Claim(0, {{1, Path("out/x-01.mp3")}, {2, Path("out/x-02.mp3")}}), "");
    EXPECT_EQ(later.get(), "Part 1 would be written to \"" + Path("out/X-01.mp3") + "\", which part 1 of \"" +
                               Path("a.mp3") + "\" takes in this run. Nothing was written; split this file into "
                               "another --output folder.");
    // The refused input claimed nothing; an input that gave up does not hold the next one.
    run.GiveUp(1);
    EXPECT_EQ(run.Claim(2, {{4, Path("out/X-01.mp3")}}).substr(0, 7), "Part 4 ");
    SplitRun second({Path("a.mp3"), Path("b.mp3")});
    second.GiveUp(0);
    EXPECT_EQ(second.Claim(1, {{1, Path("out/x-01.mp3")}}), "");
}

// A part written earlier in the run is not replaced by a later one, nor is an
// input; a file of an earlier run is the user's to replace.
TEST_F(SplitRunTest, APartOfTheRunIsNotReplacedByALaterOne) {
    SplitRun run({Path("a.mp3"), Path("b.mp3")});
    std::ofstream(dir / "out" / "old.mp3") << "an earlier run's";
    std::ofstream(dir / "out" / "x-01.mp3") << "part";
    run.NoteWritten(1, 3, Path("out/x-01.mp3"));
    EXPECT_EQ(run.ReplacedFile(Path("out/x-01.mp3")),
              "part 3 of \"" + Path("b.mp3") + "\" (\"" + Path("out/x-01.mp3") + "\")");
    EXPECT_EQ(run.ReplacedFile(Path("out/../a.mp3")), "the source file \"" + Path("a.mp3") + "\"");
    EXPECT_EQ(run.ReplacedFile(Path("out/old.mp3")), std::nullopt);
    EXPECT_EQ(run.ReplacedFile(Path("out/new.mp3")), std::nullopt);
}

}  // namespace
}  // namespace sarvello
