/*
 * Opens the path once, without blocking, to learn both whether it can be read and what kind of
 * file it is; InputFileMessage wraps that reason in a message naming the path.
 */
#include "core/files/InputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace sarvello {

namespace {

// An errno of 0 becomes EIO, so a failure never yields the empty reason callers take as success.
std::string Reason(int code) { return std::generic_category().message(code != 0 ? code : EIO); }

}  // namespace

std::string InputFileProblem(const std::string& path) {
    // Without blocking: opening a named pipe for reading waits for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return Reason(errno);
    struct stat st {};
    const int rc = ::fstat(fd, &st);
    // Saved before close, which may overwrite errno.
    const int err = errno;
    ::close(fd);
    if (rc != 0) return Reason(err);
    if (S_ISREG(st.st_mode)) return {};
    if (S_ISDIR(st.st_mode)) return Reason(EISDIR);
    if (S_ISFIFO(st.st_mode)) return "It is a pipe, not a regular file.";
    if (S_ISSOCK(st.st_mode)) return "It is a socket, not a regular file.";
    return "It is a device, not a regular file.";
}

std::string InputFileMessage(const std::string& path) {
    const std::string problem = InputFileProblem(path);
    return problem.empty() ? std::string() : "Cannot open file \"" + path + "\". " + problem;
}

}  // namespace sarvello
