#include "core/files/ReplacementFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <random>

namespace sarvello {

namespace {

std::error_code Errno(int code) { return std::error_code(code != 0 ? code : EIO, std::generic_category()); }

std::error_code LastError() { return Errno(errno); }

// Whether the entry at `path` may be replaced, and the permission bits the
// new file takes from it when it is a regular file (header: the rules).
std::error_code CheckFinalPath(const std::string& path, std::optional<mode_t>& keepMode, bool& exists) {
    struct stat st {};
    exists = false;
    if (lstat(path.c_str(), &st) != 0) return errno == ENOENT ? std::error_code{} : LastError();
    exists = true;
    if (S_ISLNK(st.st_mode)) return {};
    if (S_ISDIR(st.st_mode)) return Errno(EISDIR);
    if (!S_ISREG(st.st_mode)) return Errno(EEXIST);
    // The rename needs only the folder's permission; a file the user may not
    // write is still not theirs to replace. The effective ids decide, as they
    // would for an open of the file.
    if (faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) return LastError();
    keepMode = st.st_mode & 0777;
    return {};
}

// Renames `from` to `to` only when nothing stands at `to`. A file system
// that cannot rename so (FUSE, some network disks) is asked first whether the
// name is free, which leaves only a short window.
int RenameNoReplace(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return -1;
    struct stat st {};
    if (::lstat(to.c_str(), &st) == 0) {
        errno = EEXIST;
        return -1;
    }
    return ::rename(from.c_str(), to.c_str());
}

class ReplacementErrors : public std::error_category {
public:
    const char* name() const noexcept override { return "replacement"; }
    std::string message(int) const override {
        return "The file under this name after writing is not the one written; the disk may take the name as that "
               "of another file";
    }
};

}  // namespace

std::error_code NotInPlaceError() {
    static const ReplacementErrors category;
    return std::error_code(1, category);
}

std::string FolderOf(const std::string& path) {
    const std::string folder = std::filesystem::path(path).parent_path().string();
    return folder.empty() ? "." : folder;
}

std::error_code SyncFolder(const std::string& folder) {
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return LastError();
    std::error_code ec;
    if (::fsync(fd) != 0 && errno != EINVAL && errno != ENOTSUP) ec = LastError();
    ::close(fd);
    return ec;
}

ReplacementFile::ReplacementFile(std::string finalPath) : finalPath_(std::move(finalPath)) {}

ReplacementFile::~ReplacementFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!committed_ && !tempPath_.empty()) ::unlink(tempPath_.c_str());
}

std::error_code ReplacementFile::Open() {
    if (fd_ >= 0 || !tempPath_.empty()) return Errno(EBADF);
    std::optional<mode_t> keepMode;
    if (auto ec = CheckFinalPath(finalPath_, keepMode, finalExisted_)) return ec;

    // One generator per thread: parts of several sources may be written side by side.
    thread_local std::mt19937_64 rng{std::random_device{}()};
    // A short name of its own rather than the final name with a suffix, so
    // that a final name of the longest legal length still has a temporary.
    const std::filesystem::path folder = std::filesystem::path(finalPath_).parent_path();
    for (int attempt = 0; attempt < 32; ++attempt) {
        char name[32];
        std::snprintf(name, sizeof name, ".sarvello-%012llx.tmp",
                      static_cast<unsigned long long>(rng() & 0xFFFFFFFFFFFFull));
        const std::string candidate = (folder / name).string();
        // O_EXCL: fail rather than open a file that already exists.
        const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            fd_ = fd;
            tempPath_ = candidate;
            // A file being replaced keeps its permissions, on the descriptor
            // so that nothing else at that name is changed. Best effort: a
            // file system without modes keeps its own.
            if (keepMode) (void)::fchmod(fd_, *keepMode);
            return {};
        }
        if (errno != EEXIST) return LastError();
    }
    return Errno(EEXIST);
}

std::error_code ReplacementFile::Write(const void* data, size_t size) {
    if (fd_ < 0) return Errno(EBADF);
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd_, bytes, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return LastError();
        }
        // No progress and no error: the file can take no more.
        if (n == 0) return Errno(ENOSPC);
        bytes += n;
        size -= static_cast<size_t>(n);
        written_ += static_cast<uint64_t>(n);
    }
    return {};
}

std::error_code ReplacementFile::Close() {
    if (fd_ < 0) return Errno(EBADF);
    const int fd = fd_;
    fd_ = -1;
    // On disk before the rename puts it in place: a crash then leaves the old
    // file or the whole new one, never a named file of lost blocks.
    int rc;
    do {
        rc = ::fsync(fd);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        const auto ec = LastError();
        ::close(fd);
        return ec;
    }
    // Linux releases the descriptor even when close reports EINTR.
    if (::close(fd) != 0 && errno != EINTR) return LastError();
    closed_ = true;
    return {};
}

std::error_code ReplacementFile::Commit() {
    if (!closed_ || committed_) return Errno(EBADF);
    const int rc = finalExisted_ ? ::rename(tempPath_.c_str(), finalPath_.c_str())
                                 : RenameNoReplace(tempPath_, finalPath_);
    if (rc != 0) return LastError();
    committed_ = true;
    struct stat st {};
    if (::lstat(finalPath_.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || static_cast<uint64_t>(st.st_size) != written_) {
        return NotInPlaceError();
    }
    return {};
}

std::error_code WriteWholeFile(const std::string& path, std::string_view text) {
    ReplacementFile file(path);
    std::error_code ec = file.Open();
    if (!ec) ec = file.Write(text.data(), text.size());
    if (!ec) ec = file.Close();
    if (!ec) ec = file.Commit();
    if (!ec) (void)SyncFolder(FolderOf(path));
    return ec;
}

}  // namespace sarvello
