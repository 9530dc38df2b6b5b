#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

namespace pardo {

/// Thrown to give up the work in progress: the main loop goes on with its next pass, without a report. Fatal errors
/// (`FatalError`, and std::bad_alloc as 1109) come back to the loop the same way. Nothing of the desktop layer's own
/// frames lies between: its handlers only enqueue.
struct MainLoopResume {};

/// The main loop: each pass runs the first of marked windows, the main queue, the method queue, the activation
/// upkeep, a finished data entry or one message; with nothing to do it runs the idle event and waits. `beforePass`
/// runs ahead of each pass (the host protocol's requests). Returns the exit status once the quit flag ends it.
int runMainLoop(const std::function<void()>& beforePass = {});

/// What the loop does with a `FatalError` that reached it: the fatal event runs, then the alert shows, unless
/// another fatal error is being reported; inside a host's window the text goes to the log in place of the alert.
void reportFatalError(int32_t message, std::string_view text);
/// Gives up the work in progress and goes back to the main loop, without a report.
[[noreturn]] void resumeMainLoop();

/// The end of the session (SIGTERM or the desktop's), taken at any depth: the work in progress is given up at once,
/// so that nothing of a method that waits in a dialog's pump goes on, and the recovery point that catches it runs
/// the quit. Where no recovery point is set, the quit runs where the end was taken.
void endSession();
/// Runs `work` with a recovery point for the end of the session; false when the session ended inside it, the quit
/// then done.
bool runUntilSessionEnds(const std::function<void()>& work);

/// Whether the loop runs, so that a fatal error can resume it.
bool isMainLoopRunning();
/// The status that a fatal error before the main loop ends the program with.
inline constexpr int kFatalBeforeLoopStatus = 4;

}  // namespace pardo
