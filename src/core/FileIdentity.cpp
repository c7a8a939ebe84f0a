/*
 * Identifies files by the device and inode that stat reports.
 */
#include "core/FileIdentity.h"

#include <sys/stat.h>

namespace sarvello {

std::optional<FileIdentity> IdentityOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    return FileIdentity{st.st_dev, st.st_ino};
}

bool SameFile(const std::string& a, const std::string& b) {
    const auto first = IdentityOf(a);
    // Testing first keeps two missing paths, whose empty results compare equal, from counting as
    // the same file.
    return first && first == IdentityOf(b);
}

}  // namespace sarvello
