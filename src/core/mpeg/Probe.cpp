#include "core/mpeg/Probe.h"

#include <cstdint>

namespace sarvello {

bool ProbeFile(StreamInfo& stream, const ProbeResult& probe) {
    // A rate or channel count the rest of the program cannot use is no MP3
    // stream to it either (durations and frame sizes divide by them).
    if (!probe.IsMp3 || probe.SampleRate == 0 || probe.Channels < 1 || probe.Channels > 2)
        return false;
    stream.Channels = probe.Channels;
    stream.SampleRate = probe.SampleRate;
    stream.DecodedLength = probe.LengthBytes;
    stream.DurationSeconds = probe.Seconds;
    return true;
}

}  // namespace sarvello
