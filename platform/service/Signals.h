#pragma once

/// Signals, delivered on a thread instead of in a signal handler. Only one binary of a process may route signals.
namespace platform {

using SignalReceiver = void (*)(int signal);

/// From now on the signal is passed to the receiver, on a thread that the first call starts and that serves one
/// signal at a time. A second SIGINT has its default effect. After a crash signal the failing thread waits a few
/// seconds for the receiver; then the signal ends the process. Throws std::system_error.
void routeSignal(int signal, SignalReceiver receiver);

/// Ends the process the way this signal does when nothing handles it.
[[noreturn]] void endWithSignal(int signal);

/// Makes writing to a closed pipe or socket an error of that call instead of the end of the process.
void ignoreBrokenPipes();

}  // namespace platform
