#pragma once
// One long piece of work (an open, a split, a copy with chapters) on a thread
// of its own, so that the window stays responsive, and stoppable: the work
// asks StopRequested (or calls ThrowIfStopped) between its steps and leaves
// nothing half-done when it ends early. What it reports reaches the window
// through the callbacks the window gives; none of them is called on the
// window's thread.

#include <atomic>
#include <exception>
#include <functional>
#include <thread>

namespace sarvello {

// Thrown by ThrowIfStopped; what a stopped job ends with.
struct JobStopped : std::exception {
    const char* what() const noexcept override { return "Stopped."; }
};

class BackgroundJob {
public:
    using Work = std::function<void(const BackgroundJob&)>;
    // Starts `work` on a new thread. `finished` runs on that thread once the
    // work has returned or thrown, when Error() already holds the outcome; it
    // must not destroy the job (the destructor waits for that thread).
    BackgroundJob(Work work, std::function<void()> finished);
    // Asks the work to stop and waits for it.
    ~BackgroundJob();
    BackgroundJob(const BackgroundJob&) = delete;
    BackgroundJob& operator=(const BackgroundJob&) = delete;

    void RequestStop() noexcept { stop_.store(true); }
    bool StopRequested() const noexcept { return stop_.load(); }
    // For the work: throws JobStopped once a stop was asked for.
    void ThrowIfStopped() const {
        if (StopRequested()) throw JobStopped{};
    }

    // Waits until the work and its finished callback are over.
    void Wait();
    // After Wait (or in the finished callback): what the work threw; null
    // when it ran to its end.
    std::exception_ptr Error() const { return error_; }
    // After Wait: the work ended because a stop was asked for.
    bool EndedByStop() const;

private:
    std::atomic<bool> stop_{false};
    std::exception_ptr error_;
    std::thread thread_;
};

}  // namespace sarvello
