// chapters: the part table of any mode written into a copy of FILE as ID3v2
// chapters, the audio byte for byte the source's; or into FILE itself when
// asked for with --in-place.

#include <CLI/CLI.hpp>

#include <memory>
#include <string>

#include "cli/Commands.h"
#include "cli/Interruption.h"
#include "cli/SplitMode.h"
#include "cli/StandardOutput.h"
#include "formats/Chapters.h"
#include "formats/LabelFileWriter.h"
#include "session/ChapteredCopy.h"

namespace sarvello {

namespace {

struct ChaptersOptions {
    std::string path;
    SplitModeOptions mode;
    std::string output;
    bool inPlace = false;
    CLI::Option* outputOpt = nullptr;
};

void RunChapters(const ChaptersOptions& o) {
    const bool inPlace = o.outputOpt->count() == 0;
    const std::string target = inPlace ? o.path : o.output;
    // Before the file is opened, so that the refusal costs nothing.
    if (!inPlace) CheckChapteredFilePath(target, o.path, false);
    auto st = OpenForSplit(o.path, o.mode);
    PrepareParts(*st, o.mode);
    ChapteredCopyOptions copy;
    copy.InPlace = inPlace;
    copy.Stopped = interruption::StopRequested;
    std::string out;
    for (const Chapter& c : SaveWithChapters(*st, target, copy)) {
        // A line end in a title would break the one-line-per-chapter form.
        out += c.Id + ' ' + std::to_string(c.StartMs) + ' ' + std::to_string(c.EndMs) + ' ' + LabelText(c.Title) + '\n';
    }
    WriteOut(out);
}

}  // namespace

void AddChaptersCommand(CLI::App& app) {
    auto o = std::make_shared<ChaptersOptions>();
    auto* cmd = app.add_subcommand(
        "chapters",
        "Place the cut lines in one mode and write a copy of FILE whose ID3v2 tag holds one chapter per part\n"
        "(CHAP chp0, chp1, ... with the part's title, and an ordered table of contents); the audio and every\n"
        "other frame stay as they are, the source's chapters are replaced. Prints one line per chapter:\n"
        "id start-ms end-ms title.");
    cmd->add_option("FILE", o->path, "MP3 file")->required();
    AddSplitModeOptions(*cmd, o->mode);
    auto* where = cmd->add_option_group("OUTPUT", "Where the chapters go (exactly one)");
    o->outputOpt = where->add_option("--output", o->output,
                                     "The chaptered copy, e.g. OUT.mp3; an existing file there is replaced, FILE "
                                     "itself never");
    where->add_flag("--in-place", o->inPlace,
                    "Write the chapters into FILE itself, through a temporary file renamed over it");
    where->require_option(1);
    cmd->callback([o] {
        // Stopped by a signal, the write removes its temporary file and
        // leaves FILE (or OUT) as it was.
        interruption::StopOnSignal();
        RunChapters(*o);
    });
}

}  // namespace sarvello
