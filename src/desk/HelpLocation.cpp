#include "desk/HelpLocation.h"

#include <filesystem>

// The build sets the manual's place relative to the programs' folder.
#ifndef SARVELLO_MANUAL_FROM_BINDIR
#define SARVELLO_MANUAL_FROM_BINDIR "../share/doc/sarvello/manual/index.html"
#endif

namespace sarvello {

namespace fs = std::filesystem;

std::string HelpFilePathFor(const std::string& programPath) {
    fs::path help(programPath);
    help.replace_extension(".chm");
    return help.string();
}

std::string InstalledManualPathFor(const std::string& programPath) {
    return (fs::path(programPath).parent_path() / SARVELLO_MANUAL_FROM_BINDIR).lexically_normal().string();
}

std::string HelpToOpen(const std::string& programPath, const std::function<bool(const std::string&)>& exists) {
    for (const std::string& candidate : {HelpFilePathFor(programPath), InstalledManualPathFor(programPath)}) {
        if (exists(candidate)) return candidate;
    }
    return {};
}

}  // namespace sarvello
