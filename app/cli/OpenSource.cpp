#include "cli/OpenSource.h"

#include "audio/AudioEngine.h"
#include "cli/Interruption.h"
#include "cli/TerminalProgress.h"
#include "core/Error.h"
#include "core/files/InputFile.h"

namespace sarvello {

std::unique_ptr<Session> OpenSource(const std::string& path, const OpenOptions& options, bool showProgress) {
    // A missing or unreadable file is named as such (the probe alone would
    // call it not MP3), and a pipe is refused rather than waited on.
    if (const std::string problem = InputFileMessage(path); !problem.empty()) throw SarvelloError(problem);
    auto st = std::make_unique<Session>();
    AudioEngine engine;
    engine.Init();
    TerminalProgress progress;
    OpenHooks hooks;
    // The load and the peak pass report often: a stop asked for by a signal
    // ends them there rather than after seconds of decoding.
    hooks.LoadProgress = [&](double p) {
        interruption::ThrowIfStopped();
        if (showProgress) progress.Update("Opening file", p);
    };
    hooks.PeakProgress = [&](double p) {
        interruption::ThrowIfStopped();
        if (showProgress) progress.Update("Calculating Peaks", p);
    };
    hooks.AfterStage = [](OpenStage) { interruption::ThrowIfStopped(); };
    RunOpenPipeline(*st, path, engine, hooks, options);
    return st;
}

}  // namespace sarvello
