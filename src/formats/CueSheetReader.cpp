#include "formats/CueSheetReader.h"

#include <libcue.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "core/parts/CutTimes.h"
#include "core/text/DecimalDigits.h"
#include "core/Error.h"
#include "core/text/TextLines.h"
#include "formats/CueSheetWriter.h"
#include "formats/SheetText.h"

namespace sarvello {

namespace {

// libcue keeps its parser state in globals, so one parse runs at a time.
std::mutex& CueParserMutex() {
    static std::mutex m;
    return m;
}

// libcue reports problems only by printing them on stderr, and then often
// returns a sheet anyway. While it parses, the C stream stderr points at a
// memory buffer, so its complaints are read here and never reach the
// terminal. C++ streams and file descriptor 2 are left alone; what another
// thread prints through C stdio meanwhile (a progress line) lands in the
// buffer too, so only lines in libcue's two forms count.
class CapturedStderr {
public:
    CapturedStderr() : saved_(stderr) {
        buffer_ = open_memstream(&data_, &size_);
        if (buffer_ != nullptr) stderr = buffer_;
    }
    ~CapturedStderr() {
        stderr = saved_;
        if (buffer_ != nullptr) std::fclose(buffer_);
        std::free(data_);
    }
    CapturedStderr(const CapturedStderr&) = delete;
    CapturedStderr& operator=(const CapturedStderr&) = delete;

