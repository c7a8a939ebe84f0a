#pragma once
// SIGINT, SIGTERM and SIGHUP on the command line. The signals are blocked in
// every thread and taken by one watcher thread, so that no system call
// elsewhere is cut short by them. A command that can stop cleanly (split:
// nothing half-written left behind, what was written still listed) asks for
// that with StopOnSignal and then polls StopRequested between its steps; for
// any other command a signal ends the program at once by its default action,
// as it would without the watcher. A signal the program was started with
// ignored (nohup, a background job of a script) stays ignored.

#include <string>

namespace sarvello::interruption {

// Blocks the signals in the calling thread and starts the watcher. Call first
// in main, before any other thread exists, so that every thread inherits the
// block.
void Install();

// From now on a signal no longer ends the program: the first one sets the
// stop (StopSignal), later ones change nothing.
void StopOnSignal();

// Whether a signal asked to stop.
bool StopRequested();

// The signal that asked to stop, 0 while none did.
int StopSignal();

// Throws SarvelloError(message) when a signal asked to stop.
void ThrowIfStopped(const std::string& message = "Interrupted: nothing was written.");

}  // namespace sarvello::interruption
