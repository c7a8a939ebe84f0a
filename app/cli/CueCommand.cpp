// cue and labels: the part table of any mode as a cue sheet or a label file on
// stdout, pointing at FILE.

#include <CLI/CLI.hpp>

#include <memory>
#include <string>

#include "cli/Commands.h"
#include "cli/SplitMode.h"
#include "cli/StandardOutput.h"
#include "formats/CueSheetWriter.h"
#include "formats/LabelFileWriter.h"

namespace sarvello {

namespace {

struct SheetOptions {
    std::string path;
    SplitModeOptions mode;
};

// Registers a subcommand that opens FILE, places the cut lines of one mode
// and prints what text(session) makes of the table.
template <class Text>
void AddSheetCommand(CLI::App& app, const char* name, const char* description, Text text) {
    auto o = std::make_shared<SheetOptions>();
    auto* cmd = app.add_subcommand(name, description);
    cmd->add_option("FILE", o->path, "MP3 file")->required();
    AddSplitModeOptions(*cmd, o->mode);
    cmd->callback([o, text] {
        auto st = OpenForSplit(o->path, o->mode);
        PrepareParts(*st, o->mode);
        WriteOut(text(*st));
    });
}

}  // namespace

void AddCueCommand(CLI::App& app) {
    AddSheetCommand(app, "cue",
                    "Print the part table of one mode as a cue sheet that points at FILE (at most 99 parts; "
                    "more need the labels command); write nothing else.",
                    [](const Session& st) { return CueSheetText(st.Source, st.Stream, st.Parts); });
    AddSheetCommand(app, "labels",
                    "Print the part table of one mode as a label file (start<TAB>end<TAB>title, seconds) that "
                    "--labels reads back, any number of parts; write nothing else.",
                    [](const Session& st) { return LabelFileText(st.Source, st.Stream, st.Parts); });
}

}  // namespace sarvello
