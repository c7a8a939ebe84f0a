/*
 * A detached watcher thread takes the blocked signals with sigwait. Until StopOnSignal is called,
 * it delivers each signal again with its default action. After that call, it records the first
 * signal in `stopSignal`, which StopRequested, StopSignal and ThrowIfStopped read.
 */
#include "cli/Interruption.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "core/Error.h"

namespace sarvello::interruption {

namespace {

std::atomic<bool> stopOnSignal{false};
std::atomic<int> stopSignal{0};

void Watch(sigset_t signals) {
    for (;;) {
        int sig = 0;
        // A failed wait takes no signal, so it simply waits again.
        if (sigwait(&signals, &sig) != 0) continue;
        if (!stopOnSignal.load()) {
            // The default action, delivered to this thread alone: the
            // program ends as if the signal had never been blocked.
            sigset_t one;
            sigemptyset(&one);
            sigaddset(&one, sig);
            ::signal(sig, SIG_DFL);
            pthread_sigmask(SIG_UNBLOCK, &one, nullptr);
            ::raise(sig);
            ::_exit(128 + sig);
        }
        int none = 0;
        // The exchange succeeds only while no signal is stored, so the first signal stays and
        // later ones are dropped.
        stopSignal.compare_exchange_strong(none, sig);
    }
}

}  // namespace

void Install() {
    sigset_t signals;
    sigemptyset(&signals);
    bool any = false;
    for (const int sig : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction current {};
        // A signal ignored at startup is left out of the set, so it stays ignored.
        if (sigaction(sig, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) continue;
        sigaddset(&signals, sig);
        any = true;
    }
    if (!any) return;
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    std::thread(Watch, signals).detach();
}

void StopOnSignal() { stopOnSignal.store(true); }

bool StopRequested() { return stopSignal.load(std::memory_order_relaxed) != 0; }

int StopSignal() { return stopSignal.load(); }

void ThrowIfStopped(const std::string& message) {
    if (StopRequested()) throw SarvelloError(message);
}

}  // namespace sarvello::interruption
