/*
 * Turns the MODE options into cut lines. AddSplitModeOptions declares a group that admits exactly
 * one mode and fills the Opt pointers, which every later count() check reads, so it must run
 * before parsing. The time and frame validators call the same parsers PrepareParts later reads the
 * texts with. OpenForSplit opens the source, running the peak pass only for silence or loudness,
 * and reads the desktop settings. PrepareParts then either imports a track list or fills
 * PrepareInput and a mode choice for PrepareCutLines.
 */
#include "cli/SplitMode.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <system_error>
#include <utility>
#include <vector>

#include "cli/OpenSource.h"
#include "core/parts/CutTimes.h"
#include "core/text/DecimalDigits.h"
#include "core/Error.h"
#include "core/parts/PartTable.h"
#include "core/settings/Settings.h"
#include "core/settings/SettingsLocation.h"
#include "core/parts/SplitModes.h"
#include "session/TrackListImport.h"

namespace sarvello {

namespace {

namespace fs = std::filesystem;

// "MM:SS" as the two time edits hold it: digits only, each value below 60;
// either side may be empty, as an edit may be.
std::optional<PrepareInput> ParseTime(const std::string& text) {
    // Only the first colon splits, so a second colon stays in the seconds text and fails its digit
    // check.
    const auto colon = text.find(':');
    if (colon == std::string::npos) return std::nullopt;
    PrepareInput in;
    in.Minutes = text.substr(0, colon);
    in.Seconds = text.substr(colon + 1);
    // Each side is rewritten as its plain value, so "07:5" becomes Minutes "7" and Seconds "5",
    // with leading zeros dropped.
    for (std::string* part : {&in.Minutes, &in.Seconds}) {
        // An empty side stays empty, as an empty edit would.
        if (part->empty()) continue;
        const auto v = DigitsValue(*part, 59);
        if (!v) return std::nullopt;
        *part = std::to_string(*v);
    }
    return in;
}

// "F1,F2,..." of frame numbers; an empty text is an empty list.
std::optional<std::vector<int32_t>> ParseFrames(const std::string& text) {
    std::vector<int32_t> frames;
    // An empty --cuts text therefore adds no cut line instead of failing.
    if (text.empty()) return frames;
    size_t at = 0;
    while (true) {
        const size_t comma = text.find(',', at);
        // For "10,250" the first item is "10" (length comma - at = 2); then at = 3, no comma
        // follows, and the item is "250".
        const std::string item = text.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
        const auto v = DigitsValue(item, INT32_MAX);
        if (!v) return std::nullopt;
        // The cast keeps the value because DigitsValue caps it at INT32_MAX.
        frames.push_back(static_cast<int32_t>(*v));
        if (comma == std::string::npos) break;
        at = comma + 1;
    }
    return frames;
}

// Where --cue, --labels, --timestamps, --chapters or --at take the track list
// from, or nothing for the other modes.
std::optional<TrackListSource> TrackListOption(const SplitModeOptions& o) {
    // The MODE group lets only one of these be given, so at most one branch returns a source.
    if (o.cueOpt->count() > 0) return TrackListFile{o.cue, CutLineFileKind::CueSheet};
    if (o.labelsOpt->count() > 0) return TrackListFile{o.labels, CutLineFileKind::LabelFile};
    if (o.timestampsOpt->count() > 0) return TrackListFile{o.timestamps, CutLineFileKind::TimestampList};
    if (o.chaptersOpt->count() > 0) return OwnChapters{};
    // Validated when parsed.
    if (o.atOpt->count() > 0) return StartTimes{ParseClockTimes(o.at).value_or(std::vector<int64_t>{})};
    return std::nullopt;
}

}  // namespace

std::string TerminalText(std::string text) {
    // Every carriage return becomes a line break, so "A\r\nB" turns into "A\n\nB", an extra blank
    // line.
    std::replace(text.begin(), text.end(), '\r', '\n');
    return text;
}

std::string DesktopSettingsPath() {
    std::error_code ec;
    // The link names this running executable; when it cannot be read, the empty path is what
    // LoadSettings receives.
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (ec || self.empty()) return {};
    // The file the desktop program installed beside this one uses.
    return SettingsFilesFor((self.parent_path() / "Quenlor").string(), CurrentSettingsEnvironment()).Read;
}

void AddSplitModeOptions(CLI::App& cmd, SplitModeOptions& o) {
    auto* mode = cmd.add_option_group("MODE", "How the cut lines are placed (exactly one)");
    // The range check rejects 1 and 201 at parse time, before any file is opened.
    o.partsOpt = mode->add_option("--parts", o.parts, "N equal parts, 2 to 200")->check(CLI::Range(2, 200));
    o.timeOpt = mode->add_option("--time", o.time, "Parts of MM:SS each (minutes and seconds 0 to 59)")
                    ->check(CLI::Validator(
                        [](std::string& text) -> std::string {
                            // A text this accepts is later parsed again in PrepareParts, so its
                            // value_or fallback is never used.
                            if (ParseTime(text)) return {};
                            return "expected MM:SS, each 0 to 59, got " + text;
                        },
                        "MM:SS"));
    o.silenceOpt = mode->add_flag("--silence", o.silence, "A cut line in every long enough silence");
    mode->add_option("--cuts", o.cuts, "Cut lines at these frames besides frame 0, as double clicks place them")
        ->check(CLI::Validator(
            [](std::string& text) -> std::string {
                if (ParseFrames(text)) return {};
                return "expected frame numbers 0 to 2147483647 separated by commas, got " + text;
            },
            "F1,F2,..."));
    o.cueOpt = mode->add_option("--cue", o.cue, "A cut line at each track of this cue sheet, with its tags")
                   ->check(CLI::ExistingFile);
    o.labelsOpt = mode->add_option("--labels", o.labels,
                                   "A cut line at each label of this label file (start<TAB>end<TAB>label)")
                      ->check(CLI::ExistingFile);
    o.timestampsOpt = mode->add_option("--timestamps", o.timestamps,
                                       "A cut line at each time of this list as show notes give them, one a line "
                                       "(\"00:00 Intro\", \"1:02:03 - Part two\"), the text after it as title")
                          ->check(CLI::ExistingFile);
    o.chaptersOpt = mode->add_flag("--chapters", o.chapters,
                                   "A cut line at each chapter of FILE's own ID3v2 tag (CHAP frames), its title "
                                   "and artist as the part's");
    o.atOpt = mode->add_option("--at", o.at, "Cut lines at these times besides the start, [h:]mm:ss[.fff] each")
                  ->check(CLI::Validator(
                      [](std::string& text) -> std::string {
                          if (ParseClockTimes(text)) return {};
                          return "expected times [h:]mm:ss[.fff] separated by commas, got " + text;
                      },
                      "T1,T2,..."));
    // Parsing fails when none or more than one mode is given, which PrepareParts relies on to pick
    // a branch.
    mode->require_option(1);

    // needs() rejects --threshold or --pause without --silence; the defaults 10 and 1000 are never
    // copied, since PrepareParts copies only given values.
    o.thresholdOpt = cmd.add_option("--threshold", o.threshold,
                                    "Silence level in percent of full scale, 1 to 100 (default: the desktop "
                                    "program's setting)")
                         ->check(CLI::Range(1, 100))
                         ->needs(o.silenceOpt);
    o.pauseOpt = cmd.add_option("--pause", o.pause,
                                "Shortest silence in milliseconds, 200 to 5000 (default: the desktop "
                                "program's setting)")
                     ->check(CLI::Range(200, 5000))
                     ->needs(o.silenceOpt);
}

bool ModeNeedsPeaks(const SplitModeOptions& o) { return o.silenceOpt->count() > 0; }

std::unique_ptr<Session> OpenForSplit(const std::string& path, const SplitModeOptions& mode, unsigned peakWorkers,
                                      bool showProgress, bool loudness) {
    OpenOptions open;
    // A loudness request forces the full decode even for modes that place cut lines without peaks.
    open.PeakPass = ModeNeedsPeaks(mode) || loudness;
    open.PeakWorkers = peakWorkers;
    auto st = OpenSource(path, open, showProgress);
    // Settings are read only after the source has opened, so a file that fails to open reads none.
    LoadSettings(st->Settings, DesktopSettingsPath());
    return st;
}

void PrepareParts(Session& st, const SplitModeOptions& o, std::ostream& warn) {
    // Track-list modes place their lines through ImportTrackList alone and never reach
    // PrepareCutLines.
    if (const auto from = TrackListOption(o)) {
        std::vector<std::string> notes;
        const auto tell = [&] {
            for (const std::string& note : notes) warn << note << '\n';
        };
        try {
            // Notes collect here and are written only after the import, in one go, whether it
            // succeeds or throws.
            ImportTrackList(st, *from, notes);
        } catch (const SarvelloError&) {
            // What the list's reading noted still counts when its tracks are refused.
            tell();
            throw;
        }
        tell();
        return;
    }
    PrepareInput in;
    SplitModeChoice modes;
    // Given the group's rule, the final else is reached only for --cuts.
    if (o.partsOpt->count() > 0) {
        modes.ModeByParts = true;
        in.Parts = o.parts;
    } else if (o.timeOpt->count() > 0) {
        modes.ModeByTime = true;
        // Validated when parsed.
        in = ParseTime(o.time).value_or(PrepareInput{});
    } else if (o.silenceOpt->count() > 0) {
        modes.ModeBySilence = true;
        // Values from the command line replace the loaded desktop settings in this session only.
        if (o.thresholdOpt->count() > 0) st.Settings.SilenceThreshold = o.threshold;
        if (o.pauseOpt->count() > 0) st.Settings.SilencePause = o.pause;
    } else {
        // Visual splitting: the frames are added one by one as double clicks add them.
        for (int32_t f : ParseFrames(o.cuts).value_or(std::vector<int32_t>{})) {
            // Frames are added in the order given; a refused frame only warns, and the rest are
            // still tried.
            if (!AddCutLine(st.Parts, st.Stream.FrameCount, f)) {
                warn << "Cut line at frame " << f << " not added: a cut line must lie more than 10 frames "
                          << "before the end of the file (" << st.Stream.FrameCount << " frames).\n";
            }
        }
    }
    // For --cuts no mode flag is set, so the lines added above go to PrepareCutLines as they
    // stand.
    const PrepareResult result = PrepareCutLines(st.Parts, st.Stream, st.Peaks, modes, st.Settings, in);
    // On refusal the message's carriage returns become line breaks before it is thrown.
    if (result.Outcome == PrepareOutcome::Refused) throw SarvelloError(TerminalText(result.Message));
}

}  // namespace sarvello
