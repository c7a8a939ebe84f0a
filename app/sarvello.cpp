// The command-line front end: inspect and split an MP3 file with the same
// core as the desktop program. Exit status: 0 done, 1 refused (the program's
// message on stderr), 2 usage error.

#include <CLI/CLI.hpp>

#include <exception>
#include <iostream>
#include <new>

#include "cli/Commands.h"
#include "core/Error.h"

int main(int argc, char** argv) {
    CLI::App app{"Sarvello: inspect and split MP3 files without re-encoding.", "sarvello"};
    app.require_subcommand(1);
    sarvello::AddInfoCommands(app);
    sarvello::AddSplitCommand(app);
    sarvello::AddCueCommand(app);

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // --help prints and succeeds; every other parse error is a usage error.
        return app.exit(e) == 0 ? 0 : 2;
    } catch (const sarvello::SarvelloError& e) {
        std::cerr << e.what() << '\n';
        return 1;
    } catch (const std::bad_alloc&) {
        std::cerr << "Out of memory.\n";
        return 1;
    } catch (const std::exception& e) {
        std::cerr << e.what() << '\n';
        return 1;
    }
    return 0;
}
