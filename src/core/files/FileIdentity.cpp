#include "core/files/FileIdentity.h"

#include <dirent.h>
#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

#include "core/parts/FileNameTemplate.h"

namespace sarvello {

namespace {

int64_t Nanoseconds(const struct timespec& t) { return int64_t{t.tv_sec} * 1'000'000'000 + t.tv_nsec; }

// The name `folder` lists for the entry that `name` reaches (FileMark::Listed).
std::string ListedName(const std::string& folder, const std::string& name) {
    struct Closer {
        void operator()(DIR* d) const { ::closedir(d); }
    };
    const std::unique_ptr<DIR, Closer> dir(::opendir(folder.c_str()));
    if (!dir) return {};
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(dir.get())) {
        if (entry->d_name == name) return name;
        names.emplace_back(entry->d_name);
    }
    // Not listed as spelt: the disk found it under another case.
    const std::string folded = FoldedFileName(name);
    for (const std::string& listed : names) {
        if (FoldedFileName(listed) == folded) return listed;
    }
    return {};
}

std::string FoldedPath(const FileMark& m) {
    return FoldedFileName(m.Folder) + "/" + FoldedFileName(m.Listed.empty() ? m.Name : m.Listed);
}

}  // namespace

std::optional<FileMark> MarkOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    std::error_code ec;
    const std::filesystem::path real = std::filesystem::weakly_canonical(path, ec);
    if (ec || !real.has_filename()) return std::nullopt;
    FileMark mark;
    mark.Identity = {st.st_dev, st.st_ino};
    mark.Folder = real.parent_path().string();
    mark.Name = real.filename().string();
    mark.Listed = ListedName(mark.Folder, mark.Name);
    mark.Size = static_cast<uint64_t>(st.st_size);
    mark.ModifiedNs = Nanoseconds(st.st_mtim);
    mark.ChangedNs = Nanoseconds(st.st_ctim);
    return mark;
}

bool SameFileMark(const FileMark& a, const FileMark& b) {
    if (a.Identity == b.Identity) return true;
    const bool bothListed = !a.Listed.empty() && !b.Listed.empty();
    // Two names one folder lists are two files, whatever their content.
    if (a.Folder == b.Folder && bothListed) return a.Listed == b.Listed;
    const bool sameContent = a.Size == b.Size && a.ModifiedNs == b.ModifiedNs && a.ChangedNs == b.ChangedNs;
    if (!sameContent) return false;
    // A folder spelt in another case, on a disk that folds it.
    if (a.Folder != b.Folder && FoldedPath(a) == FoldedPath(b)) return true;
    // A name that the disk takes by a rule the listing does not show.
    return !bothListed && FoldedFileName(a.Folder) == FoldedFileName(b.Folder);
}

bool SameFile(const std::string& a, const std::string& b) {
    const auto first = MarkOf(a);
    if (!first) return false;
    const auto second = MarkOf(b);
    return second && SameFileMark(*first, *second);
}

}  // namespace sarvello
