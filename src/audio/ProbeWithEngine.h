#pragma once

#include <string>

#include "audio/AudioEngine.h"
#include "core/mpeg/Probe.h"

namespace sarvello {

// Opens `path` as an engine stream, reads its format, class and decoded
// length, and frees the stream on every path. A file the engine cannot open
// gives IsMp3 false.
ProbeResult ProbeWithEngine(AudioEngine& engine, const std::string& path);

}  // namespace sarvello
