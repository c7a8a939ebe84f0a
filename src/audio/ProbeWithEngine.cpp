/*
 * Probes a file through the audio engine, filling the result only when the engine opens it,
 * reports it as MP3 and returns a valid length.
 */
#include "audio/ProbeWithEngine.h"

#include "audio/ScopedStream.h"

namespace sarvello {

ProbeResult ProbeWithEngine(AudioEngine& engine, const std::string& path) {
    ProbeResult result;
    const ScopedStream stream(engine, engine.StreamCreateFile(path));
    const uint32_t handle = stream.Handle();
    // A failed open gives handle 0, and ScopedStream frees any opened stream on each return below.
    if (handle == 0) return result;

    ChannelInfo info;
    if (!engine.ChannelGetInfo(handle, info) || !info.IsMp3) return result;
    uint64_t length = engine.ChannelGetLength(handle);
    if (length == AudioEngine::LengthError) return result;
    result.IsMp3 = true;
    result.SampleRate = info.Rate;
    result.Channels = info.Channels;
    result.LengthBytes = length;
    result.Seconds = engine.ChannelBytes2Seconds(handle, length);
    return result;
}

}  // namespace sarvello
