#pragma once
// A file written under a short temporary name in its final folder and renamed
// over its final path only when complete. Until then the final path keeps
// whatever it held, and a file that is abandoned (or destroyed before Commit)
// is removed. The temporary name does not grow with the final one, so any
// legal final name can be written.

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>
#include <system_error>

namespace sarvello {

class ReplacementFile {
public:
    explicit ReplacementFile(std::string finalPath);
    ~ReplacementFile();
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;

    // Creates the temporary file (a new, unique name; never an existing file).
    std::error_code Open();
    std::error_code Write(const void* data, size_t size);
    // Flushes and closes; a full disk may show only here.
    std::error_code Close();
    // Renames the closed file over the final path.
    std::error_code Commit();

private:
    struct Closer {
        void operator()(std::FILE* f) const noexcept { std::fclose(f); }
    };

    std::string finalPath_;
    std::string tempPath_;
    std::unique_ptr<std::FILE, Closer> file_;
    bool closed_ = false;
    bool committed_ = false;
};

}  // namespace sarvello
