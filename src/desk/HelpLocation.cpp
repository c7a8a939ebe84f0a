/*
 * Builds the ordered list of places the help may be, picks the first that a given existence check
 * accepts, and words the message listing them all when none does.
 */
#include "desk/HelpLocation.h"

#include <filesystem>

// The build sets the manual's place relative to the programs' folder.
#ifndef SARVELLO_MANUAL_FROM_BINDIR
#define SARVELLO_MANUAL_FROM_BINDIR "../share/doc/sarvello/manual/index.html"
#endif
// And the manual of the source tree it builds from.
#ifndef SARVELLO_SOURCE_MANUAL
#define SARVELLO_SOURCE_MANUAL ""
#endif

namespace sarvello {

namespace fs = std::filesystem;

std::string HelpFilePathFor(const std::string& programPath) {
    fs::path help(programPath);
    // Example: "/opt/s/bin/sarvello" becomes "/opt/s/bin/sarvello.chm", and "sarvello.exe" becomes
    // "sarvello.chm".
    help.replace_extension(".chm");
    return help.string();
}

std::string InstalledManualPathFor(const std::string& programPath) {
    // With the default relative place, "/opt/s/bin/sarvello" gives
    // "/opt/s/share/doc/sarvello/manual/index.html"; normalizing removes the "bin/..".
    return (fs::path(programPath).parent_path() / SARVELLO_MANUAL_FROM_BINDIR).lexically_normal().string();
}

std::string SourceTreeManualPath() { return SARVELLO_SOURCE_MANUAL; }

std::vector<std::string> HelpPlaces(const std::string& programPath, const std::string& sourceManual) {
    std::vector<std::string> places{HelpFilePathFor(programPath), InstalledManualPathFor(programPath)};
    if (!sourceManual.empty()) places.push_back(sourceManual);
    return places;
}

// The check is passed in, so the order can be tried without the file system; an empty list gives
// an empty string.
std::string HelpToOpen(const std::vector<std::string>& places, const std::function<bool(const std::string&)>& exists) {
    for (const std::string& candidate : places) {
        if (exists(candidate)) return candidate;
    }
    return {};
}

std::string HelpNotFoundText(const std::vector<std::string>& places) {
    std::string text = "The manual was not found. It was looked for in:";
    for (const std::string& place : places) text += "\n" + place;
    return text;
}

}  // namespace sarvello
