// split: prepare the cut lines in one of the desktop program's modes and write
// the parts with its writer, naming and tag rules.

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "cli/Commands.h"
#include "cli/OpenSource.h"
#include "core/Error.h"
#include "core/Id3v1.h"
#include "core/PartTable.h"
#include "core/PartWriter.h"
#include "core/Settings.h"
#include "core/SplitModes.h"
#include "core/TimeText.h"

namespace sarvello {

namespace {

namespace fs = std::filesystem;

struct SplitOptions {
    std::string path;
    int32_t parts = 2;
    std::string time;
    bool silence = false;
    int32_t threshold = 10;
    int32_t pause = 1000;
    std::string cuts;
    bool tags = false;
    bool noTags = false;
    std::string output;
    bool dryRun = false;
    bool json = false;
    TagFields fields;

    // Set once the options are declared; count() tells whether one was given.
    CLI::Option* partsOpt = nullptr;
    CLI::Option* timeOpt = nullptr;
    CLI::Option* silenceOpt = nullptr;
    CLI::Option* thresholdOpt = nullptr;
    CLI::Option* pauseOpt = nullptr;
    CLI::Option* tagsOpt = nullptr;
    CLI::Option* noTagsOpt = nullptr;
    CLI::Option* outputOpt = nullptr;
    std::vector<std::pair<CLI::Option*, std::string TagFields::*>> fieldOpts;
};

// The value of a text of decimal digits, saturating far above any limit used
// here; nothing for an empty text or one with another character.
std::optional<int64_t> DigitsValue(const std::string& text) {
    if (text.empty()) return std::nullopt;
    int64_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        v = std::min<int64_t>(v * 10 + (c - '0'), INT64_C(1) << 40);
    }
    return v;
}

// "MM:SS" as the two time edits hold it: digits only, each value below 60;
// either side may be empty, as an edit may be.
std::optional<PrepareInput> ParseTime(const std::string& text) {
    const auto colon = text.find(':');
    if (colon == std::string::npos) return std::nullopt;
    PrepareInput in;
    in.Minutes = text.substr(0, colon);
    in.Seconds = text.substr(colon + 1);
    for (std::string* part : {&in.Minutes, &in.Seconds}) {
        if (part->empty()) continue;
        const auto v = DigitsValue(*part);
        if (!v || *v >= 60) return std::nullopt;
        *part = std::to_string(*v);
    }
    return in;
}

// "F1,F2,..." of frame numbers; an empty text is an empty list.
std::optional<std::vector<int32_t>> ParseFrames(const std::string& text) {
    std::vector<int32_t> frames;
    if (text.empty()) return frames;
    size_t at = 0;
    while (true) {
        const size_t comma = text.find(',', at);
        const std::string item = text.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
        const auto v = DigitsValue(item);
        if (!v || *v > INT32_MAX) return std::nullopt;
        frames.push_back(static_cast<int32_t>(*v));
        if (comma == std::string::npos) break;
        at = comma + 1;
    }
    return frames;
}

// A check for a numeric tag field: empty, or digits with a value up to max.
CLI::Validator NumericFieldCheck(int64_t max, const std::string& what) {
    return CLI::Validator(
        [max, what](std::string& text) -> std::string {
            if (text.empty()) return {};
            const auto v = DigitsValue(text);
            if (!v || *v > max) return what + " must be digits with a value of 0 to " + std::to_string(max);
            return {};
        },
        "DIGITS");
}

// The desktop program's settings file: beside the desktop program, which is
// installed next to this one.
std::string DesktopSettingsPath() {
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (ec || self.empty()) return {};
    return SettingsPathFor((self.parent_path() / "Quenlor").string());
}

// The user's music folder, created when missing; empty when there is none.
std::string MusicFolder() {
    fs::path folder;
    if (const char* xdg = std::getenv("XDG_MUSIC_DIR"); xdg != nullptr && *xdg != '\0') {
        folder = xdg;
    } else if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        folder = fs::path(home) / "Music";
    } else {
        return {};
    }
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        throw SarvelloError("Cannot create the music folder \"" + folder.string() + "\". " + ec.message());
    }
    return folder.string();
}

