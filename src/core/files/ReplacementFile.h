#pragma once
// A file written under a short temporary name in its final folder and renamed
// over its final path only when complete and on disk. Until then the final
// path keeps whatever it held, and a file that is abandoned (or destroyed
// before Commit) is removed. The temporary name does not grow with the final
// one, so any legal final name can be written.
//
// What stands at the final path decides before any byte is written:
// - nothing, or a symbolic link (live or dangling): the new file takes the
//   name with the default mode; a link is replaced, its target left alone;
// - a regular file the user may write (by the effective ids): replaced, and
//   the new file gets its permission bits (never set-user-ID, set-group-ID or
//   sticky);
// - a regular file the user may not write: refused with "Permission denied";
// - a folder: refused with "Is a directory"; any other kind (a pipe, a
//   socket, a device): refused with "File exists".

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>

namespace sarvello {

class ReplacementFile {
public:
    explicit ReplacementFile(std::string finalPath);
    ~ReplacementFile();
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;

    // Checks the final path (above), then creates the temporary file (a new,
    // unique name; never an existing file).
    std::error_code Open();
    std::error_code Write(const void* data, size_t size);
    // Flushes the data to disk and closes; a full disk may show only here.
    std::error_code Close();
    // Renames the closed file over the final path. Where nothing stood at the
    // final path when Open checked it, the rename replaces nothing ("File
    // exists" when something took the name meanwhile, or when the disk takes
    // the name as that of another file). Then the file under the final name
    // must be the one written (a regular file of the size written), else
    // NotInPlaceError. The new name reaches the disk with the folder's next
    // sync (SyncFolder).
    std::error_code Commit();

private:
    std::string finalPath_;
    std::string tempPath_;
    int fd_ = -1;
    bool closed_ = false;
    bool committed_ = false;
    bool finalExisted_ = false;  // something stood at the final path at Open
    uint64_t written_ = 0;
};

// Commit's error when the final name, read back after the rename, does not
// give the file written.
std::error_code NotInPlaceError();

// Flushes the entries of `folder` (names created, renamed or removed in it)
// to disk, so that committed files survive a crash under their names. A file
// system that cannot sync a folder gives no error: nothing more can be done
// there. An empty path means the current folder.
std::error_code SyncFolder(const std::string& folder);

// Writes `text` as the whole file at `path` through a ReplacementFile, then
// syncs its folder. The error of the first step that failed; a folder that
// cannot be synced is no error here, as the file is already in place and
// whole (only its new name is left to the system's own write-back).
std::error_code WriteWholeFile(const std::string& path, std::string_view text);

// The folder that holds `path` ("." for a bare name), as SyncFolder takes it.
std::string FolderOf(const std::string& path);

}  // namespace sarvello
