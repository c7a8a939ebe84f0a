/*
 * These tests check that ProbeFile copies channels, sample rate, decoded length and duration from
 * a ProbeResult into a StreamInfo and returns true. When the result is not MP3, has zero or three
 * channels, or has no sample rate, it returns false and leaves the stream as it was. Previous()
 * sets known values, and ExpectUnchanged checks that they are intact. The last test feeds a
 * decoded length above 32 bits on into ComputeTotals.
 */
#include "core/mpeg/Probe.h"
#include "core/mpeg/SourceAnalysis.h"

#include <gtest/gtest.h>

#include "core/Error.h"

using namespace sarvello;

namespace {

StreamInfo Previous() {
    StreamInfo st;
    st.Channels = 2;
    st.SampleRate = 48000;
    st.DecodedLength = 1234;
    st.DurationSeconds = 9.5;
    return st;
}

void ExpectUnchanged(const StreamInfo& st) {
    EXPECT_EQ(st.Channels, 2);
    EXPECT_EQ(st.SampleRate, 48000u);
    EXPECT_EQ(st.DecodedLength, 1234u);
    EXPECT_EQ(st.DurationSeconds, 9.5);
}

}  // namespace

TEST(Probe, TakesTheEnginesFactsIntoTheStream) {
    StreamInfo st = Previous();
    // The fields, as the checks below show, are: MP3 flag, sample rate, channels, decoded length
    // and duration.
    ProbeResult r{true, 22050, 1, 46080, 1.0448979591836736};
    ASSERT_TRUE(ProbeFile(st, r));
    EXPECT_EQ(st.Channels, 1);
    EXPECT_EQ(st.SampleRate, 22050u);
    EXPECT_EQ(st.DecodedLength, 46080u);
    EXPECT_EQ(st.DurationSeconds, 1.0448979591836736);
}

TEST(Probe, RefusalsLeaveTheStreamAlone) {
    struct Case {
        const char* what;
        ProbeResult r;
    } cases[] = {
        {"not MP3", {false, 44100, 2, 46080, 0.26}},
        {"no channels", {true, 44100, 0, 46080, 0.26}},
        {"three channels", {true, 44100, 3, 46080, 0.26}},
        {"no sample rate", {true, 0, 2, 46080, 0.0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        StreamInfo st = Previous();
        EXPECT_FALSE(ProbeFile(st, c.r));
        ExpectUnchanged(st);
    }
    EXPECT_STREQ(NotMp3Message, "It is not a MP3 file!");
}

TEST(Probe, DecodedLengthsPast4GiBAreTakenWhole) {
    // Ten hours of 44.1 kHz stereo decode to 6,350,400,000 bytes; the frame
    // count must come from the whole length, not its low 32 bits.
    StreamInfo st = Previous();
    ProbeResult tenHours{true, 44100, 2, 6350400000ull, 36000.0};
    ASSERT_TRUE(ProbeFile(st, tenHours));
    EXPECT_EQ(st.DecodedLength, 6350400000ull);
    st.Decoder.MpegVersion = MpegVersionId::Mpeg1;
    st.Decoder.MpegLayer = MpegLayerId::Layer3;
    st.Decoder.HeaderSampleRate = 44100;
    ComputeTotals(st);
    // 6,350,400,000 bytes / 4 bytes per stereo sample = 1,587,600,000 samples. At 1152 samples per
    // MPEG-1 Layer III frame, that is 1,378,125 frames.
    EXPECT_EQ(st.FrameCount, 1378125u);
}
