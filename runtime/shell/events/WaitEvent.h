#pragma once

#include "runtime/shell/events/Event.h"

namespace pardo {

/// An event that holds up the queue behind it until its condition holds, so that what follows it runs later.
class WaitEvent : public Event {
public:
    enum class Condition : uint8_t {
        CurrentWindowChanged = 1,
        WindowSerialChanged = 2,  ///< every window made after the event has gone from the front
        MethodQueueIdle = 3,      ///< the method queue has no ready event
        FlagSet = 4,
        Pause = 5,  ///< always ready: a step between pieces of queued input
    };

    explicit WaitEvent(Condition condition, const bool* flag = nullptr);

    bool ready() const override;
    Condition condition() const { return m_condition; }
    /// A wait for the window serial made before any window was opened takes the current serial.
    void stampWindowSerial();
    std::unique_ptr<Event> clone() const override;

protected:
    void perform(std::unique_ptr<Event>& /*self*/) override {}

private:
    Condition m_condition;
    const bool* m_flag;
    uint32_t m_window;
    uint32_t m_windowSerial;
};

}  // namespace pardo
