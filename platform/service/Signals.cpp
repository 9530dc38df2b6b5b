#include "platform/service/Signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <thread>

#include "platform/Descriptor.h"

namespace platform {
namespace {

/// The receiver may need a lock that the failing thread holds, so the wait for it is limited.
constexpr timespec kCrashPatience{.tv_sec = 5, .tv_nsec = 0};

std::array<std::atomic<SignalReceiver>, NSIG> receivers;
std::atomic<int> pipeInput;
std::atomic<pid_t> routingProcess;

bool isCrash(int signal) {
    return signal == SIGSEGV || signal == SIGILL || signal == SIGFPE || signal == SIGBUS;
}

/// The signal handler: it makes only calls that are safe in one.
void passOn(int signal) {
    if (::getpid() != routingProcess) endWithSignal(signal);  // A forked child has no receiving thread.
    const int interruptedError = errno;
    const auto number = static_cast<uint8_t>(signal);
    retryInterrupted([&] { return ::write(pipeInput, &number, 1); });
    if (isCrash(signal)) {
        timespec left = kCrashPatience;
        retryInterrupted([&] { return ::nanosleep(&left, &left); });
        endWithSignal(signal);
    }
    errno = interruptedError;
}

void deliverSignals(int pipeOutput) {
    uint8_t signal = 0;
    while (retryInterrupted([&] { return ::read(pipeOutput, &signal, 1); }) == 1) {
        receivers.at(signal).load()(signal);
        if (isCrash(signal)) endWithSignal(signal);
    }
}

/// The pipe and the thread last as long as the process.
void startDelivery() {
    std::array<int, 2> ends{};
    if (::pipe2(ends.data(), O_CLOEXEC) == -1 || ::fcntl(ends[1], F_SETFL, O_NONBLOCK) == -1)
        throwLastError("signal pipe");
    pipeInput = ends[1];
    routingProcess = ::getpid();
    std::thread(deliverSignals, ends[0]).detach();
}

}  // namespace

void routeSignal(int signal, SignalReceiver receiver) {
    if (signal <= 0 || signal >= NSIG) throw std::system_error(EINVAL, std::generic_category(), "signal number");
    static std::once_flag started;
    std::call_once(started, startDelivery);
    receivers.at(signal) = receiver;

    struct sigaction action {};
    action.sa_handler = passOn;
    action.sa_flags = SA_RESTART | (signal == SIGINT ? SA_RESETHAND : 0);
    if (::sigaction(signal, &action, nullptr) == -1) throwLastError("signal handler");
}

void endWithSignal(int signal) {
    std::signal(signal, SIG_DFL);
    sigset_t only;
    ::sigemptyset(&only);
    ::sigaddset(&only, signal);
    ::pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    std::raise(signal);
    std::abort();
}

void ignoreBrokenPipes() {
    std::signal(SIGPIPE, SIG_IGN);
}

}  // namespace platform
