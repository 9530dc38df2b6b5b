#pragma once

#include <atomic>
#include <memory>

#include "kesbase/foundation/Export.h"

namespace kes {

/// A request to stop a piece of work, such as a component's run, that reaches what the work calls without being passed
/// down: the thread that does the work makes the signal current, and code that may wait for long on someone else, as a
/// network transfer does, looks at it and gives up. Any thread may request a stop.
class KES_API StopSignal {
public:
    void request() { m_requested = true; }
    bool isRequested() const { return m_requested; }

    /// The signal of the work that the calling thread does; null outside of any.
    static std::shared_ptr<const StopSignal> current();

    /// Makes a signal the calling thread's current one while it lives, and then the previous one again.
    class KES_API Scope {
    public:
        explicit Scope(std::shared_ptr<const StopSignal> signal);
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
        ~Scope();

    private:
        std::shared_ptr<const StopSignal> m_previous;
    };

private:
    std::atomic<bool> m_requested = false;
};

}  // namespace kes
