#include "cli/StandardOutput.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <iostream>
#include <system_error>

namespace sarvello {

namespace {

// The errno of the first failed write; once the stream has failed, later
// flushes may drop the data and report nothing.
std::atomic<int> firstError{0};

void Keep(int error) {
    int none = 0;
    firstError.compare_exchange_strong(none, error != 0 ? error : EIO);
}

}  // namespace

void WriteOut(std::string_view text) {
    errno = 0;
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size()) Keep(errno);
    errno = 0;
    if (std::fflush(stdout) != 0) Keep(errno);
}

bool FinishStandardOutput() {
    // Text printed through the C++ stream (CLI11's help) shares stdout's buffer.
    errno = 0;
    std::cout.flush();
    if (!std::cout) Keep(errno);
    errno = 0;
    if (std::fflush(stdout) != 0) Keep(errno);
    if (std::ferror(stdout) != 0) Keep(EIO);
    errno = 0;
    if (std::fclose(stdout) != 0) Keep(errno);
    const int error = firstError.load();
    if (error == 0) return true;
    std::cerr << "Cannot write to standard output: " << std::error_code(error, std::generic_category()).message()
              << '\n';
    return false;
}

}  // namespace sarvello
