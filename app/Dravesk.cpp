// Removes the per-user copies of the desktop program's settings file: the one
// in the user's configuration folder ($XDG_CONFIG_HOME/Sarvello/Quenlor.ini,
// or ~/.config/Sarvello/Quenlor.ini), with its Sarvello folder when that is
// left empty, and those a redirecting file system may have kept. Each user
// runs it once before the program is removed; no window, no output, and the
// exit code is 0 whatever happens.

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

// The roaming application-data folder, or empty when it is not known.
std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

std::string RoamingFolder() { return Environment("APPDATA"); }

// The configuration folder by the desktop program's rule: XDG_CONFIG_HOME
// when it is an absolute path, else ~/.config; empty when neither is known.
std::filesystem::path ConfigurationFolder() {
    const std::filesystem::path xdg = Environment("XDG_CONFIG_HOME");
    if (xdg.is_absolute()) return xdg;
    const std::string home = Environment("HOME");
    return home.empty() ? std::filesystem::path() : std::filesystem::path(home) / ".config";
}

void RemoveIfFile(const std::string& path) {
    std::error_code ec;
    if (std::filesystem::is_regular_file(path, ec)) std::filesystem::remove(path, ec);
}

void CleanConfiguration() {
    const std::filesystem::path config = ConfigurationFolder();
    if (config.empty()) return;
    const std::filesystem::path folder = config / "Sarvello";
    RemoveIfFile((folder / "Quenlor.ini").string());
    // remove() takes a folder only when it is empty: other files keep it.
    std::error_code ec;
    if (std::filesystem::is_directory(folder, ec)) std::filesystem::remove(folder, ec);
}

void Clean() {
    CleanConfiguration();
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
