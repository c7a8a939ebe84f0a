/*
 * Tests ReadTimestampList, which turns lines that begin with a time into entries of start ticks
 * and title. It also tests LooksLikeTimestampList, which tells such a list apart from a label
 * file. Lines with no leading time are skipped and reported in the notes vector. Text with no
 * timed line, times out of order, or control characters is refused with SarvelloError.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/parts/CutTimes.h"
#include "core/Error.h"
#include "formats/TimestampListReader.h"

namespace sarvello {
namespace {

// Expected starts are written as seconds times S, e.g. "1:02:03" is 3600 + 120 + 3 = 3723 seconds.
constexpr int64_t S = TicksPerSecond;

using Entries = std::vector<std::pair<int64_t, std::string>>;

// Only the start and title of each entry are kept, so whole results compare with EXPECT_EQ.
Entries Read(const std::string& text, std::vector<std::string>& notes) {
    Entries out;
    for (const TrackListEntry& t : ReadTimestampList(text, notes).Tracks) out.emplace_back(t.StartTicks, t.Title);
    return out;
}

TEST(TimestampList, TheFormsShowNotesUse) {
    // Only the first time on a line counts, and the separator after it is dropped. Everything that
    // follows is the title, so "6:00 - 7:00 is a title" keeps the second time, and "8:00 -5 dB"
    // keeps "-5" because no blank follows that dash.
    const struct {
        const char* line;
        int64_t ticks;
        const char* title;
    } cases[] = {
        {"00:00 Intro", 0, "Intro"},
        {"0:05 Five", 5 * S, "Five"},
        {"1:02:03 - Part two", 3723 * S, "Part two"},
        {"01:02:03 \xE2\x80\x93 En dash", 3723 * S, "En dash"},
        {"12:34 \xE2\x80\x94 Em dash", 754 * S, "Em dash"},
        {"12:34: Colon", 754 * S, "Colon"},
        {"12:34 | Bar", 754 * S, "Bar"},
        {"[12:34] Bracketed", 754 * S, "Bracketed"},
        {"(1:00:00) Round", 3600 * S, "Round"},
        {"  - 3:00   Bullet and blanks  ", 180 * S, "Bullet and blanks"},
        {"\xE2\x80\xA2 3:00 Dot bullet", 180 * S, "Dot bullet"},
        {"75:00 Long minutes", 4500 * S, "Long minutes"},
        {"2:03.5 Decimals", 123 * S + S / 2, "Decimals"},
        {"4:00", 240 * S, ""},
        {"5:00\t-\tTabs", 300 * S, "Tabs"},
        {"6:00 - 7:00 is a title", 360 * S, "7:00 is a title"},
        {"8:00 -5 dB", 480 * S, "-5 dB"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> notes;
        const Entries got = Read(c.line, notes);
        ASSERT_EQ(got.size(), 1u) << c.line;
        EXPECT_EQ(got[0].first, c.ticks) << c.line;
        EXPECT_EQ(got[0].second, c.title) << c.line;
        // Every case is a well-formed line, so none may leave a note.
        EXPECT_TRUE(notes.empty()) << c.line;
    }
}

TEST(TimestampList, LinesOfOtherTextAreSkippedAndCounted) {
    std::vector<std::string> notes;
    const Entries got = Read("Chapters:\r\n\r\n00:00 Intro\r\nhttps://example.org/12:34\r\n10:30am is no time\r\n"
                             "1:2:03 neither\r\n61:5 nor this\r\n[1:00 unclosed\r\n02:00 News\r\n",
                             notes);
    EXPECT_EQ(got, (Entries{{0, "Intro"}, {120 * S, "News"}}));
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0], "6 lines of the timestamp list begin with no time and were skipped (the first is line 1).");
    notes.clear();
    Read("Intro\n0:00 Start\n", notes);
    // A single skipped line gets its own singular wording instead of a count.
    EXPECT_EQ(notes, (std::vector<std::string>{"Line 1 of the timestamp list begins with no time and was skipped."}));
}

TEST(TimestampList, RefusedLists) {
    const struct {
        std::string text;
        const char* message;
    } cases[] = {
        {"", "The timestamp list holds no line that begins with a time"},
        {"Just some notes\nand a link\n", "The timestamp list holds no line that begins with a time"},
        {"00:00 A\n\n02:00 B\n01:00 C\n", "The timestamp list is out of order at line 4: 01:00 comes before the time "
                                          "above it (02:00)."},
        {std::string("00:00 A\n\x01", 9), "The timestamp list is not text: line 2"},
        {std::string(100000, ':') + " x\n", "The timestamp list holds no line"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> notes;
        try {
            Read(c.text, notes);
            ADD_FAILURE() << "read: " << c.text.substr(0, 40);
        } catch (const SarvelloError& e) {
            // rfind from position 0 only matches at the start, so each expected message is a
            // prefix of the real one.
            EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
        }
    }
}

TEST(TimestampList, ToldApartFromLabelFiles) {
    const struct {
        const char* text;
        bool timestamps;
    } cases[] = {
        {"00:00 Intro\n01:00 Two\n", true},
        {"Chapters:\n00:00 Intro\n", true},
        {"\n\n[0:00] Intro\n", true},
        {"0.000000\t1.000000\tIntro\n", false},
        {"12\t12\t\n1:00 Not a label file's first line\n", false},
        {"2.0\t2.0\ta\n1.0\t1.0\tb\n", false},
        {"", false},
        {"some text\nmore text\n", false},
        {"1:00\tlooks like a label\n", true},
    };
    // Lines opening with tab-separated numbers mark a label file even when a later line begins
    // with a time, while "1:00\t..." counts as a timestamp list because it starts with a colon
    // time.
    for (const auto& c : cases) EXPECT_EQ(LooksLikeTimestampList(c.text), c.timestamps) << c.text;
}

}  // namespace
}  // namespace sarvello
