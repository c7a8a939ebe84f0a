// split: prepare the cut lines in one of the desktop program's modes and write
// the parts with its writer, naming and tag rules; several files side by side.

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/Commands.h"
#include "cli/FileBatch.h"
#include "cli/JsonOutput.h"
#include "cli/Interruption.h"
#include "cli/SplitMode.h"
#include "cli/StandardOutput.h"
#include "cli/TerminalProgress.h"
#include "core/text/DecimalDigits.h"
#include "core/Error.h"
#include "core/tags/GivenTags.h"
#include "core/tags/Id3v1.h"
#include "core/parts/FileNameTemplate.h"
#include "core/settings/MusicFolder.h"
#include "core/parts/PartTable.h"
#include "core/tags/PartTagTexts.h"
#include "core/parts/PartWriter.h"
#include "core/text/TimeText.h"
#include "session/SplitJob.h"

namespace sarvello {

namespace {

struct SplitOptions {
    std::vector<std::string> paths;
    unsigned jobs = 0;
    SplitModeOptions mode;
    bool tags = false;
    bool noTags = false;
    bool gapless = false;
    bool noGapless = false;
    std::string output;
    bool id3v2 = false;
    std::string nameTemplate;
    bool dryRun = false;
    bool json = false;
    TagFields fields;
    bool replayGain = false;
    int gain = 0;
    double normalize = 0.0;
    bool albumGain = false;
    bool noClip = false;

    // Set once the options are declared; count() tells whether one was given.
    CLI::Option* tagsOpt = nullptr;
    CLI::Option* noTagsOpt = nullptr;
    CLI::Option* gaplessOpt = nullptr;
    CLI::Option* noGaplessOpt = nullptr;
    CLI::Option* outputOpt = nullptr;
    CLI::Option* nameOpt = nullptr;
    CLI::Option* normalizeOpt = nullptr;
    std::vector<std::pair<CLI::Option*, std::string TagFields::*>> fieldOpts;
};

// A check for a numeric tag field: empty, or digits with a value up to max.
CLI::Validator NumericFieldCheck(int64_t max, const std::string& what) {
    return CLI::Validator(
        [max, what](std::string& text) -> std::string {
            if (text.empty()) return {};
            if (!DigitsValue(text, max)) return what + " must be digits with a value of 0 to " + std::to_string(max);
            return {};
        },
        "DIGITS");
}

// A check for a real number: NaN and the infinities pass every range check
// (they compare false) and would then mean no value at all.
CLI::Validator FiniteNumberCheck() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            char* end = nullptr;
            const double value = std::strtod(text.c_str(), &end);
            if (end == text.c_str() || *end != '\0' || !std::isfinite(value)) return "expected a number, got " + text;
            return {};
        },
        "NUMBER");
}

