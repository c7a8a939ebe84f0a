/*
 * Checks the start values of a fresh Session and what CloseFile resets. The close test fills each
 * group of a Session with values that differ from a fresh one, calls CloseFile, then checks each
 * field. File fields are compared with zero, empty or a freshly built Session; kept fields are
 * compared with the values set before the close.
 */
#include "session/Session.h"

#include <gtest/gtest.h>

using namespace sarvello;

// The values a fresh process starts with; the rest of the program relies on them.
TEST(Session, StartValues) {
    const Session s;
    // FrameDuration starts non-zero, so a reset to it is checked against a fresh Session rather
    // than against zero.
    EXPECT_DOUBLE_EQ(s.Stream.FrameDuration, 0.02612);
    EXPECT_EQ(s.Parts.PartCount, 0);
    EXPECT_EQ(s.Stream.FrameCount, 0u);
    EXPECT_FALSE(s.FileLoaded);
    EXPECT_EQ(s.Stream.DurationSeconds, 0.0);
    EXPECT_EQ(s.Settings.Volume, 50);
    // The close test sets this to "," so that keeping it is visible.
    EXPECT_EQ(s.Progress.DecimalSeparator, ".");
}

// Closing a file takes everything that belongs to it and nothing else: the
// settings, the split mode and the decimal separator stay, and so does the
// frame header decoder's state, which is never reset.
TEST(Session, CloseFileTakesWhatBelongsToTheFile) {
    Session s;
    s.FileLoaded = true;
    s.Source.SourcePath = "/music/a.mp3";
    s.Source.FileData = {1, 2, 3};
    s.Source.FileSize = 3;
    s.Source.HasId3v2 = true;
    s.Source.Id3v2Size = 40;
    s.Stream.DurationSeconds = 12.5;
    s.Stream.Channels = 2;
    s.Stream.FrameCount = 480;
    s.Stream.FrameDuration = 0.024;
    // The decoder fields get non-start values so that the checks after the close show they were
    // kept.
    s.Stream.Decoder.MpegVersion = MpegVersionId::Mpeg2;
    s.Stream.Decoder.FrameLength = 417;
    s.Stream.Decoder.FrameGains = {1, 2, 3, 4};
    s.Frames.FrameOffsets = {0, 417};
    s.Frames.IndexedFrameCount = 2;
    s.Frames.LastFrameLength = 417;
    s.Peaks.PeakMaxLeft = {5, 6};
    s.Parts.PartCount = 2;
    s.Parts.CutFrames[2] = 100;
    s.Parts.SelectedPart = 2;
    s.Parts.PartTags[1][0] = 'T';
    s.Parts.PartTexts.resize(3);
    s.Parts.WrittenPartCount = 4;
    s.Progress.ProgressPercent = 30.0;
    s.Progress.LastShownPercent = 29.0;
    s.Progress.DecimalSeparator = ",";
    s.Settings.OutputFolder = "/music/parts";
    s.Settings.SilencePause = 400;

    // Everything above is set before this single call, so each check below tests this call alone.
    CloseFile(s);

    const Session fresh;
    EXPECT_FALSE(s.FileLoaded);
    EXPECT_TRUE(s.Source.SourcePath.empty());
    EXPECT_TRUE(s.Source.FileData.empty());
    EXPECT_EQ(s.Source.FileSize, 0u);
    EXPECT_FALSE(s.Source.HasId3v2);
    EXPECT_EQ(s.Source.Id3v2Size, 0);
    EXPECT_EQ(s.Stream.DurationSeconds, 0.0);
    EXPECT_EQ(s.Stream.Channels, 0);
    EXPECT_EQ(s.Stream.FrameCount, 0u);
    // FrameDuration goes back to its start value, while DurationSeconds goes to zero.
    EXPECT_DOUBLE_EQ(s.Stream.FrameDuration, fresh.Stream.FrameDuration);
    EXPECT_TRUE(s.Frames.FrameOffsets.empty());
    EXPECT_EQ(s.Frames.IndexedFrameCount, 0);
    EXPECT_EQ(s.Frames.LastFrameLength, 0);
    EXPECT_TRUE(s.Peaks.PeakMaxLeft.empty());
    EXPECT_EQ(s.Parts.PartCount, 0);
    // Whole arrays are compared with a fresh table, so every slot must be back at its start value,
    // not only slot 2.
    EXPECT_EQ(s.Parts.CutFrames, fresh.Parts.CutFrames);
    EXPECT_EQ(s.Parts.SelectedPart, 0);
    EXPECT_EQ(s.Parts.PartTags, fresh.Parts.PartTags);
    // PartTexts was resized to 3 above; it must be emptied, not just cleared slot by slot.
    EXPECT_TRUE(s.Parts.PartTexts.empty());
    EXPECT_EQ(s.Parts.WrittenPartCount, 0);
    EXPECT_EQ(s.Progress.ProgressPercent, 0.0);
    EXPECT_EQ(s.Progress.LastShownPercent, 0.0);

    EXPECT_EQ(s.Stream.Decoder.MpegVersion, MpegVersionId::Mpeg2);
    EXPECT_EQ(s.Stream.Decoder.FrameLength, 417);
    EXPECT_EQ(s.Stream.Decoder.FrameGains, (std::array<uint8_t, 4>{1, 2, 3, 4}));
    EXPECT_EQ(s.Progress.DecimalSeparator, ",");
    EXPECT_EQ(s.Settings.OutputFolder, "/music/parts");
    EXPECT_EQ(s.Settings.SilencePause, 400);
}
