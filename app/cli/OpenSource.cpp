#include "cli/OpenSource.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "audio/AudioEngine.h"
#include "cli/Interruption.h"
#include "cli/TerminalProgress.h"
#include "core/Error.h"

namespace sarvello {

namespace {

// A FILE that is missing or cannot be read is named as such: the probe alone
// would call it not MP3.
void CheckReadable(const std::string& path) {
    auto fail = [&](const std::error_code& ec) {
        throw SarvelloError("Cannot open file \"" + path + "\". " + ec.message());
    };
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) fail(std::make_error_code(std::errc::is_a_directory));
    errno = 0;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) fail(std::error_code(errno != 0 ? errno : EIO, std::generic_category()));
    std::fclose(file);
}

}  // namespace

std::unique_ptr<Session> OpenSource(const std::string& path, const OpenOptions& options, bool showProgress) {
    CheckReadable(path);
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