// A folder as given, without trailing separators, so part paths read cleanly.
std::string TrimFolder(std::string folder) {
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

// Whether a tag field was given on the command line.
bool AnyTagField(const SplitOptions& o) {
    return std::any_of(o.fieldOpts.begin(), o.fieldOpts.end(), [](const auto& f) { return f.first->count() > 0; });
}

// The tag options applied to every part, as the tag panel stores its edits.
// The given texts are each part's own at full length, for the ID3v2 tag and
// the names, also where the record already showed them.
void ApplyTagOptions(Session& st, const SplitOptions& o) {
    if (!AnyTagField(o)) return;
    GivenTags tags{.Texts = o.fields, .Fields = 0, .KeptOwn = 0};
    for (const auto& [opt, member] : o.fieldOpts) {
        if (opt->count() > 0) tags.Fields |= TagFieldOf(member);
    }
    tags.KeptOwn = tags.Fields;
    GiveTagsToParts(st.Source, st.Parts, tags);
}

std::string BeginText(const Session& st, int p) {
    return TimeToText(true, PartBeginSeconds(st.Parts, st.Stream.FrameDuration, p));
}

std::string EndText(const Session& st, int p) {
    return TimeToText(true, PartEndSeconds(st.Parts, st.Stream.FrameDuration, p));
}

nlohmann::ordered_json ResultJson(const Session& st, const std::vector<WrittenPart>& written) {
    nlohmann::ordered_json doc;
    doc["Parts"] = nlohmann::ordered_json::array();
    for (int p = 1; p <= st.Parts.PartCount; ++p) {
        doc["Parts"].push_back({{"Part", p},
                                {"FirstFrame", st.Parts.First(p)},
                                {"LastFrame", st.Parts.Last(p)},
                                {"Begin", BeginText(st, p)},
                                {"End", EndText(st, p)}});
    }
    doc["Written"] = nlohmann::ordered_json::array();
    for (const auto& w : written) {
        doc["Written"].push_back({{"Path", w.Path},
                                  {"Part", w.Part},
                                  {"FirstFrame", w.FirstFrame},
                                  {"LastFrame", w.LastFrame},
                                  {"Bytes", w.Bytes}});
    }
    return doc;
}

// The text listing: one line per written file, or per part of a dry run,
// each after `prefix` (the source's path and a blank when several sources
// are split).
std::string ResultLines(const Session& st, const std::vector<WrittenPart>& written, bool dryRun,
                        const std::string& prefix) {
    std::string out;
    if (dryRun) {
        for (int p = 1; p <= st.Parts.PartCount; ++p) {
            out += prefix + std::to_string(p) + ' ' + std::to_string(st.Parts.First(p)) + ' ' +
                   std::to_string(st.Parts.Last(p)) + ' ' + BeginText(st, p) + ' ' + EndText(st, p) + '\n';
        }
    } else {
        for (const auto& w : written) {
            out += w.Path + ' ' + std::to_string(w.FirstFrame) + ' ' + std::to_string(w.LastFrame) + ' ' +
                   std::to_string(w.Bytes) + '\n';
        }
    }
    return out;
}

void PrintOut(const std::string& text) { WriteOut(text); }

// What splitting one file gave: its listing, and the message when a part
// could not be written (the parts written before it stay and are listed).
struct SplitOutcome {
    std::string Lines;
    nlohmann::ordered_json Json;
    std::string Error;
};

// Opens, prepares and writes one file. A refusal before anything is written
// throws SarvelloError; warnings go to `warn`.
// `peakWorkers` and `showProgress` as for OpenForSplit.
// `run` and `runIndex`: the batch this file belongs to and its place in it
// (none for a single file).
SplitOutcome SplitFile(const SplitOptions& o, const std::string& path, std::ostream& warn, unsigned peakWorkers,
                       bool showProgress, const std::string& linePrefix, SplitRun* run = nullptr,
                       size_t runIndex = 0) {
    // The gain and the ReplayGain values need the loudness the peak pass measures.
    const bool loudness = !o.dryRun && (o.replayGain || o.normalizeOpt->count() > 0 || o.noClip);
    auto st = OpenForSplit(path, o.mode, peakWorkers, showProgress, loudness);
    interruption::ThrowIfStopped();
    PrepareParts(*st, o.mode, warn);
    interruption::ThrowIfStopped();
    if (st->Parts.PartCount <= 1) throw SarvelloError("No parts prepared to split.");

    SplitOutcome outcome;
    if (o.dryRun) {
        outcome.Lines = ResultLines(*st, {}, true, linePrefix);
        outcome.Json = ResultJson(*st, {});
        return outcome;
    }

    // Tags: the settings' choice unless the command line makes one; a tag
    // field given on the command line asks for tags.
    if (o.noTagsOpt->count() > 0) {
        st->Settings.SaveTags = false;
    } else if (o.tagsOpt->count() > 0 || AnyTagField(o)) {
        st->Settings.SaveTags = true;
    }
    ApplyTagOptions(*st, o);
    if (o.noGaplessOpt->count() > 0) st->Settings.GaplessParts = false;
    if (o.gaplessOpt->count() > 0) st->Settings.GaplessParts = true;

    if (o.outputOpt->count() > 0) {
        st->Settings.OutputFolder = TrimFolder(o.output);
    } else if (st->Settings.OutputFolder.empty()) {
        st->Settings.OutputFolder = CreateMusicFolder();
    }
    if (st->Settings.OutputFolder.empty()) throw SarvelloError("Please select a folder");

    // Off unless asked for: the job then names and writes as always.
    SplitJobOptions job;
    job.Id3v2Tags = o.id3v2 || o.replayGain;
    job.ReplayGainTags = o.replayGain;
    job.Gain.Steps = o.gain;
    if (o.normalizeOpt->count() > 0) job.Gain.TargetLufs = o.normalize;
    job.Gain.Album = o.albumGain;
    job.Gain.NoClip = o.noClip;
    if (o.nameOpt->count() > 0) job.Names.emplace(o.nameTemplate);
    job.Run = run;
    job.RunIndex = runIndex;
    TerminalProgress progress;
    if (showProgress) job.Progress = [&](double p) { progress.Update("Writing parts", p); };
    job.Stopped = interruption::StopRequested;
    const PartWriteReport report = RunSplitJob(*st, job);
    progress.Clear();
    outcome.Lines = ResultLines(*st, report.Written, false, linePrefix);
    outcome.Json = ResultJson(*st, report.Written);
    // A part that the table leaves empty (two cut lines on one frame) has
    // nothing to write and is only mentioned; a part with frames left
    // unwritten fails the run.
    std::string problems = report.Warning;
    if (!report.Error.empty()) problems += (problems.empty() ? "" : "\n") + report.Error;
    if (report.Failed()) {
        outcome.Error = problems;
    } else if (!problems.empty()) {
        warn << problems << '\n';
    }
    return outcome;
}

// Each line of `text` after the source's path, so that messages of several
// sources can be told apart.
std::string SourceLines(const std::string& path, const std::string& text) {
    std::string out;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) out += path + ": " + line + '\n';
    return out;
}

