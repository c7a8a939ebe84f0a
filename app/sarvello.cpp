// The command-line front end: inspect and split an MP3 file with the same
// core as the desktop program. Exit status: 0 done, 1 refused (the program's
// message on stderr) or standard output could not be written, 2 usage error,
// 128 + the signal's number when SIGINT, SIGTERM or SIGHUP stopped a split or a
// chapters write.

#include <CLI/CLI.hpp>

#include <exception>
#include <iostream>
#include <new>

#include "cli/Commands.h"
#include "cli/Interruption.h"
#include "cli/StandardOutput.h"
#include "core/Error.h"
#include "core/files/ProcessSetup.h"

namespace {

int RunCommand(CLI::App& app, int argc, char** argv, bool& reported) {
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // --help prints and succeeds; every other parse error is a usage error.
        return app.exit(e) == 0 ? 0 : 2;
    } catch (const sarvello::SarvelloError& e) {
        std::cerr << e.what() << '\n';
        reported = true;
        return 1;
    } catch (const std::bad_alloc&) {
        std::cerr << "Out of memory.\n";
        reported = true;
        return 1;
    } catch (const std::exception& e) {
        std::cerr << e.what() << '\n';
        reported = true;
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Before anything opens a file: a closed standard descriptor would be
    // taken by the first file opened, and what is printed would land in it.
    sarvello::OpenClosedStandardStreams();
    sarvello::TakeFileSizeLimitAsWriteError();
    // Before any thread starts, so that every thread leaves the signals to the watcher.
    sarvello::interruption::Install();

    CLI::App app{"Sarvello: inspect and split MP3 files without re-encoding.", "sarvello"};
    app.require_subcommand(1);
    sarvello::AddInfoCommands(app);
    sarvello::AddSplitCommand(app);
    sarvello::AddCueCommand(app);
    sarvello::AddChaptersCommand(app);
    sarvello::AddLoudnessCommand(app);

    bool reported = false;
    int status = RunCommand(app, argc, argv, reported);
    if (!sarvello::FinishStandardOutput() && status == 0) status = 1;
    if (const int sig = sarvello::interruption::StopSignal(); sig != 0) {
        // A split that ran to its end while the signal came still says why
        // it exits so.
        if (!reported) std::cerr << "Interrupted.\n";
        return 128 + sig;
    }
    return status;
}
