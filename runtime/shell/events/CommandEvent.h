#pragma once

#include "runtime/foundation/core/Service.h"
#include "runtime/shell/events/Event.h"

namespace pardo {

/// An application command with two arguments; running it dispatches the command.
class MenuCommandEvent : public Event {
public:
    MenuCommandEvent(int32_t command, int32_t argument = 0, int32_t second = 0)
        : Event(EventKind::Command), m_command(command), m_argument(argument), m_second(second) {}

    int32_t command() const { return m_command; }
    /// A queued command can be called off by turning it into command 0, which does nothing.
    void setCommand(int32_t command) { m_command = command; }
    int32_t argument() const { return m_argument; }
    int32_t second() const { return m_second; }
    int32_t tellCommand() const override { return m_command; }
    KeyCode keyState() const override { return KeyCode(static_cast<uint32_t>(m_argument)); }
    std::unique_ptr<Event> clone() const override {
        return std::make_unique<MenuCommandEvent>(m_command, m_argument, m_second);
    }

protected:
    void perform(std::unique_ptr<Event>& self) override;

private:
    int32_t m_command;
    int32_t m_argument;
    int32_t m_second;
};

/// Runs application commands. The shell's command table installs it; without one a command does nothing.
class CommandDispatcher {
public:
    virtual ~CommandDispatcher() = default;
    virtual void dispatchAppCommand(MenuCommandEvent& /*event*/) {}
    /// Whether a method may run the command now: its menu state marks it neither disabled nor unavailable.
    virtual bool commandAvailable(int32_t /*command*/) { return true; }
    /// The option of command 23904: a library's texts are written with its comment lines. On at start.
    virtual bool textExportOption() const { return true; }
};

inline CommandDispatcher& commandDispatcher() {
    return Service<CommandDispatcher>::get();
}

}  // namespace pardo
