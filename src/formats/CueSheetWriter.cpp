#include "formats/CueSheetWriter.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "core/parts/CutTimes.h"
#include "core/Error.h"
#include "core/parts/PartTable.h"
#include "core/tags/PartTagTexts.h"
#include "core/files/ReplacementFile.h"

namespace sarvello {

namespace {

// A text as a quoted cue field: a double quote as \", as readers take it, and
// a control character as a space. Readers take a backslash before a quote as
// escaping it, so a text ending in one gets a space after it.
std::string Quoted(const std::string& text) {
    std::string out = "\"";
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        // A quote as \" (the reader takes it back); one right after a
        // backslash would pair with it instead, so a blank separates them.
        if (ch == '"') out += out.back() == '\\' ? " \\\"" : "\\\"";
        else if (c < 0x20 || c == 0x7F) out += ' ';
        else out += ch;
    }
    if (out.back() == '\\') out += ' ';
    return out + "\"";
}

// Where part p's INDEX stands: the step of 1/75 s nearest to the part's start
// among those that read back to its first frame (NearestFrame), since the
// grid cannot hold every sample; the nearest step when none does (a frame
// that starts, as heard, where an earlier one does).
int64_t CueIndexTicks(const StreamInfo& stream, int64_t lead, const PartTable& parts, int p) {
    const int64_t exact = std::clamp<int64_t>(PartStartTicks(stream, lead, parts, p), 0, MaxTimeTicks);
    const int64_t nearest = (exact + TicksPerCueFrame / 2) / TicksPerCueFrame;
    // A frame lasts at least 24 ms, almost two steps, so its nearest-start
    // zone holds a step within a few of the time's own.
    constexpr int64_t Reach = 8;
    std::optional<int64_t> best;
    for (int64_t step = std::max<int64_t>(nearest - Reach, 0); step <= nearest + Reach; ++step) {
        const int64_t ticks = step * TicksPerCueFrame;
        if (NearestFrame(stream, lead, ticks) != parts.First(p)) continue;
        if (!best || std::abs(ticks - exact) < std::abs(*best - exact)) best = ticks;
    }
    return best.value_or(nearest * TicksPerCueFrame);
}

}  // namespace

void CheckCueSheetFits(const PartTable& parts) {
    if (parts.Count() > MaxCueTracks) {
        throw SarvelloError("A cue sheet holds at most " + std::to_string(MaxCueTracks) + " tracks, and the table has " +
                            std::to_string(parts.Count()) + " parts: export the cut lines as a label file instead.");
    }
}

std::string CueSheetText(const SourceFile& source, const StreamInfo& stream, const PartTable& parts,
                         const TagFields& sourceTexts) {
    CheckCueSheetFits(parts);
    const int count = parts.Count();
    std::string text;
    const TagFields first = EffectivePartTexts(parts, 1, sourceTexts);
    if (!first.Genre.empty()) text += "REM GENRE " + Quoted(first.Genre) + "\n";
    if (!first.Year.empty()) text += "REM DATE " + Quoted(first.Year) + "\n";
    if (!first.Album.empty()) text += "TITLE " + Quoted(first.Album) + "\n";
    text += "FILE " + Quoted(std::filesystem::path(source.SourcePath).filename().string()) + " MP3\n";
    const int64_t lead = AudioLeadSamples(source, stream);
    for (int p = 1; p <= count; ++p) {
        const TagFields f = EffectivePartTexts(parts, p, sourceTexts);
        char track[32];
        std::snprintf(track, sizeof track, "  TRACK %02d AUDIO\n", p);
        text += track;
        if (!f.Title.empty()) text += "    TITLE " + Quoted(f.Title) + "\n";
        if (!f.Artist.empty()) text += "    PERFORMER " + Quoted(f.Artist) + "\n";
        text += "    INDEX 01 " + CueTimeText(CueIndexTicks(stream, lead, parts, p)) + "\n";
    }
    return text;
}

void WriteCueSheet(const SourceFile& source, const StreamInfo& stream, const PartTable& parts,
                   const std::string& path, const TagFields& sourceTexts) {
    if (const auto ec = WriteWholeFile(path, CueSheetText(source, stream, parts, sourceTexts))) {
        throw SarvelloError("Cannot write the cue sheet \"" + path + "\". " + ec.message());
    }
}

}  // namespace sarvello
