// cue: the part table of any mode as a cue sheet on stdout, pointing at FILE.

#include <CLI/CLI.hpp>

#include <cstdio>
#include <memory>
#include <string>

#include "cli/Commands.h"
#include "cli/SplitMode.h"
#include "cli/StandardOutput.h"
#include "formats/CueSheetWriter.h"

namespace sarvello {

void AddCueCommand(CLI::App& app) {
    struct CueOptions {
        std::string path;
        SplitModeOptions mode;
    };
    auto o = std::make_shared<CueOptions>();
    auto* cmd = app.add_subcommand(
        "cue", "Print the part table of one mode as a cue sheet that points at FILE; write nothing else.");
    cmd->add_option("FILE", o->path, "MP3 file")->required();
    AddSplitModeOptions(*cmd, o->mode);
    cmd->callback([o] {
        auto st = OpenForSplit(o->path, o->mode);
        PrepareParts(*st, o->mode);
        const std::string text = CueSheetText(st->Source, st->Stream, st->Parts);
        WriteOut(text);
    });
}

}  // namespace sarvello
