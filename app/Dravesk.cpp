// Removes the per-user copies of the desktop program's settings file: the one
// in the user's configuration folder ($XDG_CONFIG_HOME/Sarvello/Quenlor.ini,
// or ~/.config/Sarvello/Quenlor.ini), with its Sarvello folder when that is
// left empty (a Sarvello folder that is a symbolic link stays, and so does
// the folder it points to), and those a redirecting file system may have
// kept. Each user runs it once before the program is removed; no window, no
// output, and the exit code is 0 whatever happens. It takes no arguments:
// given any (--help among them) it prints its usage and deletes nothing.

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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
    // A link is not the folder: removing it would leave its target behind
    // under no name the user chose to lose.
    std::error_code ec;
    if (std::filesystem::symlink_status(folder, ec).type() == std::filesystem::file_type::directory) {
        std::filesystem::remove(folder, ec);
    }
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

constexpr const char* Usage =
    "Usage: Dravesk\n"
    "Deletes this user's copies of the Quenlor settings file (~/.config/Sarvello/Quenlor.ini and the\n"
    "redirected copies); run it once before removing the program. It takes no arguments.\n";

// Opens /dev/null on a closed standard descriptor, so that nothing this
// program opens takes its number.
void OpenClosedStandardStreams() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
            const int opened = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
            if (opened >= 0 && opened != fd) {
                ::dup2(opened, fd);
                ::close(opened);
            }
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    OpenClosedStandardStreams();
    if (argc > 1) {
        // An argument is a mistake or a question; either way nothing is deleted.
        const bool help = std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0;
        std::fputs(Usage, help ? stdout : stderr);
        return help ? 0 : 2;
    }
    try {
        Clean();
    } catch (...) {
        // Nothing is reported: a cleanup that cannot run leaves the files.
    }
    return 0;
}
