#include "cli/OpenSource.h"

#include "audio/AnalyseSource.h"
#include "audio/AudioEngine.h"
#include "cli/TerminalProgress.h"

namespace sarvello {

std::unique_ptr<State> OpenSource(const std::string& path) {
    auto st = std::make_unique<State>();
    st->SourcePath = path;
    AudioEngine engine;
    engine.Init();
    TerminalProgress progress;
    AnalyseSource(
        *st, engine, [&](double p) { progress.Update("Opening file", p); },
        [&](double p) { progress.Update("Calculating Peaks", p); });
    return st;
}

}  // namespace sarvello
