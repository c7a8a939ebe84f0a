/*
 * Holds the shared state of one run of splits: the inputs with their canonical paths and file
 * marks, the names each input claimed, and the files written so far. mutex_, turn_ and
 * firstUnsettled_ put the claims in input order: an input waits until every earlier one has
 * settled, by claiming or giving up. Written files have their own mutex, so checks made during
 * writing never wait on a claim.
 */
#include "session/SplitRun.h"

#include <filesystem>
#include <system_error>

#include "core/parts/FileNameTemplate.h"

namespace sarvello {

namespace {

std::string CanonicalPath(const std::string& path) {
    std::error_code ec;
    const auto canonical = std::filesystem::weakly_canonical(path, ec);
    // A path that cannot be resolved gives an empty string, which InputAt never matches by
    // canonical path.
    return ec ? std::string() : canonical.string();
}

}  // namespace

SplitRun::SplitRun(const std::vector<std::string>& inputs) : settled_(inputs.size(), false) {
    inputs_.reserve(inputs.size());
    for (const std::string& path : inputs) {
        Input input;
        input.Path = path;
        input.Canonical = CanonicalPath(path);
        input.Mark = MarkOf(path);
        inputs_.push_back(std::move(input));
    }
}

std::optional<std::string> SplitRun::ReplacedInput(const std::string& path) const {
    return InputAt(CanonicalPath(path), MarkOf(path));
}

std::optional<std::string> SplitRun::InputAt(const std::string& canonical, const std::optional<FileMark>& mark) const {
    for (const Input& input : inputs_) {
        // Each input is tried by canonical path, then by file mark; either match returns the path
        // as it was given.
        if (!canonical.empty() && canonical == input.Canonical) return input.Path;
        if (mark && input.Mark && SameFileMark(*mark, *input.Mark)) return input.Path;
    }
    return std::nullopt;
}

void SplitRun::NoteWritten(size_t index, int part, const std::string& path) {
    auto mark = MarkOf(path);
    // A file without a mark could never be matched later, so it is not recorded.
    if (!mark) return;
    const std::lock_guard lock(writtenMutex_);
    written_.push_back({index, part, path, std::move(*mark)});
}

std::optional<std::string> SplitRun::ReplacedFile(const std::string& path) const {
    const auto mark = MarkOf(path);
    // Inputs are checked before written parts, so a path that is both is reported as the source.
    if (const auto input = InputAt(CanonicalPath(path), mark)) return "the source file \"" + *input + "\"";
    if (!mark) return std::nullopt;
    const std::lock_guard lock(writtenMutex_);
    for (const Written& w : written_) {
        if (SameFileMark(*mark, w.Mark)) {
            return "part " + std::to_string(w.Part) + " of \"" + inputs_[w.Input].Path + "\" (\"" + w.Path + "\")";
        }
    }
    return std::nullopt;
}

void SplitRun::Settle(size_t index) {
    // An out-of-range or already settled index changes nothing, so GiveUp after Claim does
    // nothing.
    if (index >= settled_.size() || settled_[index]) return;
    // firstUnsettled_ then skips every settled input in a row: with 0 and 2 settled and 1 not, it
    // stays at 1; once 1 settles it moves to 3.
    settled_[index] = true;
    while (firstUnsettled_ < settled_.size() && settled_[firstUnsettled_]) ++firstUnsettled_;
    turn_.notify_all();
}

std::string SplitRun::Claim(size_t index, const std::vector<std::pair<int, std::string>>& parts) {
    std::unique_lock lock(mutex_);
    if (index >= settled_.size() || settled_[index]) return {};
    // Waits until every input before index has settled.
    turn_.wait(lock, [&] { return firstUnsettled_ >= index; });
    std::vector<std::string> folded;
    folded.reserve(parts.size());
    for (const auto& [part, path] : parts) {
        // Paths are normalized lexically and then folded, so names that differ only where the disk
        // ignores the difference collide.
        folded.push_back(FoldedFileName(std::filesystem::path(path).lexically_normal().string()));
        const auto taken = claimed_.find(folded.back());
        if (taken == claimed_.end()) continue;
        const Claimed& other = taken->second;
        // A conflict settles this input without claiming any of its names.
        Settle(index);
        return "Part " + std::to_string(part) + " would be written to \"" + path + "\", which part " +
               std::to_string(other.Part) + " of \"" + inputs_[other.Input].Path +
               "\" takes in this run. Nothing was written; split this file into another --output folder.";
    }
    // All names are claimed together only after each one has passed; parts of one input are not
    // checked against each other here.
    for (size_t k = 0; k < parts.size(); ++k) claimed_.emplace(folded[k], Claimed{index, parts[k].first});
    Settle(index);
    return {};
}

void SplitRun::GiveUp(size_t index) {
    const std::lock_guard lock(mutex_);
    Settle(index);
}

}  // namespace sarvello
