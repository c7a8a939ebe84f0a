#pragma once
// Where "Help Contents" finds its help: the help file beside the program
// (the program's path with ".chm"), else the manual an install puts in
// share/doc/sarvello, found from the program's folder so that an install
// under any prefix finds its own, else the manual in the source tree the
// program was built from, so that a program run from its build folder shows
// the manual too.

#include <functional>
#include <string>
#include <vector>

namespace sarvello {

std::string HelpFilePathFor(const std::string& programPath);

std::string InstalledManualPathFor(const std::string& programPath);

// The manual of the source tree the program was built from (fixed at build time).
std::string SourceTreeManualPath();

// Every place the help is looked for, in order: the help file, the installed
// manual, then `sourceManual` unless it is empty.
std::vector<std::string> HelpPlaces(const std::string& programPath, const std::string& sourceManual);

// The first of `places` that exists, else empty (nothing to open).
std::string HelpToOpen(const std::vector<std::string>& places, const std::function<bool(const std::string&)>& exists);

// What the user is told when none of `places` exists.
std::string HelpNotFoundText(const std::vector<std::string>& places);

}  // namespace sarvello
