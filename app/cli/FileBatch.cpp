/*
 * Runs one job per index on a pool of threads and hands the results back in index order on the
 * calling thread. Workers claim indices from the shared atomic `next`, so each index runs once.
 * Each worker stores its outcome in `results` and raises `doneCount` under `mutex`, then wakes the
 * caller through `finished`. The caller waits for index 0, then 1, and so on, and reports progress
 * while it waits. The jthreads are declared after the shared state, so they are joined before that
 * state is destroyed.
 */
#include "cli/FileBatch.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <new>
#include <optional>
#include <thread>
#include <vector>

namespace sarvello {

namespace {

// hardware_concurrency returns 0 when the count is unknown; the max keeps it at least 1.
unsigned HardwareThreads() { return std::max(std::thread::hardware_concurrency(), 1u); }

// The message of the exception being handled.
std::string CurrentMessage() {
    // Rethrows the exception in flight to sort it by type, so this is only valid when called from
    // inside a catch handler.
    try {
        throw;
    } catch (const std::bad_alloc&) {
        return "Out of memory.";
    } catch (const std::exception& e) {
        const std::string text = e.what();
        return text.empty() ? "Failed." : text;
    } catch (...) {
        return "Failed.";
    }
}

}  // namespace

unsigned FileBatchWorkers(size_t count, unsigned workers) {
    if (workers == 0) workers = HardwareThreads();
    // Example: 3 files with 8 workers gives 3; 0 files gives 1, the clamp's lower bound.
    return static_cast<unsigned>(std::clamp<size_t>(count, 1, workers));
}

size_t RunFileBatch(size_t count, unsigned workers, const FileJob& job, const FileDone& done,
                    const std::function<void(double percent)>& progress) {
    if (count == 0) return 0;
    workers = FileBatchWorkers(count, workers);
    // Example: 8 hardware threads and 3 workers give 2 cores each. More workers than hardware
    // threads would divide to 0, which is raised to 1.
    const unsigned cores = std::max(HardwareThreads() / workers, 1u);

    std::mutex mutex;
    std::condition_variable finished;
    // Set when file i is done: its error, empty on success.
    std::vector<std::optional<std::string>> results(count);
    size_t doneCount = 0;
    std::atomic<size_t> next{0};

    std::vector<std::jthread> threads;
    threads.reserve(workers);
    for (unsigned w = 0; w < workers; ++w) {
        threads.emplace_back([&] {
            for (size_t i; (i = next.fetch_add(1)) < count;) {
                std::string error;
                try {
                    job(i, cores);
                } catch (...) {
                    error = CurrentMessage();
                }
                {
                    const std::lock_guard lock(mutex);
                    // Any value, even an empty string, marks the file as done; the waiter tests
                    // has_value, not the text.
                    results[i] = std::move(error);
                    ++doneCount;
                }
                finished.notify_one();
            }
        });
    }

    size_t failed = 0;
    try {
        for (size_t i = 0; i < count; ++i) {
            std::string error;
            {
                std::unique_lock lock(mutex);
                const auto ready = [&] { return results[i].has_value(); };
                // wait_for returns false only on a 100 ms timeout with the file still unfinished,
                // so progress is called at most about ten times a second. The lock is released
                // around the call so workers can record results meanwhile.
                while (!finished.wait_for(lock, std::chrono::milliseconds(100), ready)) {
                    if (progress) {
                        const double percent = 100.0 * static_cast<double>(doneCount) / static_cast<double>(count);
                        lock.unlock();
                        progress(percent);
                        lock.lock();
                    }
                }
                error = std::move(*results[i]);
            }
            if (!error.empty()) ++failed;
            done(i, error);
        }
    } catch (...) {
        // After this store, every later fetch_add returns at least count, so no new file starts.
        // The jthreads join the running jobs when `threads` is destroyed during unwinding.
        next.store(count);
        throw;  // the threads are joined on the way out
    }
    return failed;
}

}  // namespace sarvello
