// Removes the per-user copies of the desktop program's settings file that a
// redirecting file system may have kept. Run at uninstall; no window, no
// output, and the exit code is 0 whatever happens.

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

// The roaming application-data folder, or empty when it is not known.
std::string RoamingFolder() {
    const char* value = std::getenv("APPDATA");
    return value != nullptr ? std::string(value) : std::string();
}

void RemoveIfFile(const std::string& path) {
    std::error_code ec;
    if (std::filesystem::is_regular_file(path, ec)) std::filesystem::remove(path, ec);
}

void Clean() {
    const std::string roaming = RoamingFolder();
    // "Roaming" has seven characters; what is left is its parent, where the
    // local folder sits beside it.
    if (roaming.size() <= 7) return;
    const std::string base = roaming.substr(0, roaming.size() - 7);
    RemoveIfFile(base + "Local/VirtualStore/Program Files/Sarvello/Quenlor.ini");
    RemoveIfFile(base + "Local/VirtualStore/Program Files (x86)/Sarvello/Quenlor.ini");
}

}  // namespace

int main() {
    try {
        Clean();
    } catch (...) {
        // Nothing is reported: a cleanup that cannot run leaves the files.
    }
    return 0;
}
