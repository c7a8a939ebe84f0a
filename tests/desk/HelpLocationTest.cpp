/*
 * Checks where the program looks for its manual and in what order. The order is a compiled help
 * file named after the executable, then the installed manual under the prefix above the
 * executable's directory, then a source-tree manual when one is given. HelpToOpen walks those
 * places with a presence test and returns the first that exists, or an empty string. The build
 * supplies the source tree's manual path, and HelpNotFoundText lists every place tried.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "desk/HelpLocation.h"

namespace sarvello {
namespace {

TEST(HelpToOpen, HelpFileBesideTheProgramFirstThenTheInstalledManualThenTheSourceTrees) {
    const std::string manual = "/usr/share/doc/sarvello/manual/index.html";
    const std::string source = "/home/me/sarvello/docs/manual/index.html";
    EXPECT_EQ(HelpFilePathFor("/usr/bin/Quenlor"), "/usr/bin/Quenlor.chm");
    EXPECT_EQ(InstalledManualPathFor("/usr/bin/Quenlor"), manual);
    // The installed manual hangs off the directory above bin, not off the program's name:
    // /opt/s/bin/Renamed gives /opt/s/share/doc/sarvello/manual/index.html.
    EXPECT_EQ(InstalledManualPathFor("/opt/s/bin/Renamed"), "/opt/s/share/doc/sarvello/manual/index.html");

    const std::vector<std::string> places = HelpPlaces("/usr/bin/Quenlor", source);
    EXPECT_EQ(places, (std::vector<std::string>{"/usr/bin/Quenlor.chm", manual, source}));
    // Without a source tree only the first two are looked at.
    EXPECT_EQ(HelpPlaces("/usr/bin/Quenlor", ""), (std::vector<std::string>{"/usr/bin/Quenlor.chm", manual}));

    struct Case {
        std::set<std::string> present;
        std::string opened;
    };
    const Case cases[] = {
        {{"/usr/bin/Quenlor.chm", manual, source}, "/usr/bin/Quenlor.chm"},
        {{manual, source}, manual},
        {{source}, source},
        {{"/usr/bin/Other.chm"}, ""},
        {{}, ""},
    };
    for (const Case& c : cases) {
        // The lambda answers from the case's set, so no file system is touched; an unrelated help
        // file or an empty set gives an empty string.
        EXPECT_EQ(HelpToOpen(places, [&](const std::string& p) { return c.present.count(p) > 0; }), c.opened);
    }
}

TEST(HelpToOpen, TheBuildNamesTheSourceTreesManualAndTheMessageEveryPlace) {
    // The build fixes the source tree's manual, which exists in this checkout.
    const std::filesystem::path source = SourceTreeManualPath();
    EXPECT_TRUE(source.is_absolute()) << source;
    EXPECT_TRUE(std::filesystem::is_regular_file(source)) << source;
    EXPECT_EQ(source.filename(), "index.html");

    const std::string text = HelpNotFoundText({"/a/Quenlor.chm", "/b/manual/index.html"});
    EXPECT_EQ(text, "The manual was not found. It was looked for in:\n/a/Quenlor.chm\n/b/manual/index.html");
}

}  // namespace
}  // namespace sarvello
