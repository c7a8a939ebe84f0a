#pragma once
// The sources of one run of splits (the open file from the split dialog,
// every FILE of a `sarvello split` batch) and the part files they claim, so
// that no part replaces an input of the run and no two sources write one
// file. Shared by the split jobs of a batch, which run side by side.

#include <condition_variable>
#include <cstddef>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/files/FileIdentity.h"

namespace sarvello {

class SplitRun {
public:
    // The inputs in the order given; each is looked up on disk once, here.
    explicit SplitRun(const std::vector<std::string>& inputs);

    // The input (as given) that a file written at path would replace: the
    // same canonical path, or the same file (SameFileMark: by device and
    // inode, by the folder's listing, by content where names are folded).
    std::optional<std::string> ReplacedInput(const std::string& path) const;

    // Notes a part file that input `index` wrote (part `part`, now in place
    // at path), so that no later part of the run replaces it.
    void NoteWritten(size_t index, int part, const std::string& path);

    // What a file written at path would replace of this run: "the source
    // file "INPUT"", or "part N of "INPUT" ("PATH")" for a part written
    // earlier in the run; nothing when neither.
    std::optional<std::string> ReplacedFile(const std::string& path) const;

    // Claims the part files of input `index` (its parts' numbers and paths).
    // Inputs claim in the order given, whatever order their jobs reach this:
    // the call waits until every earlier input has claimed or given up. A
    // path an earlier input claimed, compared as a case-insensitive disk
    // compares names, refuses the whole claim: the message says which, and
    // nothing of this input is claimed.
    std::string Claim(size_t index, const std::vector<std::pair<int, std::string>>& parts);

    // Input `index` claims nothing (it failed or was refused before writing),
    // so later inputs need not wait for it. Nothing once it has claimed.
    void GiveUp(size_t index);

private:
    struct Input {
        std::string Path;
        std::string Canonical;
        std::optional<FileMark> Mark;
    };
    struct Claimed {
        size_t Input = 0;
        int Part = 0;
    };
    struct Written {
        size_t Input = 0;
        int Part = 0;
        std::string Path;
        FileMark Mark;
    };

    void Settle(size_t index);  // with mutex_ held
    // The input at that canonical path or with that mark.
    std::optional<std::string> InputAt(const std::string& canonical, const std::optional<FileMark>& mark) const;

    std::vector<Input> inputs_;
    std::mutex mutex_;
    std::condition_variable turn_;
    std::vector<bool> settled_;
    size_t firstUnsettled_ = 0;
    std::map<std::string, Claimed> claimed_;  // by folded path
    mutable std::mutex writtenMutex_;
    std::vector<Written> written_;
};

}  // namespace sarvello
