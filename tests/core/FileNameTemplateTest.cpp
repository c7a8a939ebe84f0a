#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/Error.h"
#include "core/parts/FileNameTemplate.h"

namespace sarvello {
namespace {

std::string Expand(const std::string& tmpl, const PartNameFields& f) { return FileNameTemplate(tmpl).Expand(f); }

TEST(FileNameTemplate, Fields) {
    const PartNameFields f{"Live Set", "Intro", "Ann", "Tour", 7};
    EXPECT_EQ(Expand("{n:02} - {title}", f), "07 - Intro.mp3");
    EXPECT_EQ(Expand("{base}-{n}", f), "Live Set-7.mp3");
    EXPECT_EQ(Expand("{n:3} {artist} - {album}.mp3", f), "007 Ann - Tour.mp3");
    EXPECT_EQ(Expand("{n:02}", PartNameFields{"", "", "", "", 123}), "123.mp3");
    EXPECT_EQ(Expand("plain", f), "plain.mp3");
    for (const char* bad : {"{nope}", "{n:}", "{n:123}", "{title", "title}", "{n:x}", "{}"}) {
        EXPECT_THROW(FileNameTemplate{bad}, SarvelloError) << bad;
    }
}

TEST(FileNameTemplate, HostileFieldsStayInTheFolder) {
    struct Case {
        const char* title;
        const char* name;
    };
    const Case cases[] = {
        {"../../x", "______x.mp3"},
        {"a/b", "a_b.mp3"},
        {"a\\b", "a_b.mp3"},
        {"..", "__.mp3"},
        {".hidden", "_hidden.mp3"},
        {"", "_.mp3"},
        {"tab\there\nnew\x7f" "del", "tab_here_new_del.mp3"},
        {"c1 \xC2\x85 end", "c1 _ end.mp3"},
        {"bad \xFF utf8", "bad _ utf8.mp3"},
        {"caf\xC3\xA9 ok", "caf\xC3\xA9 ok.mp3"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Expand("{title}", PartNameFields{"", c.title, "", "", 1}), c.name) << c.title;
    }
}

TEST(FileNameTemplate, NamesArePortableToFatExfatAndNtfs) {
    struct Case {
        const char* title;
        const char* name;
    };
    const Case cases[] = {
        {"What?", "What_.mp3"},
        {"a<b>c:d\"e|f*g", "a_b_c_d_e_f_g.mp3"},
        {"Live...", "Live.mp3"},
        {"Encore . .", "Encore.mp3"},
        {"...", "___.mp3"},
        {" ", "_.mp3"},
        {"CON", "CON_.mp3"},
        {"con", "con_.mp3"},
        {"Aux.live", "Aux_.live.mp3"},
        {"nul ", "nul_.mp3"},
        {"COM1", "COM1_.mp3"},
        {"lpt9", "lpt9_.mp3"},
        {"COM0", "COM0.mp3"},
        {"Com\xC2\xB9", "Com\xC2\xB9_.mp3"},
        {"lpt\xC2\xB3.x", "lpt\xC2\xB3_.x.mp3"},
        {"COM\xC2\xB4", "COM\xC2\xB4.mp3"},
        {"CONSOLE", "CONSOLE.mp3"},
        {"Icon", "Icon.mp3"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Expand("{title}", PartNameFields{"", c.title, "", "", 1}), c.name) << c.title;
    }
    // A literal ".mp3" end of the template is not a trailing dot to drop.
    EXPECT_EQ(Expand("{title}.mp3", PartNameFields{"", "prn", "", "", 1}), "prn_.mp3");
    // A cut that ends on a space leaves no trailing space.
    const std::string spaced = std::string(250, 'a') + "  b";
    EXPECT_EQ(Expand("{title}", PartNameFields{"", spaced, "", "", 1}), std::string(250, 'a') + ".mp3");
    // The default names of the numbered scheme do not pass through here.
}

TEST(FileNameTemplate, LongNamesAreCutOnACharacterBoundary) {
    // 200 two-byte characters: 400 bytes; 251 bytes are left before ".mp3",
    // which would split a character, so 250 are kept.
    std::string title;
    for (int i = 0; i < 200; ++i) title += "\xC3\xA9";
    const std::string name = Expand("{title}", PartNameFields{"", title, "", "", 1});
    EXPECT_EQ(name.size(), 254u);
    EXPECT_EQ(name.substr(250), ".mp3");
    EXPECT_EQ(name.substr(0, 250), title.substr(0, 250));

    std::set<std::string> used;
    const std::string a(300, 'a');
    const std::string first = DistinctFileName(Expand("{title}", PartNameFields{"", a, "", "", 1}), used);
    const std::string second = DistinctFileName(Expand("{title}", PartNameFields{"", a, "", "", 2}), used);
    EXPECT_EQ(first.size(), 255u);
    EXPECT_EQ(second.size(), 255u);
    EXPECT_EQ(second.substr(second.size() - 8), " (2).mp3");
}

TEST(FileNameTemplate, DuplicatesGetDistinctNames) {
    std::set<std::string> used;
    EXPECT_EQ(DistinctFileName("Intro.mp3", used), "Intro.mp3");
    EXPECT_EQ(DistinctFileName("Intro.mp3", used), "Intro (2).mp3");
    EXPECT_EQ(DistinctFileName("Intro.mp3", used), "Intro (3).mp3");
    EXPECT_EQ(DistinctFileName("Intro (2).mp3", used), "Intro (2) (2).mp3");
}

TEST(FileNameTemplate, DuplicatesAreFoundWhateverTheirCase) {
    std::set<std::string> used;
    EXPECT_EQ(DistinctFileName("Intro.mp3", used), "Intro.mp3");
    EXPECT_EQ(DistinctFileName("INTRO.mp3", used), "INTRO (2).mp3");
    EXPECT_EQ(DistinctFileName("intro.mp3", used), "intro (3).mp3");
    // Letters beyond ASCII that case-insensitive disks fold too.
    EXPECT_EQ(DistinctFileName("\xC3\x84rger.mp3", used), "\xC3\x84rger.mp3");
    EXPECT_EQ(DistinctFileName("\xC3\xA4rger.mp3", used), "\xC3\xA4rger (2).mp3");
    // Bytes that are no UTF-8 are kept, not folded into something else.
    EXPECT_EQ(FoldedFileName("A\xFF\xE2\x82\xAC"), FoldedFileName("a\xFF\xE2\x82\xAC"));
    EXPECT_NE(FoldedFileName("A\xFF"), FoldedFileName("A\xFE"));
}

TEST(FileNameTemplate, CaseTwinsOfEveryScriptAreOneName) {
    // Pairs that exFAT's and NTFS's upcase tables take as one name, and
    // pairs that stay two.
    struct Pair {
        const char* a;
        const char* b;
        bool same;
    };
    const Pair pairs[] = {
        {"\xCE\xA3\xD0\x96\xC5\xB8 Ab", "\xCF\x83\xD0\xB6\xC3\xBF ab", true},  // Greek, Cyrillic, Latin
        {"\xD5\xA1", "\xD4\xB1", true},                    // Armenian ayb
        {"\xE2\x93\x90", "\xE2\x92\xB6", true},          // circled a
        {"\xE2\x85\xB0", "\xE2\x85\xA0", true},          // small and capital roman numeral one
        {"\xC7\x86", "\xC7\x85", true},                    // dz and its title case
        {"\xC7\x84", "\xC7\x85", true},
        {"\xEF\xBD\x81lpha", "\xEF\xBC\xA1lpha", true},  // fullwidth a
        {"\xF0\x90\x90\xA8", "\xF0\x90\x90\x80", true},  // Deseret, beyond the first plane
        {"\xE2\x84\xAA", "k", true},                        // KELVIN SIGN
        {"\xC3\x9F", "ss", false},                           // sharp s has no simple partner
        {"a", "\xC3\xA0", false},                            // accents stay
        {"\xEF\xBD\x81", "a", false},                       // fullwidth is not ASCII
    };
    for (const Pair& p : pairs) {
        EXPECT_EQ(FoldedFileName(p.a) == FoldedFileName(p.b), p.same) << p.a << " / " << p.b;
    }
    // The twins of one sheet get names of their own.
    std::set<std::string> used;
    std::vector<std::string> names;
    for (const char* title : {"\xD5\xA1", "\xD4\xB1", "\xE2\x93\x90", "\xE2\x92\xB6", "\xE2\x85\xB0",
                              "\xE2\x85\xA0", "\xC7\x86", "\xC7\x85"}) {
        names.push_back(FoldedFileName(DistinctFileName(Expand("{title}", PartNameFields{"", title, "", "", 1}), used)));
    }
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), 8u);
}

}  // namespace
}  // namespace sarvello
