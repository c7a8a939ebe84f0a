#include "core/Probe.h"

#include <cstdint>


namespace sarvello {

bool ProbeFile(State& st, const ProbeResult& probe) {
    // A rate or channel count the rest of the program cannot use is no MP3
    // stream to it either (durations and frame sizes divide by them).
    if (!probe.IsMp3 || probe.SampleRate == 0 || probe.Channels < 1 || probe.Channels > 2)
        return false;
    st.Channels = probe.Channels;
    st.SampleRate = probe.SampleRate;
    st.DecodedLength = probe.LengthBytes;
    st.DurationSeconds = probe.Seconds;
    return true;
}

}  // namespace sarvello
