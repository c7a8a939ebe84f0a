#pragma once
// This suite counts what operator new hands out, with an operator new of its
// own (CountingNew.cpp): a program of its own, so that the other suites keep
// the allocator (and the sanitizers' checks of it) as they are. Counting
// requests is exact and does not depend on timing or the machine. The tests
// run on one thread.

#include <cstddef>

namespace sarvello::test {

// Starts a new peak at what is held now, and returns that.
size_t ResetPeak();

// The most held at once since the last ResetPeak.
size_t PeakBytes();

}  // namespace sarvello::test