// A folder as given, without trailing separators, so part paths read cleanly.
std::string TrimFolder(std::string folder) {
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

// The user's message with its line breaks as a terminal shows them: a lone
// carriage return would overwrite the first line.
std::string TerminalText(std::string text) {
    std::replace(text.begin(), text.end(), '\r', '\n');
    return text;
}

// The state the open sequence leaves: the file analysed, the source tag copied
// into every part's record, one part covering the file.
std::unique_ptr<State> OpenForSplit(const std::string& path) {
    auto st = OpenSource(path);
    ReadSourceTag(*st);
    st->SelectedPart = 0;
    st->PartCount = 1;
    st->PartUsed[1] = 1;
    st->PartSaved[1] = 0;
    NormalizeCuts(*st);
    return st;
}

// The cut lines of the chosen mode, with the Prepare command's checks.
void PrepareParts(State& st, const SplitOptions& o) {
    PrepareInput in;
    if (o.partsOpt->count() > 0) {
        st.ModeByParts = true;
        in.Parts = o.parts;
    } else if (o.timeOpt->count() > 0) {
        st.ModeByTime = true;
        // Validated when parsed.
        in = ParseTime(o.time).value_or(PrepareInput{});
    } else if (o.silenceOpt->count() > 0) {
        st.ModeBySilence = true;
        if (o.thresholdOpt->count() > 0) st.SilenceThreshold = o.threshold;
        if (o.pauseOpt->count() > 0) st.SilencePause = o.pause;
    } else {
        // Visual splitting: the frames are added one by one as double clicks add them.
        for (int32_t f : ParseFrames(o.cuts).value_or(std::vector<int32_t>{})) {
            if (!AddCutLine(st, f)) {
                std::cerr << "Cut line at frame " << f << " not added: a cut line must lie more than 10 frames "
                          << "before the end of the file (" << st.FrameCount << " frames).\n";
            }
        }
    }
    const PrepareResult result = PrepareCutLines(st, in);
    if (result.Outcome == PrepareOutcome::Refused) throw SarvelloError(TerminalText(result.Message));
}

// Whether a tag field was given on the command line.
bool AnyTagField(const SplitOptions& o) {
    return std::any_of(o.fieldOpts.begin(), o.fieldOpts.end(), [](const auto& f) { return f.first->count() > 0; });
}

// The tag options applied to every part, as the tag panel stores its edits:
// the part's record as the panel shows it, the given fields replaced.
void ApplyTagOptions(State& st, const SplitOptions& o) {
    if (!AnyTagField(o)) return;
    for (int n = 1; n <= st.PartCount; ++n) {
        TagFields fields = PartTagsView(st, n).Fields;
        for (const auto& [opt, member] : o.fieldOpts) {
            if (opt->count() > 0) fields.*member = o.fields.*member;
        }
        st.TagsEdited = true;
        ApplyTags(st, n, fields);
    }
}

struct WrittenPart {
    std::string Path;
    int Part = 0;
    int32_t FirstFrame = 0;
    int32_t LastFrame = 0;
    uint64_t Bytes = 0;
};

// The frames and size of each written file. The writer writes the ticked parts
// in order and skips those it reports, so the files pair up with the rest.
std::vector<WrittenPart> DescribeWritten(const State& st, const PartWriteReport& report) {
    std::vector<WrittenPart> out;
    size_t next = 0;
    for (int p = 1; p <= st.PartCount && next < report.WrittenFiles.size(); ++p) {
        const auto slot = static_cast<size_t>(p);
        if (st.PartUsed[slot] == 0) continue;
        if (std::find(report.SkippedParts.begin(), report.SkippedParts.end(), p) != report.SkippedParts.end()) {
            continue;
        }
        const auto range = PartByteRange(st, p);
        WrittenPart w;
        w.Path = report.WrittenFiles[next++];
        w.Part = p;
        w.FirstFrame = st.PartFirstFrame[slot];
        // A part reaching frames the walk did not index ends with the last indexed one.
        w.LastFrame = std::min(st.PartLastFrame[slot], st.IndexedFrameCount - 1);
        w.Bytes = range ? range->End - range->Begin : 0;
        if (st.SaveTags && HasTagIdentifier(st.PartTags[slot])) w.Bytes += st.PartTags[slot].size();
        out.push_back(w);
    }
    return out;
}

std::string BeginText(const State& st, int p) { return TimeToText(true, PartBeginSeconds(st, p)); }

std::string EndText(const State& st, int p) { return TimeToText(true, PartEndSeconds(st, p)); }

void PrintResult(const State& st, const std::vector<WrittenPart>& written, bool json, bool dryRun) {
    std::string out;
    if (json) {
        nlohmann::ordered_json doc;
        doc["Parts"] = nlohmann::ordered_json::array();
        for (int p = 1; p <= st.PartCount; ++p) {
            const auto slot = static_cast<size_t>(p);
            doc["Parts"].push_back({{"Part", p},
                                    {"FirstFrame", st.PartFirstFrame[slot]},
                                    {"LastFrame", st.PartLastFrame[slot]},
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
        out = doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + '\n';
    } else if (dryRun) {
        for (int p = 1; p <= st.PartCount; ++p) {
            const auto slot = static_cast<size_t>(p);
            out += std::to_string(p) + ' ' + std::to_string(st.PartFirstFrame[slot]) + ' ' +
                   std::to_string(st.PartLastFrame[slot]) + ' ' + BeginText(st, p) + ' ' + EndText(st, p) + '\n';
        }
    } else {
        for (const auto& w : written) {
            out += w.Path + ' ' + std::to_string(w.FirstFrame) + ' ' + std::to_string(w.LastFrame) + ' ' +
                   std::to_string(w.Bytes) + '\n';
        }
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fflush(stdout);
}

// What went wrong in a run that wrote some or none of the parts, one line
// each. `failed` tells whether a part with frames was left unwritten; a part
// that the table leaves empty (two cut lines on one frame) has nothing to
// write and is only mentioned.
std::string WriteProblems(const State& st, const PartWriteReport& report, bool& failed) {
    failed = !report.Error.empty();
    std::string text;
    for (int p : report.SkippedParts) {
        const auto slot = static_cast<size_t>(p);
        if (st.PartLastFrame[slot] < st.PartFirstFrame[slot]) {
            text += "Part " + std::to_string(p) + " is empty (its cut line and the next are both on frame " +
                    std::to_string(st.PartFirstFrame[slot]) + "); no file was written for it.\n";
        } else {
            failed = true;
            text += "Part " + std::to_string(p) +
                    " was not written: it holds no frame that could be located in the file.\n";
        }
    }
    if (!report.Error.empty()) text += report.Error + '\n';
    if (!text.empty()) text.pop_back();
    return text;
}

void RunSplit(const SplitOptions& o) {
    auto st = OpenForSplit(o.path);
    LoadSettings(*st, DesktopSettingsPath());

    PrepareParts(*st, o);
    if (st->PartCount <= 1) throw SarvelloError("No parts prepared to split.");

    if (o.dryRun) {
        PrintResult(*st, {}, o.json, true);
        return;
    }

    // Tags: the settings' choice unless the command line makes one; a tag
    // field given on the command line asks for tags.
    if (o.noTagsOpt->count() > 0) {
        st->SaveTags = false;
    } else if (o.tagsOpt->count() > 0 || AnyTagField(o)) {
        st->SaveTags = true;
    }
    ApplyTagOptions(*st, o);

    if (o.outputOpt->count() > 0) {
        st->OutputFolder = TrimFolder(o.output);
    } else if (st->OutputFolder.empty()) {
        st->OutputFolder = MusicFolder();
    }
    if (st->OutputFolder.empty()) throw SarvelloError("Please select a folder");

    const PartWriteReport report = WriteParts(*st);
    PrintResult(*st, DescribeWritten(*st, report), o.json, false);
    bool failed = false;
    const std::string problems = WriteProblems(*st, report, failed);
    if (failed) throw SarvelloError(problems);
    if (!problems.empty()) std::cerr << problems << '\n';
}

}  // namespace

void AddSplitCommand(CLI::App& app) {
    auto o = std::make_shared<SplitOptions>();
    auto* cmd = app.add_subcommand(
        "split",
        "Prepare the cut lines in one mode and write every part as a byte-exact run of the source's frames.\n"
        "Prints one line per written file: path first-frame last-frame bytes.");
    cmd->add_option("FILE", o->path, "MP3 file")->required();

    auto* mode = cmd->add_option_group("MODE", "How the cut lines are placed (exactly one)");
    o->partsOpt = mode->add_option("--parts", o->parts, "N equal parts, 2 to 200")->check(CLI::Range(2, 200));
    o->timeOpt = mode->add_option("--time", o->time, "Parts of MM:SS each (minutes and seconds 0 to 59)")
                     ->check(CLI::Validator(
                         [](std::string& text) -> std::string {
                             if (ParseTime(text)) return {};
                             return "expected MM:SS, each 0 to 59, got " + text;
                         },
                         "MM:SS"));
    o->silenceOpt = mode->add_flag("--silence", o->silence, "A cut line in every long enough silence");
    mode->add_option("--cuts", o->cuts, "Cut lines at these frames besides frame 0, as double clicks place them")
        ->check(CLI::Validator(
            [](std::string& text) -> std::string {
                if (ParseFrames(text)) return {};
                return "expected frame numbers 0 to 2147483647 separated by commas, got " + text;
            },
            "F1,F2,..."));
    mode->require_option(1);

    o->thresholdOpt = cmd->add_option("--threshold", o->threshold,
                                      "Silence level in percent of full scale, 1 to 100 (default: the desktop "
                                      "program's setting)")
                          ->check(CLI::Range(1, 100))
                          ->needs(o->silenceOpt);
    o->pauseOpt = cmd->add_option("--pause", o->pause,
                                  "Shortest silence in milliseconds, 200 to 5000 (default: the desktop "
                                  "program's setting)")
                      ->check(CLI::Range(200, 5000))
                      ->needs(o->silenceOpt);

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

    o->outputOpt = cmd->add_option("--output", o->output,
                                   "Folder for the part files (default: the desktop program's output folder, "
                                   "else the music folder)");
    cmd->add_flag("--dry-run", o->dryRun, "Print the part table (part first-frame last-frame begin end); write nothing");
    cmd->add_flag("--json", o->json, "One JSON object with the part table and the written files");

    cmd->callback([o] { RunSplit(*o); });
}

}  // namespace sarvello