    // libcue's first message ("bad character 'x'" or "N: syntax error"),
    // empty when it printed none.
    std::string Complaint() {
        if (buffer_ == nullptr) return {};
        std::fflush(buffer_);
        if (data_ == nullptr) return {};
        std::string complaint;
        ForEachLine(std::string_view(data_, size_), [&](std::string_view line) {
            if (const size_t bad = line.find("bad character"); bad != std::string_view::npos) {
                complaint = line.substr(bad);
                return false;
            }
            if (const size_t colon = line.find(": "); colon != std::string_view::npos && colon > 0) {
                size_t digits = colon;
                while (digits > 0 && IsDigit(line[digits - 1])) --digits;
                if (digits < colon) {
                    complaint = line.substr(digits);
                    return false;
                }
            }
            return true;
        });
        return complaint;
    }

private:
    std::FILE* saved_;
    std::FILE* buffer_ = nullptr;
    char* data_ = nullptr;
    size_t size_ = 0;
};

struct CdDeleter {
    void operator()(Cd* cd) const noexcept { cd_delete(cd); }
};
using CdPtr = std::unique_ptr<Cd, CdDeleter>;

struct Parsed {
    CdPtr Cd;
    std::string Complaint;  // libcue's first message, empty when it had none
};

// libcue's scanner keeps its start condition from one parse to the next: a
// sheet that ends its parse inside a field (a TITLE without its text) would
// have the next sheet's first word taken for that text. A parse of an empty
// quoted text and a line end leaves the scanner at its start from every
// state; its own result and complaints are dropped. A clean parse ends there
// anyway (every line the scanner is given ends in a line end), so only a
// parse that complained is followed by this one.
void ResetScanner() {
    CapturedStderr quiet;
    const CdPtr discarded(cue_parse_string("\"\"\n"));
}

Parsed Parse(const std::string& text) {
    std::lock_guard lock(CueParserMutex());
    Parsed result;
    {
        CapturedStderr captured;
        result.Cd.reset(cue_parse_string(text.c_str()));
        result.Complaint = captured.Complaint();
    }
    if (!result.Cd && result.Complaint.empty()) result.Complaint = "syntax error";
    if (!result.Complaint.empty()) ResetScanner();
    return result;
}

bool ParsesCleanly(const std::string& text) {
    const Parsed p = Parse(text);
    return p.Cd && p.Complaint.empty();
}

std::string FirstWord(std::string_view line) {
    const size_t begin = line.find_first_not_of(" \t");
    if (begin == std::string_view::npos) return {};
    const size_t end = line.find_first_of(" \t", begin);
    std::string word(line.substr(begin, end == std::string_view::npos ? std::string_view::npos : end - begin));
    std::transform(word.begin(), word.end(), word.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return word;
}

// The words of a line, quotes not taken apart (only the INDEX and TRACK lines
// are looked at this way, and they hold no quotes).
std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> words;
    size_t at = 0;
    while (true) {
        const size_t begin = line.find_first_not_of(" \t", at);
        if (begin == std::string_view::npos) break;
        const size_t end = line.find_first_of(" \t", begin);
        words.push_back(line.substr(begin, end == std::string_view::npos ? std::string_view::npos : end - begin));
        if (end == std::string_view::npos) break;
        at = end;
    }
    return words;
}

std::string LineText(int line) { return "line " + std::to_string(line); }

// "REM REPLAYGAIN_..." without its value: libcue's scanner has no rule for
// the line end that follows and echoes it to stdout, and takes the next
// line's first word for the value. The line carries nothing, so it is left out.
bool ValuelessReplayGain(std::string_view line) {
    const auto words = Words(line);
    return words.size() == 2 && FirstWord(line) == "REM" && words[1].substr(0, 11) == "REPLAYGAIN_";
}

// The first n lines as libcue is given them: without blank lines, which
// mean nothing to it, so that a file of mostly blank lines does not cost a
// second copy of itself.
std::string ParserText(std::string_view text, size_t n, bool& fileOpen, bool& trackOpen) {
    std::string out;
    fileOpen = trackOpen = false;
    for (size_t i = 0; i < n && !text.empty(); ++i) {
        const std::string_view line = TakeLine(text);
        const std::string word = FirstWord(line);
        if (word.empty() || ValuelessReplayGain(line)) continue;
        if (word == "FILE") fileOpen = true, trackOpen = false;
        if (word == "TRACK") fileOpen = false, trackOpen = true;
        if (word == "INDEX") trackOpen = false;
        out += line;
        out += '\n';
    }
    return out;
}

std::string ParserText(std::string_view text) {
    bool fileOpen = false, trackOpen = false;
    return ParserText(text, std::numeric_limits<size_t>::max(), fileOpen, trackOpen);
}

// The first n lines, completed so that a sheet cut there is whole: a FILE
// without a TRACK gets one, and a TRACK without an INDEX gets one. A prefix
// that libcue still complains about holds the fault.
std::string CompletedPrefix(std::string_view text, size_t n) {
    bool fileOpen = false, trackOpen = false;
    std::string prefix = ParserText(text, n, fileOpen, trackOpen);
    if (fileOpen) prefix += "TRACK 01 AUDIO\n";
    if (fileOpen || trackOpen) prefix += "INDEX 01 00:00:00\n";
    return prefix;
}

// Lines of a text whose line ends are all LF.
size_t LineCount(std::string_view text) {
    const auto ends = static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
    return ends + (!text.empty() && text.back() != '\n' ? 1 : 0);
}

// The line whose addition makes libcue complain: the shortest completed
// prefix that does not parse cleanly.
int FaultyLine(std::string_view text) {
    size_t good = 0, bad = LineCount(text);
    while (bad - good > 1) {
        const size_t mid = good + (bad - good) / 2;
        if (ParsesCleanly(CompletedPrefix(text, mid))) {
            good = mid;
        } else {
            bad = mid;
        }
    }
    return static_cast<int>(bad);
}

// libcue's message without the line count it puts in front (its count is not
// the sheet's line number).
std::string ComplaintText(const std::string& complaint) {
    const size_t colon = complaint.find(": ");
    if (colon != std::string::npos && colon > 0 && OnlyDigits(std::string_view(complaint).substr(0, colon))) {
        return complaint.substr(colon + 2);
    }
    return complaint;
}

struct TrackLine {
    int Line = 0;
    int Number = 0;
    int IndexLine = 0;  // of its INDEX 01; 0 when it has none
};

// Ten digits or more are refused, leading zeros or not.
std::optional<int> Number(std::string_view text, int max) {
    if (text.size() > 9) return std::nullopt;
    const auto v = DigitsValue(text, max);
    if (!v) return std::nullopt;
    return static_cast<int>(*v);
}

void RequireIndex(const std::vector<TrackLine>& tracks) {
    if (!tracks.empty() && tracks.back().IndexLine == 0) {
        throw SarvelloError("The cue sheet is malformed at " + LineText(tracks.back().Line) +
                            ": the track has no INDEX 01.");
    }
}

// Whether every quoted text of the line is closed on it: inside quotes a
// backslash takes the next character with it (\" is a quote in the text).
bool QuotesClosed(std::string_view line) {
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '"') {
            quoted = !quoted;
        } else if (quoted && line[i] == '\\') {
            ++i;
        }
    }
    return !quoted;
}

// The TRACK and INDEX 01 lines in order, with the checks libcue leaves out or
// cannot place on a line: quotes closed on their line, seconds below 60 and
// frames below 75 in every INDEX time.
std::vector<TrackLine> ScanTracks(std::string_view text, int& fileLines) {
    std::vector<TrackLine> tracks;
    fileLines = 0;
    for (int line = 1; !text.empty(); ++line) {
        const std::string_view current = TakeLine(text);
        if (!QuotesClosed(current)) {
            throw SarvelloError("The cue sheet is malformed at " + LineText(line) + ": a quoted text is not closed.");
        }
        const std::string word = FirstWord(current);
        if (word == "FILE") ++fileLines;
        if (word == "TRACK") {
            RequireIndex(tracks);
            const auto words = Words(current);
            tracks.push_back({line, words.size() > 1 ? Number(words[1], 999).value_or(0) : 0, 0});
        }
        if (word != "INDEX") continue;
        const auto words = Words(current);
        if (words.size() != 3) continue;  // libcue tells
        const std::string_view time = words[2];
        const size_t c1 = time.find(':');
        const size_t c2 = c1 == std::string_view::npos ? c1 : time.find(':', c1 + 1);
        const auto mm = c1 == std::string_view::npos ? std::nullopt : Number(time.substr(0, c1), 99999);
        const auto ss = c2 == std::string_view::npos ? std::nullopt : Number(time.substr(c1 + 1, c2 - c1 - 1), 59);
        const auto ff = c2 == std::string_view::npos ? std::nullopt : Number(time.substr(c2 + 1), 74);
        if (!mm || !ss || !ff) {
            throw SarvelloError("The cue sheet is malformed at " + LineText(line) + ": the INDEX time \"" +
                                std::string(time) +
                                "\" is not minutes:seconds:frames with seconds below 60 and frames below 75.");
        }
        if (words[1] == "01" || words[1] == "1") {
            if (!tracks.empty() && tracks.back().IndexLine == 0) tracks.back().IndexLine = line;
        }
    }
    RequireIndex(tracks);
    return tracks;
}

