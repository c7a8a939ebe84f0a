/*
 * Turns the text of a label file into a track list. The bytes are decoded and split into lines as
 * for cue sheets. Each line that is not blank and does not begin with a backslash is cut at its
 * first two tabs into start, end and an optional label, and both times are checked. Each accepted
 * line adds one TrackListEntry holding its start in ticks, its 1-based line number and its trimmed
 * label. The end is checked against the start but not stored.
 */
#include "formats/LabelFileReader.h"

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

std::string_view Trim(std::string_view s) {
    const size_t begin = s.find_first_not_of(" \t");
    if (begin == std::string_view::npos) return {};
    const size_t end = s.find_last_not_of(" \t");
    return s.substr(begin, end - begin + 1);
}

[[noreturn]] void Refuse(int line, const std::string& why) {
    throw SarvelloError("The label file is malformed at line " + std::to_string(line) + ": " + why);
}

// Turns one time field into ticks, refusing it with its line number. A leading minus is refused on
// its own, so the message calls the time negative rather than badly formed.
int64_t TimeField(std::string_view text, int line, const char* which) {
    text = Trim(text);
    if (!text.empty() && text[0] == '-') {
        Refuse(line, std::string("the ") + which + " time \"" + std::string(text) + "\" is negative.");
    }
    const auto ticks = ParseDecimalSeconds(text);
    if (!ticks) {
        Refuse(line, std::string("the ") + which + " \"" + std::string(text) +
                         "\" is not a time in seconds with a decimal point (for example 12.5).");
    }
    return *ticks;
}

}  // namespace

TrackList ReadLabelFile(std::string bytes) {
    const SheetText text = DecodeSheetText(std::move(bytes), "The label file");
    TrackList list;
    int64_t previous = 0;
    // Used only in the out-of-order message, as the start of the line above. The first label is
    // compared with 0, and negative starts are refused before that comparison.
    std::string previousText = "0";
    std::string_view rest = text.Utf8;
    for (int line = 1; !rest.empty(); ++line) {
        const std::string_view l = TakeLine(rest);
        // Only a backslash in the first column skips the line. A line that begins with spaces and
        // then a backslash is parsed, and refused if it has no tab.
        if (Trim(l).empty() || l[0] == '\\') continue;
        const size_t tab1 = l.find('\t');
        if (tab1 == std::string_view::npos) Refuse(line, "expected start<TAB>end<TAB>label.");
        // With no second tab, the end runs to the line's end and the title stays empty. For
        // example, "1.5\t2.0" gives start 1.5, end 2.0 and no title.
        const size_t tab2 = l.find('\t', tab1 + 1);
        const int64_t start = TimeField(l.substr(0, tab1), line, "start");
        const int64_t end = TimeField(l.substr(tab1 + 1, tab2 == std::string_view::npos ? std::string_view::npos
                                                                                         : tab2 - tab1 - 1),
                                      line, "end");
        if (end < start) Refuse(line, "the label ends before it starts.");
        // Equal starts pass, so two point labels may share a time. Only a start earlier than the
        // one above is refused.
        if (start < previous) {
            Refuse(line, "the labels are out of order: this one starts at " + std::string(Trim(l.substr(0, tab1))) +
                             ", before the one above it (" + previousText + ").");
        }
        previous = start;
        previousText = std::string(Trim(l.substr(0, tab1)));
        TrackListEntry entry;
        entry.StartTicks = start;
        entry.Line = line;
        // The title is everything after the second tab, trimmed. Further tabs inside it are kept.
        if (tab2 != std::string_view::npos) entry.Title = std::string(Trim(l.substr(tab2 + 1)));
        list.Tracks.push_back(std::move(entry));
    }
    // A file that holds only blank lines or backslash lines ends here.
    if (list.Tracks.empty()) throw SarvelloError("The label file is empty: it holds no label.");
    return list;
}

}  // namespace sarvello
