/*
 * Tests DecodeSheetText, which turns a sheet's raw bytes into UTF-8 text with every line end made
 * a single LF, and checks that the cue sheet and label file readers give the same tracks and line
 * numbers whatever the line end or encoding. The first test keeps its expectations in one table.
 * An accepted input is compared by its decoded text. A refused input is compared as "refused: "
 * plus the SarvelloError message, which lets one comparison cover both outcomes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Error.h"
#include "formats/CueSheetReader.h"
#include "formats/LabelFileReader.h"
#include "formats/SheetText.h"

namespace sarvello {
namespace {

// UTF-16 of an ASCII text, each unit in the given order, with the byte order mark in front.
std::string Utf16(const std::string& ascii, bool bigEndian) {
    // The byte order mark goes first, in the chosen order; each ASCII character then becomes a
    // two-byte unit whose other byte is zero, so "ab" little-endian gives FF FE, 'a', 0, 'b', 0.
    std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    // A brace-built std::string keeps the zero byte, where a "\0" literal turned into a string
    // would be empty.
    for (char c : ascii) out += bigEndian ? std::string{'\0', c} : std::string{c, '\0'};
    return out;
}

// The name "The sheet" is what every refusal message below begins with after the prefix.
std::string Decoded(const std::string& bytes) {
    try {
        return DecodeSheetText(bytes, "The sheet").Utf8;
    } catch (const SarvelloError& e) {
        return std::string("refused: ") + e.what();
    }
}

TEST(SheetText, EncodingsAndLineEnds) {
    // The "mixed" case shows the rule: each CR LF pair counts as one end and a CR not followed by
    // LF counts on its own, so "a\r\r\nb\n\rc" yields a, an empty line, b, an empty line, c.
    const struct {
        const char* what;
        std::string bytes;
        std::string text;  // the UTF-8 text, or "refused: " and the message
    } cases[] = {
        {"LF", "a\nb\n", "a\nb\n"},
        {"CR LF", "a\r\nb\r\n", "a\nb\n"},
        {"CR alone", "a\rb\r", "a\nb\n"},
        {"mixed", "a\r\r\nb\n\rc", "a\n\nb\n\nc"},
        {"blank CR lines", "\r\r\r", "\n\n\n"},
        {"UTF-8 byte order mark", "\xEF\xBB\xBF" "Caf\xC3\xA9\r", "Caf\xC3\xA9\n"},
        {"Latin-1", "Caf\xE9\r\n", "Caf\xC3\xA9\n"},
        {"UTF-16 LE", Utf16("a\r\nb\rc", false), "a\nb\nc"},
        {"UTF-16 BE", Utf16("a\r\nb\rc", true), "a\nb\nc"},
        {"UTF-16 LE beyond ASCII", std::string("\xFF\xFE" "C\0\xE9\0\x6B\x26\x3D\xD8\xB5\xDE", 12),
         "C\xC3\xA9\xE2\x99\xAB\xF0\x9F\x9A\xB5"},
        {"UTF-16 BE beyond ASCII", std::string("\xFE\xFF\0C\0\xE9\x26\x6B\xD8\x3D\xDE\xB5", 12),
         "C\xC3\xA9\xE2\x99\xAB\xF0\x9F\x9A\xB5"},
        {"UTF-16 byte order mark alone", "\xFF\xFE", ""},
        {"UTF-16 lone high surrogate", Utf16("a\nb", false) + std::string("\x3D\xD8" "c\0", 4),
         "refused: The sheet is not valid UTF-16 little-endian text (it begins with that byte order mark): line 2 "
         "holds a high surrogate without a low one after it."},
        {"UTF-16 high surrogate at the end", Utf16("a\r\n", true) + "\xD8\x3D",
         "refused: The sheet is not valid UTF-16 big-endian text (it begins with that byte order mark): line 2 "
         "holds a high surrogate without a low one after it."},
        {"UTF-16 lone low surrogate", Utf16("a\rb\r", false) + "\xB5\xDE",
         "refused: The sheet is not valid UTF-16 little-endian text (it begins with that byte order mark): line 3 "
         "holds a low surrogate without a high one before it."},
        {"UTF-16 odd length", Utf16("ab", false) + "c",
         "refused: The sheet is not valid UTF-16 little-endian text (it begins with that byte order mark): line 1 "
         "ends in half a character (an odd number of bytes)."},
        {"UTF-16 holding a NUL", Utf16("a\rb", true) + std::string("\0\0", 2),
         "refused: The sheet is not text: line 2 holds the control character 0."},
        {"UTF-16 without a byte order mark", std::string("a\0\n\0", 4),
         "refused: The sheet is not text: line 1 holds the control character 0."},
        {"control character after CR lines", "a\rb\r\x01", "refused: The sheet is not text: line 3 holds the control character 1."},
    };
    // Streaming c.what names the failing case in the output.
    for (const auto& c : cases) EXPECT_EQ(Decoded(c.bytes), c.text) << c.what;
}

TEST(SheetText, EveryLineEndReadsTheSameSheet) {
    const std::string cue = "TITLE \"Set\"\nFILE \"a.mp3\" MP3\n  TRACK 01 AUDIO\n    TITLE \"One\"\n"
                            "    INDEX 01 00:00:00\n\n  TRACK 02 AUDIO\n    TITLE \"Two\"\n    INDEX 01 00:10:00\n";
    const std::string labels = "0.0\t1.0\tOne\n\n10.0\t11.0\tTwo\n";
    // The source texts hold no CR, so replacing each LF leaves only the chosen end.
    auto with = [](std::string text, const std::string& end) {
        std::string out;
        for (char c : text) out += c == '\n' ? end : std::string(1, c);
        return out;
    };
    auto utf16 = [](const std::string& text, bool bigEndian) { return Utf16(text, bigEndian); };
    for (const char* end : {"\n", "\r\n", "\r"}) {
        // Encoding 0 keeps the UTF-8 bytes, 1 is UTF-16 little-endian and 2 big-endian, because
        // utf16 receives encoding == 2 as bigEndian.
        for (int encoding = 0; encoding < 3; ++encoding) {
            const std::string c = with(cue, end), l = with(labels, end);
            const std::string cueBytes = encoding == 0 ? c : utf16(c, encoding == 2);
            const std::string labelBytes = encoding == 0 ? l : utf16(l, encoding == 2);
            const CueSheet sheet = ReadCueSheet(cueBytes);
            ASSERT_EQ(sheet.Tracks.Tracks.size(), 2u) << encoding;
            EXPECT_EQ(sheet.Tracks.Tracks[1].Title, "Two");
            EXPECT_EQ(sheet.Tracks.Tracks[1].Line, 9);
            EXPECT_EQ(sheet.Tracks.Album, "Set");
            const TrackList list = ReadLabelFile(labelBytes);
            ASSERT_EQ(list.Tracks.size(), 2u) << encoding;
            EXPECT_EQ(list.Tracks[1].Title, "Two");
            EXPECT_EQ(list.Tracks[1].Line, 3);
        }
    }
    // Messages name the line as counted with CR line ends too.
    try {
        ReadLabelFile("0.0\t1.0\ta\r\r2.0\t1.0\tb\r");
        ADD_FAILURE();
    } catch (const SarvelloError& e) {
        EXPECT_NE(std::string(e.what()).find("line 3: the label ends before it starts"), std::string::npos) << e.what();
    }
    try {
        // "BROKEN x" is the fifth CR-ended line.
        ReadCueSheet("FILE \"a.mp3\" MP3\r  TRACK 01 AUDIO\r    INDEX 01 00:00:00\r  TRACK 02 AUDIO\r  BROKEN x\r"
                     "    INDEX 01 00:01:00\r");
        ADD_FAILURE();
    } catch (const SarvelloError& e) {
        EXPECT_NE(std::string(e.what()).find("malformed at line 5"), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace sarvello