// A value as libcue hands it over, with each \" inside the quotes (how sheets
// write a quote in a text) read as the quote it stands for.
std::string Text(const char* value) {
    if (value == nullptr) return {};
    std::string text;
    for (const char* c = value; *c != '\0'; ++c) {
        if (c[0] == '\\' && c[1] == '"') ++c;
        text.push_back(*c);
    }
    return text;
}

}  // namespace

CueSheet ReadCueSheet(std::string bytes) {
    const SheetText text = DecodeSheetText(std::move(bytes), "The cue sheet");
    int fileLines = 0;
    const std::vector<TrackLine> lines = ScanTracks(text.Utf8, fileLines);
    if (lines.empty()) throw SarvelloError("The cue sheet is empty: it holds no TRACK.");
    if (lines.size() > static_cast<size_t>(MaxCueTracks)) {
        throw SarvelloError("The cue sheet holds " + std::to_string(lines.size()) + " tracks; a cue sheet holds at most " +
                            std::to_string(MaxCueTracks) + " (the track at " +
                            LineText(lines[static_cast<size_t>(MaxCueTracks)].Line) +
                            " is one too many). A label file holds any number.");
    }
    if (fileLines > 1) {
        throw SarvelloError("The cue sheet names " + std::to_string(fileLines) +
                            " audio files (FILE); only a sheet of one file can split it.");
    }

    const Parsed parsed = Parse(ParserText(text.Utf8));
    if (!parsed.Complaint.empty() || !parsed.Cd) {
        throw SarvelloError("The cue sheet is malformed at " + LineText(FaultyLine(text.Utf8)) + ": " +
                            ComplaintText(parsed.Complaint) + ".");
    }
    const Cd* cd = parsed.Cd.get();
    const int count = cd_get_ntrack(cd);
    if (count != static_cast<int>(lines.size())) {
        throw SarvelloError("The cue sheet is malformed: it has " + std::to_string(lines.size()) +
                            " TRACK lines, of which " + std::to_string(count) + " could be read.");
    }

    CueSheet sheet;
    const Cdtext* disc = cd_get_cdtext(cd);
    sheet.Tracks.Album = Text(cdtext_get(PTI_TITLE, disc));
    sheet.Tracks.Genre = Text(cdtext_get(PTI_GENRE, disc));
    sheet.Tracks.Year = Text(rem_get(REM_DATE, cd_get_rem(cd)));
    const std::string discPerformer = Text(cdtext_get(PTI_PERFORMER, disc));
    int64_t previous = -1;
    for (int i = 1; i <= count; ++i) {
        const Track* track = cd_get_track(cd, i);
        const TrackLine& where = lines[static_cast<size_t>(i - 1)];
        const long index1 = track != nullptr ? track_get_index(track, 1) : -1;
        if (index1 < 0) {
            throw SarvelloError("The cue sheet is malformed at " + LineText(where.Line) + ": the track has no INDEX 01.");
        }
        const int64_t ticks = static_cast<int64_t>(index1) * TicksPerCueFrame;
        if (ticks < previous) {
            throw SarvelloError("The cue sheet's times are out of order at " + LineText(where.IndexLine) +
                                ": the track starts at " + CueTimeText(ticks) + ", before the track above it (" +
                                CueTimeText(previous) + ").");
        }
        previous = ticks;
        if (sheet.FileName.empty()) sheet.FileName = Text(track_get_filename(track));
        const Cdtext* own = track_get_cdtext(track);
        TrackListEntry entry;
        entry.StartTicks = ticks;
        entry.Line = where.IndexLine;
        entry.Number = where.Number;
        entry.Title = Text(cdtext_get(PTI_TITLE, own));
        entry.Performer = Text(cdtext_get(PTI_PERFORMER, own));
        if (entry.Performer.empty()) entry.Performer = discPerformer;
        sheet.Tracks.Tracks.push_back(std::move(entry));
    }
    return sheet;
}

}  // namespace sarvello
