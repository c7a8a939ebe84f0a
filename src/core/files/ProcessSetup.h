#pragma once
// What every program of ours sets up first in main, before it opens a file
// or starts a thread.

namespace sarvello {

// Opens /dev/null on each of the standard descriptors 0, 1 and 2 that is
// closed (a program started with ">&-" or by a daemon). Otherwise the next
// file opened (a part being written) would take that number, and whatever
// is printed to standard output or error would land inside it.
void OpenClosedStandardStreams();

// A write past the file-size limit (ulimit -f) fails with "File too large"
// and is handled as any failed write (the file named, nothing partial left)
// instead of ending the program by SIGXFSZ in the middle of a write.
void TakeFileSizeLimitAsWriteError();

}  // namespace sarvello
