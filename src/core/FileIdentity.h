#pragma once
// Which file a path names on disk: its device and inode, so that hard and
// symbolic links and other spellings of a path compare as the same file.

#include <sys/types.h>

#include <optional>
#include <string>

namespace sarvello {

struct FileIdentity {
    dev_t Device = 0;
    ino_t Inode = 0;
    bool operator==(const FileIdentity&) const = default;
};

// The identity of the file at path (links followed); nothing when there is none.
std::optional<FileIdentity> IdentityOf(const std::string& path);

// Whether two paths name the same existing file.
bool SameFile(const std::string& a, const std::string& b);

}  // namespace sarvello
