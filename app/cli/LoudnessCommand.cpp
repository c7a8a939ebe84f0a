// loudness: the integrated loudness, sample peak and ReplayGain 2.0 gain of
// each part of one mode and of all parts together, from the one decode of the
// peak pass.

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "cli/Commands.h"
#include "cli/JsonOutput.h"
#include "cli/SplitMode.h"
#include "cli/StandardOutput.h"
#include "core/analysis/Loudness.h"
#include "core/parts/PartTable.h"
#include "core/text/TimeText.h"

namespace sarvello {

namespace {

struct LoudnessOptions {
    std::string path;
    SplitModeOptions mode;
    bool json = false;
};

// Example: a peak of 0.5 gives 20·log10(0.5) ≈ -6.02 dBFS. A peak of zero has no dB value, so it
// yields nullopt, shown as -inf in text and null in JSON.
std::optional<double> PeakDbfs(double peak) {
    if (peak <= 0.0) return std::nullopt;
    return 20.0 * std::log10(peak);
}

// "-23.41 LUFS -4.25 dBFS 5.41 dB"; "-inf" for silence, whose gain is "-".
std::string ValuesText(const LoudnessResult& r) {
    const auto peak = PeakDbfs(r.SamplePeak);
    // A missing IntegratedLufs prints -inf for the loudness and "- dB" for the gain, because no
    // gain exists for it.
    std::string text = (r.IntegratedLufs ? FixedText(*r.IntegratedLufs, 2) : std::string("-inf")) + " LUFS ";
    text += (peak ? FixedText(*peak, 2) : std::string("-inf")) + " dBFS ";
    text += r.IntegratedLufs ? ReplayGainText(ReplayGainDb(*r.IntegratedLufs)) : std::string("- dB");
    return text;
}

nlohmann::ordered_json ValuesJson(const LoudnessResult& r) {
    nlohmann::ordered_json j;
    const auto peak = PeakDbfs(r.SamplePeak);
    // Missing values become JSON null rather than being left out, so every part object and the
    // album object carry the same keys.
    j["Lufs"] = r.IntegratedLufs ? nlohmann::ordered_json(*r.IntegratedLufs) : nlohmann::ordered_json();
    j["SamplePeak"] = r.SamplePeak;
    j["SamplePeakDbfs"] = peak ? nlohmann::ordered_json(*peak) : nlohmann::ordered_json();
    j["ReplayGainDb"] =
        r.IntegratedLufs ? nlohmann::ordered_json(ReplayGainDb(*r.IntegratedLufs)) : nlohmann::ordered_json();
    return j;
}

void Run(const LoudnessOptions& o) {
    auto st = OpenForSplit(o.path, o.mode, 0, true, true);
    PrepareParts(*st, o.mode);
    const double frame = st->Stream.FrameDuration;
    std::vector<FrameSpan> spans;
    std::string text;
    nlohmann::ordered_json doc;
    doc["Parts"] = nlohmann::ordered_json::array();
    // Parts are numbered from 1 to Count, the same numbers printed in the first column and under
    // "Part".
    for (int p = 1; p <= st->Parts.Count(); ++p) {
        const FrameSpan span = PartSpan(st->Parts, p);
        spans.push_back(span);
        // Each part is measured alone, over a one-span list. Its span is also kept, so that the
        // album can be measured after the loop.
        const LoudnessResult r = MeasureLoudness(st->Peaks, st->Stream, {span});
        const std::string begin = TimeToText(true, PartBeginSeconds(st->Parts, frame, p));
        const std::string end = TimeToText(true, PartEndSeconds(st->Parts, frame, p));
        text += std::to_string(p) + ' ' + begin + ' ' + end + ' ' + ValuesText(r) + '\n';
        // The part's position keys come first; update then appends the loudness keys after them,
        // in ValuesJson's order.
        nlohmann::ordered_json part{{"Part", p}, {"FirstFrame", span.First}, {"LastFrame", span.Last},
                                    {"Begin", begin},  {"End", end}};
        part.update(ValuesJson(r));
        doc["Parts"].push_back(std::move(part));
    }
    // The album is measured once over all spans together, not derived from the per-part results.
    const LoudnessResult album = MeasureLoudness(st->Peaks, st->Stream, spans);
    text += "album " + ValuesText(album) + '\n';
    doc["Album"] = ValuesJson(album);
    // Both the text and the JSON document are built, and only the one asked for is printed.
    WriteOut(o.json ? JsonText(doc) : text);
}

}  // namespace

void AddLoudnessCommand(CLI::App& app) {
    auto o = std::make_shared<LoudnessOptions>();
    auto* cmd = app.add_subcommand(
        "loudness",
        "Place the cut lines in one mode and print each part's integrated loudness (LUFS, ITU-R BS.1770 with "
        "gating), sample peak (dBFS) and ReplayGain 2.0 gain to -18 LUFS, one line per part\n"
        "(part begin end LUFS peak gain), then the same of all parts together (album); write nothing else.");
    cmd->add_option("FILE", o->path, "MP3 file")->required();
    AddSplitModeOptions(*cmd, o->mode);
    cmd->add_flag("--json", o->json, "One JSON object with the parts and the album");
    // The inner lambda captures `o` by reference; this holds because RunWithJsonError calls it
    // before returning.
    cmd->callback([o] { RunWithJsonError(o->json, [&] { Run(*o); }); });
}

}  // namespace sarvello
