/*
 * Runs one work function on its own thread and keeps what it threw; the work polls an atomic stop
 * flag.
 */
#include "desk/BackgroundJob.h"

#include <utility>

namespace sarvello {

BackgroundJob::BackgroundJob(Work work, std::function<void()> finished)
    : thread_([this, work = std::move(work), finished = std::move(finished)] {
          try {
              work(*this);
          } catch (...) {
              error_ = std::current_exception();
          }
          if (finished) finished();
      }) {}

BackgroundJob::~BackgroundJob() {
    RequestStop();
    Wait();
}

void BackgroundJob::Wait() {
    // Skips the join on the job's own thread, such as inside the finished callback, since a thread
    // cannot join itself.
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
}

bool BackgroundJob::EndedByStop() const {
    if (!error_) return false;
    try {
        std::rethrow_exception(error_);
    } catch (const JobStopped&) {
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace sarvello
