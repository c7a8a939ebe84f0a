#include <gtest/gtest.h>

#include "core/State.h"

// The values a fresh process starts with; the rest of the program relies on them.
TEST(State, StartValues) {
    sarvello::State s;
    EXPECT_EQ(s.ZoomLevel, 1);
    EXPECT_DOUBLE_EQ(s.FrameDuration, 0.02612);
    EXPECT_EQ(s.PartCount, 0);
    EXPECT_EQ(s.FrameCount, 0u);
    EXPECT_FALSE(s.FileLoaded);
    EXPECT_EQ(s.DurationSeconds, 0.0);
}
