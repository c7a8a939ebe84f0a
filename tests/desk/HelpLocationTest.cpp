#include <gtest/gtest.h>

#include <set>
#include <string>

#include "desk/HelpLocation.h"

namespace sarvello {
namespace {

TEST(HelpToOpen, HelpFileBesideTheProgramFirstThenTheInstalledManual) {
    const std::string manual = "/usr/share/doc/sarvello/manual/index.html";
    EXPECT_EQ(HelpFilePathFor("/usr/bin/Quenlor"), "/usr/bin/Quenlor.chm");
    EXPECT_EQ(InstalledManualPathFor("/usr/bin/Quenlor"), manual);
    EXPECT_EQ(InstalledManualPathFor("/opt/s/bin/Renamed"), "/opt/s/share/doc/sarvello/manual/index.html");

    struct Case {
        std::set<std::string> present;
        std::string opened;
    };
    const Case cases[] = {
        {{"/usr/bin/Quenlor.chm", manual}, "/usr/bin/Quenlor.chm"},
        {{manual}, manual},
        {{"/usr/bin/Other.chm"}, ""},
        {{}, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HelpToOpen("/usr/bin/Quenlor", [&](const std::string& p) { return c.present.count(p) > 0; }),
                  c.opened);
    }
}

}  // namespace
}  // namespace sarvello
