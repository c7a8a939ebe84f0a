#include "desk/Editor.h"

#include <gtest/gtest.h>

using namespace sarvello;

// Closing the file takes the view with it; the split mode and the settings
// are the user's and stay.
TEST(Editor, CloseFileTakesTheViewAndKeepsTheModes) {
    Editor e;
    EXPECT_EQ(e.View.ZoomLevel, 1);
    e.Work.FileLoaded = true;
    e.Work.Parts.PartCount = 2;
    e.Work.Settings.SilencePause = 400;
    e.View.ZoomLevel = 5;
    e.View.ViewFirstFrame = 64;
    e.Modes.ModeBySilence = true;

    CloseEditorFile(e);

    EXPECT_FALSE(e.Work.FileLoaded);
    EXPECT_EQ(e.Work.Parts.PartCount, 0);
    EXPECT_EQ(e.View.ZoomLevel, 1);
    EXPECT_EQ(e.View.ViewFirstFrame, 0);
    EXPECT_TRUE(e.Modes.ModeBySilence);
    EXPECT_EQ(e.Work.Settings.SilencePause, 400);
}
