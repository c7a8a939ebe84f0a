/*
 * Checks the status-line tick, which turns progress, playback, the part table, the frame duration
 * and whether a file is loaded into one update. The update holds a progress bar flag and value, an
 * optional text, an optional hand cursor and a flag to reset the time display. An unset text or
 * cursor leaves what is shown alone. A running long operation outranks everything else; otherwise
 * the text follows the loaded file, the selected part and what is playing.
 */
#include <gtest/gtest.h>

#include <functional>

#include "desk/StatusLine.h"

using namespace sarvello;

namespace {

// What the status tick reads.
struct StatusInput {
    ProgressState Progress;
    PlaybackState Playback;
    PartTable Parts;
    double FrameDuration = 0.02612;
    bool FileLoaded = false;

    StatusLineUpdate Tick() const { return StatusTick(Progress, Playback, Parts, FrameDuration, FileLoaded); }
};

}  // namespace

TEST(StatusLine, ProgressShowsOnlyTheBar) {
    struct Case {
        double percent;
        int32_t value;
    } cases[] = {{12.5, 12}, {13.5, 14}, {0.4, 0}, {99.6, 100}, {100.0, 100}};
    for (const auto& c : cases) {
        StatusInput s;
        s.Progress.ProgressPercent = c.percent;
        s.FileLoaded = true;
        // A loaded file that is playing shows that progress still takes the line over from the
        // playing text.
        s.Playback.Playing = true;
        s.Parts.PartCount = 1;
        const StatusLineUpdate u = s.Tick();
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
        std::function<void(StatusInput&)> setup;
        std::optional<std::string> text;
        bool hand;
        bool resetTime;
    } cases[] = {
        {"no file", [](StatusInput&) {}, "Open a file", true, false},
        {"no file, still playing", [](StatusInput& s) { s.Playback.Playing = true; s.Parts.PartCount = 1; },
         "Open a file", true, false},
        {"ready", [](StatusInput& s) { s.FileLoaded = true; }, "Ready", false, true},
        {"selected part",
         [](StatusInput& s) {
             // Frames 0 to 999 at 0.026 s span about 26 s, shown as 00:26; under an hour the times
             // are minutes and seconds only.
             s.FileLoaded = true;
             s.Parts.SelectedPart = 3;
             s.Parts.PartFirstFrame[3] = 0;
             s.Parts.PartLastFrame[3] = 999;
             s.FrameDuration = 0.026;
         },
         "Part(3)  00:00 - 00:26", false, true},
        {"selected part past an hour",
         [](StatusInput& s) {
             s.FileLoaded = true;
             s.Parts.SelectedPart = 2;
             // 150000 frames at 0.026 s are 3900 s, so from an hour on the time gains an hours
             // field: 1:05:00.
             s.Parts.PartFirstFrame[2] = 150000;
             s.Parts.PartLastFrame[2] = 150999;
             s.FrameDuration = 0.026;
         },
         "Part(2)  1:05:00 - 1:05:26", false, true},
        {"playing the file",
         [](StatusInput& s) {
             s.FileLoaded = true;
             s.Playback.Playing = true;
             s.Parts.PartCount = 1;
         },
         "Playing the file", false, false},
        {"playing a part",
         [](StatusInput& s) {
             s.FileLoaded = true;
             s.Playback.Playing = true;
             s.Parts.PartCount = 3;
             s.Playback.PlayingPart = 2;
         },
         "Playing Part(2)", false, false},
        {"playing without parts keeps the text",
         [](StatusInput& s) {
             // With no parts, playing gives no text at all, so the previous text stays.
             s.FileLoaded = true;
             s.Playback.Playing = true;
         },
         std::nullopt, false, false},
        {"selection outside the table",
         [](StatusInput& s) {
             s.FileLoaded = true;
             // A selection far past the table is treated as none and gives the ready text.
             s.Parts.SelectedPart = 5000;
         },
         "Ready", false, true},
    };
    for (const auto& c : cases) {
        StatusInput s;
        c.setup(s);
        const StatusLineUpdate u = s.Tick();
        EXPECT_FALSE(u.ShowProgressBar) << c.what;
        EXPECT_EQ(u.StatusText, c.text) << c.what;
        // Outside a long operation every tick decides the cursor: the hand appears only while no
        // file is loaded.
        ASSERT_TRUE(u.HandCursor.has_value()) << c.what;
        EXPECT_EQ(*u.HandCursor, c.hand) << c.what;
        EXPECT_EQ(u.ResetTimeDisplay, c.resetTime) << c.what;
    }
}
