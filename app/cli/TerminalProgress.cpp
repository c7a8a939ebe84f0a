/*
 * Draws one overwritten status line on stderr. The constructor records whether stderr is a
 * terminal and when the work began. Update throttles both from that start and from the last draw,
 * and Clear erases the line.
 */
#include "cli/TerminalProgress.h"

#include <unistd.h>

#include <cstdio>

namespace sarvello {

namespace {
// Quick work shows nothing; a long step redraws at most ten times a second.
constexpr auto ShowAfter = std::chrono::milliseconds(500);
constexpr auto RedrawEvery = std::chrono::milliseconds(100);
}  // namespace

TerminalProgress::TerminalProgress()
    : enabled_(isatty(STDERR_FILENO) != 0), start_(Clock::now()), lastDraw_(start_) {}

TerminalProgress::~TerminalProgress() { Clear(); }

void TerminalProgress::Clear() {
    if (!shown_) return;
    // Carriage return, then erase to the end of the line, so that the next output starts at column
    // zero on a blank line.
    std::fputs("\r\033[K", stderr);
    std::fflush(stderr);
    shown_ = false;
}

void TerminalProgress::Update(const std::string& label, double percent) {
    if (!enabled_) return;
    auto now = Clock::now();
    // For example, an Update at 300 ms draws nothing, one at 600 ms draws, and one at 650 ms is
    // skipped because it comes within 100 ms of that draw.
    if (now - start_ < ShowAfter || (shown_ && now - lastDraw_ < RedrawEvery)) return;
    lastDraw_ = now;
    shown_ = true;
    std::fprintf(stderr, "\r\033[K%s %5.1f%%", label.c_str(), percent);
    std::fflush(stderr);
}

}  // namespace sarvello
