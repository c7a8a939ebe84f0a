#pragma once
// Work on several files side by side: a pool of worker threads takes the files
// in the order given, one file per worker at a time, so that memory holds at
// most one file per worker. Results are handed back on the calling thread in
// the order the files were given, each as soon as it and every file before it
// are done.

#include <cstddef>
#include <functional>
#include <string>

namespace sarvello {

// The work on file `index`, run on a worker thread. `cores` is the worker's
// share of the machine for work that it can spread itself (at least 1).
// Throwing fails the file: SarvelloError with the user's message, or any
// other exception.
using FileJob = std::function<void(size_t index, unsigned cores)>;

// Called on the calling thread, in index order, once job `index` has
// returned or thrown; `error` is empty when it returned, else the message of
// what it threw.
using FileDone = std::function<void(size_t index, const std::string& error)>;

// Runs `job` for the indices 0 to count - 1 on `workers` threads (0: one per
// hardware thread; never more than `count`) and calls `done` for each. A
// failing job does not stop the others. When `done` throws, no further file is
// started, the running ones are waited for and the exception is passed on.
// `progress`, when set, gets the percentage of files done, on the calling
// thread, while it waits for the next file in order.
// Returns the number of failed files.
size_t RunFileBatch(size_t count, unsigned workers, const FileJob& job, const FileDone& done,
                    const std::function<void(double percent)>& progress = {});

// The worker count RunFileBatch uses for `count` files.
unsigned FileBatchWorkers(size_t count, unsigned workers);

}  // namespace sarvello
