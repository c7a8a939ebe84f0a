/*
 * Turns pasted time-and-title lists into a TrackList. ReadTimestampList decodes the bytes by the
 * cue sheet text rules and walks the lines one at a time. ParseEntry peels an optional bullet, an
 * optional bracket, the time (TakeTime) and a separator mark off each line, then trims what is
 * left into the title. Lines of other text are only counted for one note, but a time earlier than
 * the one before it ends the read with an error. LooksLikeTimestampList decodes a copy and runs
 * the same ParseEntry, after ruling out a label file by its first line with text.
 */
#include "formats/TimestampListReader.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "core/parts/CutTimes.h"
#include "core/Error.h"
#include "core/text/TextLines.h"
#include "formats/SheetText.h"

namespace sarvello {

namespace {

constexpr std::string_view Blanks = " \t";

std::string_view TrimFront(std::string_view s) {
    const size_t begin = s.find_first_not_of(Blanks);
    return begin == std::string_view::npos ? std::string_view{} : s.substr(begin);
}

std::string_view Trim(std::string_view s) {
    s = TrimFront(s);
    const size_t end = s.find_last_not_of(Blanks);
    return end == std::string_view::npos ? std::string_view{} : s.substr(0, end + 1);
}

// Removes prefix from s only on a match; on a mismatch s is left as it was, so callers can try the
// next candidate on the same text.
bool TakePrefix(std::string_view& s, std::string_view prefix) {
    if (s.substr(0, prefix.size()) != prefix) return false;
    s.remove_prefix(prefix.size());
    return true;
}

bool IsTimeChar(char c) { return (c >= '0' && c <= '9') || c == ':' || c == '.'; }

struct Entry {
    int64_t Ticks = 0;
    std::string_view Time;  // as written, for messages
    std::string_view Title;
};

// The time at the start of `s`, and s left after it; a time followed by ':'
// or '.' ("12:34: Title") leaves that mark to the separator.
std::optional<int64_t> TakeTime(std::string_view& s, std::string_view& written) {
    // Only trailing ':' and '.' are shed while searching; once the run ends in a digit that does
    // not parse, no shorter time is tried and the line holds no time.
    size_t n = 0;
    while (n < s.size() && IsTimeChar(s[n])) ++n;
    // No time is this long ("2777:46:39.999" is the longest); a run of colons
    // is not tried one length at a time.
    if (n > 24) return std::nullopt;
    for (; n > 0; --n) {
        if (const auto t = ParseClockTime(s.substr(0, n))) {
            written = s.substr(0, n);
            s.remove_prefix(n);
            return t;
        }
        if (s[n - 1] != ':' && s[n - 1] != '.') break;
    }
    return std::nullopt;
}

// The line as an entry, or nothing for a line of other text.
std::optional<Entry> ParseEntry(std::string_view line) {
    // A bullet counts only with a blank after it, so "-5:00" is not a bullet and a time; the '-'
    // then fails as a time too and the line is skipped.
    std::string_view s = TrimFront(line);
    for (std::string_view bullet : {"-", "*", "\u2022"}) {
        std::string_view rest = s;
        if (TakePrefix(rest, bullet) && !rest.empty() && (rest[0] == ' ' || rest[0] == '\t')) {
            s = TrimFront(rest);
            break;
        }
    }
    char close = 0;
    // An opening bracket must be closed right after the time, and a bracketed time needs no blank
    // or mark after it: "[1:00]Intro" gives the title "Intro".
    if (TakePrefix(s, "[")) {
        close = ']';
    } else if (TakePrefix(s, "(")) {
        close = ')';
    }
    Entry entry;
    const auto ticks = TakeTime(s, entry.Time);
    if (!ticks) return std::nullopt;
    if (close != 0 && !TakePrefix(s, std::string_view(&close, 1))) return std::nullopt;
    entry.Ticks = *ticks;
    // The time ends at the line's end, a blank, or a separator mark.
    const std::string_view afterTime = s;
    s = TrimFront(s);
    bool marked = false;
    // A mark counts only when a blank or the line's end follows it, so "12:34 -5" keeps "-5" as
    // the title, and "12:34 -" gives an empty title.
    for (std::string_view mark : {"-", "\u2013", "\u2014", ":", "|"}) {
        std::string_view rest = s;
        if (TakePrefix(rest, mark) && (rest.empty() || rest[0] == ' ' || rest[0] == '\t')) {
            s = rest;
            marked = true;
            break;
        }
    }
    if (!marked && close == 0 && !afterTime.empty() && afterTime[0] != ' ' && afterTime[0] != '\t') {
        return std::nullopt;  // "10:30am", a time that runs into other text
    }
    entry.Title = Trim(s);
    return entry;
}

// A line as label files hold them: decimal seconds, then a tab.
bool IsLabelLine(std::string_view line) {
    const size_t tab = line.find('\t');
    return tab != std::string_view::npos && ParseDecimalSeconds(Trim(line.substr(0, tab))).has_value();
}

}  // namespace

TrackList ReadTimestampList(std::string bytes, std::vector<std::string>& notes) {
    const SheetText text = DecodeSheetText(std::move(bytes), "The timestamp list");
    TrackList list;
    int skipped = 0, firstSkipped = 0;
    int64_t previous = 0;
    std::string_view previousTime = "0:00";
    std::string_view rest = text.Utf8;
    // line counts every line, blank ones included, so the numbers in messages and in
    // TrackListEntry::Line are those an editor shows.
    for (int line = 1; !rest.empty(); ++line) {
        const std::string_view l = TakeLine(rest);
        if (Trim(l).empty()) continue;
        const auto entry = ParseEntry(l);
        if (!entry) {
            // Only the first skipped line's number is kept; later ones are just counted for the
            // single note.
            if (skipped++ == 0) firstSkipped = line;
            continue;
        }
        // Equal times pass; only a time strictly earlier than the last entry's stops the read. The
        // first entry is compared against 0.
        if (entry->Ticks < previous) {
            throw SarvelloError("The timestamp list is out of order at line " + std::to_string(line) + ": " +
                                std::string(entry->Time) + " comes before the time above it (" +
                                std::string(previousTime) + ").");
        }
        previous = entry->Ticks;
        previousTime = entry->Time;
        TrackListEntry track;
        track.StartTicks = entry->Ticks;
        track.Line = line;
        track.Title = std::string(entry->Title);
        list.Tracks.push_back(std::move(track));
    }
    if (list.Tracks.empty()) {
        throw SarvelloError("The timestamp list holds no line that begins with a time (for example \"00:00 Intro\" "
                            "or \"1:02:03 - Part two\").");
    }
    if (skipped == 1) {
        notes.push_back("Line " + std::to_string(firstSkipped) + " of the timestamp list begins with no time and was "
                        "skipped.");
    } else if (skipped > 1) {
        notes.push_back(std::to_string(skipped) + " lines of the timestamp list begin with no time and were skipped "
                        "(the first is line " + std::to_string(firstSkipped) + ").");
    }
    return list;
}

bool LooksLikeTimestampList(std::string_view bytes) {
    SheetText text;
    try {
        text = DecodeSheetText(std::string(bytes), "The file");
    } catch (const SarvelloError&) {
        return false;  // the label file reader gives the message
    }
    bool first = true;
    bool entry = false;
    ForEachLine(text.Utf8, [&](std::string_view line) {
        // Blank lines and lines beginning with a backslash are passed over without using up the
        // first-line test. Returning false ends the walk, either at a label first line or at the
        // first entry.
        if (Trim(line).empty() || line[0] == '\\') return true;
        if (first && IsLabelLine(line)) return false;
        first = false;
        entry = ParseEntry(line).has_value();
        return !entry;
    });
    return entry;
}

}  // namespace sarvello
