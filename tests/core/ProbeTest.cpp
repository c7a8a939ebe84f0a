#include "core/Probe.h"

#include <gtest/gtest.h>

#include "core/Error.h"

using namespace sarvello;

namespace {

State Previous() {
    State st;
    st.Channels = 2;
    st.SampleRate = 48000;
    st.DecodedLength = 1234;
    st.DurationSeconds = 9.5;
    return st;
}

void ExpectUnchanged(const State& st) {
    EXPECT_EQ(st.Channels, 2);
    EXPECT_EQ(st.SampleRate, 48000u);
    EXPECT_EQ(st.DecodedLength, 1234u);
    EXPECT_EQ(st.DurationSeconds, 9.5);
}

}  // namespace

TEST(Probe, TakesTheEnginesFactsIntoTheState) {
    State st = Previous();
    ProbeResult r{true, 22050, 1, 46080, 1.0448979591836736};
    ASSERT_TRUE(ProbeFile(st, r));
    EXPECT_EQ(st.Channels, 1);
    EXPECT_EQ(st.SampleRate, 22050u);
    EXPECT_EQ(st.DecodedLength, 46080u);
    EXPECT_EQ(st.DurationSeconds, 1.0448979591836736);
}

TEST(Probe, RefusalsLeaveTheStateAlone) {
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
        State st = Previous();
        EXPECT_FALSE(ProbeFile(st, c.r));
        ExpectUnchanged(st);
    }
    EXPECT_STREQ(NotMp3Message, "It is not a MP3 file!");
}

TEST(Probe, DecodedLengthOf4GiBIsRefusedWithAMessage) {
    State st = Previous();
    ProbeResult atLimit{true, 44100, 2, 0xFFFFFFFFull, 24347.0};
    ProbeResult over{true, 44100, 2, 0x100000000ull, 24347.0};
    try {
        ProbeFile(st, over);
        ADD_FAILURE() << "no refusal";
    } catch (const SarvelloError& e) {
        EXPECT_STREQ(e.what(), TooLongMessage);
    }
    ExpectUnchanged(st);
    ASSERT_TRUE(ProbeFile(st, atLimit));
    EXPECT_EQ(st.DecodedLength, 0xFFFFFFFFu);
}
