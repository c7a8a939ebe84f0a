/*
 * Tests StatusTick, which turns a State into a StatusLineUpdate for the status line. One test
 * checks that a set progress percent shows only the bar, with its rounded value. The other runs a
 * table of setups, each applied to a fresh State, and checks the text, the hand cursor and the
 * time-display reset that result.
 */
#include <gtest/gtest.h>

#include <functional>

#include "core/StatusLine.h"

using namespace sarvello;

TEST(StatusLine, ProgressShowsOnlyTheBar) {
    struct Case {
        double percent;
        int32_t value;
    } cases[] = {{12.5, 12}, {13.5, 14}, {0.4, 0}, {99.6, 100}, {100.0, 100}};
    for (const auto& c : cases) {
        State s;
        s.ProgressPercent = c.percent;
        s.FileLoaded = true;
        // Without a progress percent, this file-loaded, playing, one-part state would show
        // "Playing the file" (see Texts), so the bar takes precedence over it.
        s.Playing = true;
        s.PartCount = 1;
        const StatusLineUpdate u = StatusTick(s);
        EXPECT_TRUE(u.ShowProgressBar) << c.percent;
        EXPECT_EQ(u.ProgressValue, c.value) << c.percent;
        // A long operation owns the status line: nothing else changes.
        EXPECT_FALSE(u.StatusText.has_value()) << c.percent;
        EXPECT_FALSE(u.HandCursor.has_value()) << c.percent;
        EXPECT_FALSE(u.ResetTimeDisplay) << c.percent;
    }
}

TEST(StatusLine, Texts) {
    struct Case {
        const char* what;
        std::function<void(State&)> setup;
        std::optional<std::string> text;
        bool hand;
        bool resetTime;
    } cases[] = {
        {"no file", [](State&) {}, "Open a file", true, false},
        {"no file, still playing", [](State& s) { s.Playing = true; s.PartCount = 1; }, "Open a file", true, false},
        {"ready", [](State& s) { s.FileLoaded = true; }, "Ready", false, true},
        {"selected part",
         [](State& s) {
             s.FileLoaded = true;
             s.SelectedPart = 3;
             s.PartFirstFrame[3] = 0;
             s.PartLastFrame[3] = 999;
             // Frames 0 through 999 at 0.026 s each make up the 00:00 - 00:26 range expected
             // below.
             s.FrameDuration = 0.026;
         },
         "Part(3)  00:00 - 00:26", false, true},
        {"selected part past an hour",
         [](State& s) {
             s.FileLoaded = true;
             s.SelectedPart = 2;
             // 150000 x 0.026 s is 3900 s, past an hour, so the text gains an hours field:
             // 1:05:00.
             s.PartFirstFrame[2] = 150000;
             s.PartLastFrame[2] = 150999;
             s.FrameDuration = 0.026;
         },
         "Part(2)  1:05:00 - 1:05:26", false, true},
        {"playing the file", [](State& s) { s.FileLoaded = true; s.Playing = true; s.PartCount = 1; },
         "Playing the file", false, false},
        {"playing a part",
         [](State& s) {
             s.FileLoaded = true;
             s.Playing = true;
             s.PartCount = 3;
             s.PlayingPart = 2;
         },
         "Playing Part(2)", false, false},
        {"playing without parts keeps the text", [](State& s) { s.FileLoaded = true; s.Playing = true; },
         std::nullopt, false, false},
        {"selection outside the table", [](State& s) { s.FileLoaded = true; s.SelectedPart = 5000; }, "Ready",
         false, true},
    };
    for (const auto& c : cases) {
        State s;
        c.setup(s);
        const StatusLineUpdate u = StatusTick(s);
        EXPECT_FALSE(u.ShowProgressBar) << c.what;
        EXPECT_EQ(u.StatusText, c.text) << c.what;
        // Unlike during progress, every case here must set the hand cursor one way or the other.
        ASSERT_TRUE(u.HandCursor.has_value()) << c.what;
        EXPECT_EQ(*u.HandCursor, c.hand) << c.what;
        EXPECT_EQ(u.ResetTimeDisplay, c.resetTime) << c.what;
    }
}
