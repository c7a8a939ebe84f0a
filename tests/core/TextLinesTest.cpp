#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "core/text/TextLines.h"

namespace sarvello {
namespace {

std::vector<std::string> Lines(std::string_view text) {
    std::vector<std::string> lines;
    ForEachLine(text, [&](std::string_view line) { lines.emplace_back(line); });
    return lines;
}

TEST(TextLines, SplitsAtLineFeedsAndDropsOneCarriageReturnBeforeThem) {
    struct Case {
        std::string_view text;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"", {}},
        {"one", {"one"}},  // a last line without a line feed
        {"one\n", {"one"}},  // no empty line after the last line feed
        {"one\ntwo", {"one", "two"}},
        {"one\r\ntwo\r\n", {"one", "two"}},
        {"one\r", {"one"}},  // at the end of the text as before a line feed
        {"\n", {""}},
        {"\n\n", {"", ""}},
        {"one\n\ntwo", {"one", "", "two"}},
        {"\r\n", {""}},
        {"one\r\r\n", {"one\r"}},  // only one carriage return goes
        {"a\rb\nc", {"a\rb", "c"}},  // a lone carriage return is no line end
        {"\r", {""}},
        {"  padded \t\n", {"  padded \t"}},  // nothing else is trimmed
        {std::string_view("a\0b\nc", 5), {std::string("a\0b", 3), "c"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Lines(c.text), c.lines) << '"' << c.text << '"';
    }
}

TEST(TextLines, TakeLineLeavesWhatFollowsTheLineEnd) {
    std::string_view text = "first\r\nsecond\nlast";
    EXPECT_EQ(TakeLine(text), "first");
    EXPECT_EQ(text, "second\nlast");
    EXPECT_EQ(TakeLine(text), "second");
    EXPECT_EQ(TakeLine(text), "last");
    EXPECT_TRUE(text.empty());
    std::string_view blank = "\nx";
    EXPECT_EQ(TakeLine(blank), "");
    EXPECT_EQ(blank, "x");
}

TEST(TextLines, AWalkStopsWhenTheCallbackSaysFalse) {
    std::vector<std::string> seen;
    ForEachLine("a\nstop\nc\n", [&](std::string_view line) {
        seen.emplace_back(line);
        return line != "stop";
    });
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "stop"}));
}

}  // namespace
}  // namespace sarvello