// Several files: each split as if it were alone, side by side. Listings are
// printed in the order the files were given; every message line starts with
// its source's path; one failing file does not stop the others. No part may
// replace an input, and a part file an earlier file of the list writes
// refuses the later file before it writes anything.
void RunSplitBatch(const SplitOptions& o) {
    // Names from a template without the source's name would meet in one folder.
    if (!o.dryRun && o.nameOpt->count() > 0 && o.nameTemplate.find("{base}") == std::string::npos) {
        throw SarvelloError("With several files, the --name template must hold {base}, so that the parts of "
                            "different files get different names.");
    }
    const size_t count = o.paths.size();
    SplitRun run(o.paths);
    std::vector<SplitOutcome> outcomes(count);
    std::vector<std::string> warnings(count);
    // Files a signal kept from starting: no lines, no entry, no message; the
    // last line counts them among the files not split.
    std::vector<char> notStarted(count, 0);
    nlohmann::ordered_json files = nlohmann::ordered_json::array();
    TerminalProgress progress;

    const auto job = [&](size_t i, unsigned cores) {
        if (interruption::StopRequested()) {
            notStarted[i] = 1;
            run.GiveUp(i);
            return;
        }
        std::ostringstream warn;
        try {
            outcomes[i] = SplitFile(o, o.paths[i], warn, cores, false, o.paths[i] + ' ', &run, i);
        } catch (...) {
            run.GiveUp(i);
            warnings[i] = warn.str();
            throw;
        }
        // A dry run, or a file refused before its claim, claims nothing.
        run.GiveUp(i);
        warnings[i] = warn.str();
        if (!outcomes[i].Error.empty()) throw SarvelloError(outcomes[i].Error);
    };
    const auto done = [&](size_t i, const std::string& error) {
        if (notStarted[i] != 0) return;
        progress.Clear();
        SplitOutcome outcome = std::move(outcomes[i]);
        if (o.json) {
            nlohmann::ordered_json entry;
            entry["Source"] = o.paths[i];
            if (outcome.Json.is_object()) entry.update(outcome.Json);
            if (!error.empty()) entry["Error"] = TerminalText(error);
            files.push_back(std::move(entry));
        } else {
            PrintOut(outcome.Lines);
        }
        std::cerr << SourceLines(o.paths[i], warnings[i]);
        if (!error.empty()) std::cerr << SourceLines(o.paths[i], TerminalText(error));
        std::cerr.flush();
    };
    const size_t failed = RunFileBatch(count, o.jobs, job, done, [&](double percent) {
        progress.Update("Splitting files", percent);
    });
    progress.Clear();

    if (o.json) {
        nlohmann::ordered_json doc;
        doc["Files"] = std::move(files);
        PrintOut(JsonText(doc));
    }
    const auto unsplit = failed + static_cast<size_t>(std::count(notStarted.begin(), notStarted.end(), 1));
    if (interruption::StopRequested()) {
        throw SarvelloError("Interrupted: " + std::to_string(unsplit) + " of " + std::to_string(count) +
                            " files were not split.");
    }
    if (failed > 0) {
        throw SarvelloError(std::to_string(failed) + " of " + std::to_string(count) + " files were not split.");
    }
}

