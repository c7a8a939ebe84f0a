#pragma once
// Standard output of the command line. A failed write there is an error of
// the command: what it printed was lost. Writes go through WriteOut, which
// keeps the reason of the first failure, and main ends with
// FinishStandardOutput, which also catches what fails only at the last flush
// or at the close.

#include <string_view>

namespace sarvello {

// Writes `text` to standard output and flushes it.
void WriteOut(std::string_view text);

// Flushes and closes standard output. False, after the message
// `Cannot write to standard output: <reason>` on stderr, when any write to it
// failed.
bool FinishStandardOutput();

}  // namespace sarvello
