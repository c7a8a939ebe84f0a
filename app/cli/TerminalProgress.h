#pragma once
// A one-line progress display on stderr for long steps. It shows only when
// stderr is a terminal and the step has run for a while, and clears its line
// when destroyed.

#include <chrono>
#include <string>

namespace sarvello {

class TerminalProgress {
public:
    TerminalProgress();
    ~TerminalProgress();
    TerminalProgress(const TerminalProgress&) = delete;
    TerminalProgress& operator=(const TerminalProgress&) = delete;

    // Shows `label` and the percentage (0 to 100).
    void Update(const std::string& label, double percent);
    // Removes the line, so that other output can follow; the next Update
    // draws it again.
    void Clear();

private:
    using Clock = std::chrono::steady_clock;
    bool enabled_;
    bool shown_ = false;
    Clock::time_point start_;
    Clock::time_point lastDraw_;
};

}  // namespace sarvello
