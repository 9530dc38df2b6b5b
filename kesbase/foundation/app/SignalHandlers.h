#pragma once

#include <mutex>
#include <vector>

namespace kes {

/// The process's signal handlers, behind CKesInstance::registerHandler and handleSignal. Any thread may use it.
class SignalHandlers {
public:
    using Handler = void (*)(int signal, void* data);

    static SignalHandlers& instance();

    /// False for a signal that cannot be handled.
    bool add(int signal, Handler handler, void* data);

    /// Calls the signal's handlers, the latest first. What they throw is logged.
    void dispatch(int signal);

    /// Returns when no other thread is in dispatch(). Whoever is about to destroy what a handler uses, or to end the
    /// process, waits here first: a handler that ends the process with a status of its own then prevails.
    void waitUntilIdle();

private:
    struct Registration {
        int signal;
        Handler handler;
        void* data;
    };

    std::vector<Registration> registrationsOf(int signal);

    std::recursive_mutex m_dispatchMutex;
    std::mutex m_listMutex;
    std::vector<Registration> m_registrations;
};

}  // namespace kes
