// info, frames, peaks: what the analysis of a file found, as text or JSON.

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "cli/Commands.h"
#include "cli/JsonOutput.h"
#include "cli/OpenSource.h"
#include "cli/StandardOutput.h"
#include "core/mpeg/FrameHeader.h"
#include "core/mpeg/SourceAnalysis.h"

namespace sarvello {

namespace {

// Shortest text that reads back as the same double.
std::string RealText(double v) {
    // to_chars with no precision writes the shortest text that reads back as the same double. It
    // fails only if the text does not fit in the buffer.
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc() ? std::string(buf, end) : std::string("nan");
}

using Value = std::variant<std::string, int64_t, bool, double>;

// The order of this list sets the order of both the Name: value lines and the JSON keys, since
// ordered_json keeps insertion order. Each integer is made int64_t so the variant holds it as that
// alternative.
std::vector<std::pair<const char*, Value>> InfoFields(const Session& st) {
    return {
        {"SourcePath", st.Source.SourcePath},
        {"FileSize", int64_t{st.Source.FileSize}},
        {"HasId3v2", st.Source.HasId3v2},
        {"Id3v2Size", int64_t{st.Source.Id3v2Size}},
        {"HasId3v1", st.Source.HasId3v1},
        {"FirstFrameOffset", int64_t{st.Stream.FirstFrameOffset}},
        {"SampleRate", int64_t{st.Stream.SampleRate}},
        {"Channels", int64_t{st.Stream.Channels}},
        {"SamplesPerFrame", int64_t{st.Stream.SamplesPerFrame}},
        {"FrameDuration", st.Stream.FrameDuration},
        {"DurationSeconds", st.Stream.DurationSeconds},
        {"DecodedLength", static_cast<int64_t>(st.Stream.DecodedLength)},
        {"FrameCount", int64_t{st.Stream.FrameCount}},
        {"IndexedFrameCount", int64_t{st.Frames.IndexedFrameCount}},
        {"FrameLength", int64_t{st.Stream.Decoder.FrameLength}},
    };
}

std::string ValueText(const Value& v) {
    struct {
        std::string operator()(const std::string& s) const { return s; }
        std::string operator()(int64_t i) const { return std::to_string(i); }
        // The text form writes 1 or 0. The JSON form gets a true boolean, because PrintInfo
        // assigns the held alternative directly.
        std::string operator()(bool b) const { return b ? "1" : "0"; }
        std::string operator()(double d) const { return RealText(d); }
    } visitor;
    return std::visit(visitor, v);
}

void PrintInfo(const std::string& path, bool json) {
    auto st = OpenSource(path);
    std::string out;
    if (json) {
        nlohmann::ordered_json doc;
        // Set before the fields so that it is the object's first key.
        doc["StreamInfo"] = StreamInfoText(st->Stream);
        for (const auto& [name, value] : InfoFields(*st))
            std::visit([&, key = name](const auto& v) { doc[key] = v; }, value);
        out = JsonText(doc);
    } else {
        out = StreamInfoText(st->Stream) + '\n';
        for (const auto& [name, value] : InfoFields(*st)) out += std::string(name) + ": " + ValueText(value) + '\n';
    }
    WriteOut(out);
}

void PrintFrames(const std::string& path) {
    auto st = OpenSource(path);
    const auto indexed = static_cast<int32_t>(st->Frames.IndexedCount());
    // The decoder state is saved here and restored after the loop, so this re-read leaves the
    // session as the analysis left it.
    const FrameDecoderState afterWalk = st->Stream.Decoder;
    // The walk keeps only the last frame's gains: they are read again, frame
    // by frame in walk order, from the gains the walk started with (a fresh
    // state's zeros), so that a mono file carries its unread gains as the walk did.
    st->Stream.Decoder.FrameGains = {};
    std::string out;
    char line[160];
    for (int32_t i = 0; i < indexed; ++i) {
        const auto idx = static_cast<size_t>(i);
        const int32_t offset = st->Frames.FrameOffsets[idx];
        // Stops when an offset is negative or its 4 header bytes would pass the end of the data.
        // Example: with 100 bytes of data, offset 97 gives 101 > 100, so the loop stops.
        if (offset < 0 || static_cast<size_t>(offset) + 4 > st->Source.FileData.size()) break;
        ComputeFrameLength(st->Source, st->Stream.Decoder, offset);
        // The printed gains are whatever these two calls leave in Decoder.FrameGains for this
        // frame.
        ReadGlobalGains(st->Source, st->Stream, offset);
        // A frame's length is the distance to the next indexed frame. Example: offsets 417 and 835
        // give 418. The last frame has no next offset and takes LastFrameLength.
        const int32_t length = i + 1 < indexed ? st->Frames.FrameOffsets[idx + 1] - offset : st->Frames.LastFrameLength;
        const auto at = static_cast<size_t>(offset);
        const auto& d = st->Source.FileData;
        const auto& g = st->Stream.Decoder.FrameGains;
        int n = std::snprintf(line, sizeof line, "%d %d %d %u %u %u %u %u %u %u %u\n", i, offset, length,
                              unsigned{d[at]}, unsigned{d[at + 1]}, unsigned{d[at + 2]},
                              unsigned{d[at + 3]}, unsigned{g[0]}, unsigned{g[1]}, unsigned{g[2]},
                              unsigned{g[3]});
        out.append(line, static_cast<size_t>(n));
    }
    st->Stream.Decoder = afterWalk;
    WriteOut(out);
}

void PrintPeaks(const std::string& path) {
    auto st = OpenSource(path);
    std::string out;
    char line[64];
    // The table is sized by the analysis; the bound keeps a short one from being read past its end.
    const PeakTable& p = st->Peaks;
    // Caps the row count at the frame count and at each of the four columns' sizes, so no column
    // is read past its end.
    const size_t frames = std::min({size_t{st->Stream.FrameCount}, p.PeakMaxLeft.size(), p.PeakMinLeft.size(),
                                    p.PeakMaxRight.size(), p.PeakMinRight.size()});
    for (size_t j = 0; j < frames; ++j) {
        int n = std::snprintf(line, sizeof line, "%d %d %d %d\n", int{p.PeakMaxLeft[j]}, int{p.PeakMinLeft[j]},
                              int{p.PeakMaxRight[j]}, int{p.PeakMinRight[j]});
        out.append(line, static_cast<size_t>(n));
    }
    WriteOut(out);
}

}  // namespace

void AddInfoCommands(CLI::App& app) {
    struct Options {
        std::string path;
        bool json = false;
    };
    // One Options object is shared by all three subcommands, and each one binds its FILE to the
    // same path.
    auto opts = std::make_shared<Options>();

    auto* info = app.add_subcommand("info", "Show the stream information and what the analysis found.");
    info->add_option("FILE", opts->path, "MP3 file")->required();
    info->add_flag("--json", opts->json, "One JSON object instead of Name: value lines");
    // Only info has --json, so only it goes through RunWithJsonError.
    info->callback([opts] { RunWithJsonError(opts->json, [&] { PrintInfo(opts->path, opts->json); }); });

    auto* frames = app.add_subcommand(
        "frames", "One line per indexed frame: i offset length b1 b2 b3 b4 gain11 gain21 gain12 gain22.");
    frames->add_option("FILE", opts->path, "MP3 file")->required();
    frames->callback([opts] { PrintFrames(opts->path); });

    auto* peaks = app.add_subcommand(
        "peaks", "One line per frame: PeakMaxLeft PeakMinLeft PeakMaxRight PeakMinRight.");
    peaks->add_option("FILE", opts->path, "MP3 file")->required();
    peaks->callback([opts] { PrintPeaks(opts->path); });
}

}  // namespace sarvello
