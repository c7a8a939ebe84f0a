#include "core/ReplacementFile.h"

#include <cerrno>
#include <filesystem>
#include <random>

namespace sarvello {

namespace {

std::error_code LastError() {
    return std::error_code(errno != 0 ? errno : EIO, std::generic_category());
}

}  // namespace

ReplacementFile::ReplacementFile(std::string finalPath) : finalPath_(std::move(finalPath)) {}

ReplacementFile::~ReplacementFile() {
    file_.reset();
    if (!committed_ && !tempPath_.empty()) {
        std::error_code ignored;
        std::filesystem::remove(tempPath_, ignored);
    }
}

std::error_code ReplacementFile::Open() {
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
        errno = 0;
        // "x": fail rather than open a file that already exists.
        if (std::FILE* f = std::fopen(candidate.c_str(), "wbx")) {
            file_.reset(f);
            tempPath_ = candidate;
            return {};
        }
        if (errno != EEXIST) return LastError();
    }
    return std::make_error_code(std::errc::file_exists);
}

std::error_code ReplacementFile::Write(const void* data, size_t size) {
    if (!file_) return std::make_error_code(std::errc::bad_file_descriptor);
    errno = 0;
    if (std::fwrite(data, 1, size, file_.get()) != size) return LastError();
    return {};
}

std::error_code ReplacementFile::Close() {
    if (!file_) return std::make_error_code(std::errc::bad_file_descriptor);
    errno = 0;
    if (std::fflush(file_.get()) != 0) {
        const auto ec = LastError();
        file_.reset();
        return ec;
    }
    errno = 0;
    const int rc = std::fclose(file_.release());
    if (rc != 0) return LastError();
    closed_ = true;
    return {};
}

std::error_code ReplacementFile::Commit() {
    namespace fs = std::filesystem;
    if (!closed_) return std::make_error_code(std::errc::bad_file_descriptor);
    std::error_code ec;
    // A file being replaced keeps its permissions.
    const auto old = fs::status(finalPath_, ec);
    if (!ec && fs::is_regular_file(old)) fs::permissions(tempPath_, old.permissions(), ec);
    ec.clear();
    fs::rename(tempPath_, finalPath_, ec);
    if (ec) return ec;
    committed_ = true;
    return {};
}

}  // namespace sarvello
