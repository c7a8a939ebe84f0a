#pragma once
// Where "Help Contents" finds its help: the help file beside the program
// (the program's path with ".chm"), else the manual an install puts in
// share/doc/sarvello, found from the program's folder so that an install
// under any prefix finds its own.

#include <functional>
#include <string>

namespace sarvello {

std::string HelpFilePathFor(const std::string& programPath);

std::string InstalledManualPathFor(const std::string& programPath);

// The help file when it exists, else the installed manual when it exists,
// else empty (nothing is opened).
std::string HelpToOpen(const std::string& programPath, const std::function<bool(const std::string&)>& exists);

}  // namespace sarvello