void RunSplit(const SplitOptions& o) {
    if (o.paths.size() > 1) {
        RunSplitBatch(o);
        return;
    }
    SplitOutcome outcome;
    // With --json a file refused before anything was written still prints
    // an object: only its Error.
    RunWithJsonError(o.json, [&] { outcome = SplitFile(o, o.paths.front(), std::cerr, 0, true, {}); });
    if (!o.json) {
        PrintOut(outcome.Lines);
    } else if (outcome.Error.empty()) {
        PrintOut(JsonText(outcome.Json));
    } else {
        PrintOut(JsonErrorText(outcome.Json, outcome.Error));
    }
    if (!outcome.Error.empty()) throw SarvelloError(outcome.Error);
}

}  // namespace

void AddSplitCommand(CLI::App& app) {
    auto o = std::make_shared<SplitOptions>();
    auto* cmd = app.add_subcommand(
        "split",
        "Prepare the cut lines in one mode and write every part as a byte-exact run of the source's frames.\n"
        "Prints one line per written file: path first-frame last-frame bytes.\n"
        "Several FILEs are split side by side in the same mode, each as if alone; parts are named after\n"
        "their source, messages start with the source's path, and the exit status is 1 if any file failed.\n"
        "No part is written over a FILE of the run, nor over a part an earlier FILE of the run writes.");
    cmd->add_option("FILE", o->paths, "MP3 files")->required();

    AddSplitModeOptions(*cmd, o->mode);

    o->tagsOpt = cmd->add_flag("--tags", o->tags,
                               "Append each part's ID3v1 record (default: the desktop program's setting)");
    o->noTagsOpt = cmd->add_flag("--no-tags", o->noTags, "Append no ID3v1 record")->excludes(o->tagsOpt);
    auto field = [&](const char* name, std::string TagFields::*member, const char* help) {
        auto* opt = cmd->add_option(name, o->fields.*member, help);
        o->fieldOpts.emplace_back(opt, member);
        return opt;
    };
    field("--title", &TagFields::Title, "Title of every part (implies --tags)");
    field("--artist", &TagFields::Artist, "Artist of every part (implies --tags)");
    field("--album", &TagFields::Album, "Album of every part (implies --tags)");
    field("--year", &TagFields::Year, "Year of every part, up to 9999 (implies --tags)")
        ->check(NumericFieldCheck(9999, "the year"));
    field("--comment", &TagFields::Comment, "Comment of every part (implies --tags)");
    field("--genre", &TagFields::Genre, "Genre name of every part, as in the ID3v1 genre list (implies --tags)")
        ->check(CLI::Validator(
            [](std::string& text) -> std::string {
                if (text.empty() || GenreIndex(text) != id3v1::NoGenre) return {};
                return "\"" + text + "\" is not an ID3v1 genre name (for example \"Rock\", \"Jazz\", \"Speech\")";
            },
            "NAME"));
    field("--track", &TagFields::Track, "Track number of every part, 0 to 255; 0 keeps each part's own (implies --tags)")
        ->check(NumericFieldCheck(255, "the track number"));
    for (const auto& [opt, member] : o->fieldOpts) opt->excludes(o->noTagsOpt);

    o->gaplessOpt = cmd->add_flag("--gapless", o->gapless,
                                  "Sample-exact parts: a header frame and warm-up frames before each part, so that "
                                  "gapless players give exactly the source's samples; players without gapless "
                                  "support first play 26 to 144 ms of silence and of the previous part's end; "
                                  "cut lines from --at, --cue and --labels cut at their time's own sample "
                                  "(default: the desktop program's setting)");
    o->noGaplessOpt = cmd->add_flag("--no-gapless", o->noGapless, "Parts as plain runs of frames")
                          ->excludes(o->gaplessOpt);
    o->outputOpt = cmd->add_option("--output", o->output,
                                   "Folder for the part files (default: the desktop program's output folder, "
                                   "else the music folder)");
    cmd->add_flag("--id3v2", o->id3v2,
                  "Put an ID3v2 tag in front of each part: the source's ID3v2 frames as stored, in its version "
                  "(ID3v2.3 for none or ID3v2.2); each text is the part's own where one was given (--title etc., "
                  "a cue sheet, a label file), else the source's ID3v2 text, else its ID3v1 field; track n/N over "
                  "the parts written (the ID3v1 track too); TLEN and chapters of the part's own, the source's "
                  "ReplayGain, gapless and Sound Check values dropped");
    o->nameOpt = cmd->add_option("--name", o->nameTemplate,
                                 "Name the part files by this template: {base}, {n}, {n:02}, {title}, {artist}, "
                                 "{album}; \".mp3\" is appended unless it ends so; names are made portable to FAT, exFAT "
                                 "and NTFS disks (< > : \" | ? * become _, trailing dots and spaces go, CON and the "
                                 "other device names get _, names differing only in case count as one)")
                     ->check(CLI::Validator(
                         [](std::string& text) -> std::string {
                             try {
                                 FileNameTemplate check(text);
                             } catch (const SarvelloError& e) {
                                 return e.what();
                             }
                             return {};
                         },
                         "TEMPLATE"));
    cmd->add_flag("--replaygain", o->replayGain,
                  "TXXX REPLAYGAIN_TRACK_GAIN, _TRACK_PEAK, _ALBUM_GAIN and _ALBUM_PEAK in each part's ID3v2 tag "
                  "(ReplayGain 2.0, -18 LUFS), of the parts as written, the album over the parts written; implies "
                  "--id3v2");
    auto* gainOpt = cmd->add_option("--gain", o->gain,
                                    "Lossless gain: every granule's global_gain of each part changed by N steps of "
                                    "1.5 dB, -255 to 255, clamped to 0..255 (default 0: the frames as they are)")
                        ->check(CLI::Range(-255, 255));
    o->normalizeOpt = cmd->add_option("--normalize", o->normalize,
                                      "Lossless gain of each part by the whole number of 1.5051 dB steps nearest to "
                                      "bringing its loudness to LUFS, -70 to 0 (e.g. -18)")
                          ->check(FiniteNumberCheck())
                          ->check(CLI::Range(-70.0, 0.0))
                          ->excludes(gainOpt);
    cmd->add_flag("--album-gain", o->albumGain,
                  "With --normalize: one number of steps for all parts, from their loudness together")
        ->needs(o->normalizeOpt);
    cmd->add_flag("--no-clip", o->noClip,
                  "With --gain or --normalize: fewer steps for a part whose sample peak would pass full scale");
    cmd->add_flag("--dry-run", o->dryRun, "Print the part table (part first-frame last-frame begin end); write nothing");
    cmd->add_flag("--json", o->json, "One JSON object with the part table and the written files");
    cmd->add_option("--jobs", o->jobs,
                    "With several FILEs: how many are split at once (default: one per hardware thread)")
        ->check(CLI::Range(1, 1024));

    cmd->callback([o] {
        // Stopped by a signal, the split removes the file it is writing and
        // still lists what it wrote.
        interruption::StopOnSignal();
        RunSplit(*o);
    });
}

}  // namespace sarvello
