#pragma once
// Which file a path names on disk, so that hard and symbolic links, other
// spellings of a path and, on disks that compare names without case, other
// cases of a name all compare as the same file.
//
// Device and inode alone do not settle it: a FUSE file system (exFAT through
// exfat-fuse) gives each spelling of one name an inode number of its own. A
// file is therefore also known by its folder's listing (the name the folder
// actually holds for it) and by its content's identity (size and times).

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>

namespace sarvello {

struct FileIdentity {
    dev_t Device = 0;
    ino_t Inode = 0;
    bool operator==(const FileIdentity&) const = default;
};

// An existing file as SameFileMark compares it.
struct FileMark {
    FileIdentity Identity;
    std::string Folder;  // the canonical folder (links followed)
    // The entry's name as the folder lists it: the name itself, or the one
    // entry whose name is the same without case (FoldedFileName) when the
    // disk found the file under another case. Empty when the listing holds
    // neither: the disk takes the name as another by a rule of its own.
    std::string Listed;
    std::string Name;  // the name as looked up (after links)
    uint64_t Size = 0;
    int64_t ModifiedNs = 0;
    int64_t ChangedNs = 0;
};

// The mark of the file at path, links followed; nothing when there is none.
std::optional<FileMark> MarkOf(const std::string& path);

// Whether two marks are one file: the same device and inode; or the same
// folder and listed name (two names one folder lists are two files); or the
// same content (size, modification and change times) under folders that are
// one without case, or under a name the listing does not explain.
bool SameFileMark(const FileMark& a, const FileMark& b);

// Whether two paths name the same existing file (SameFileMark).
bool SameFile(const std::string& a, const std::string& b);

}  // namespace sarvello
