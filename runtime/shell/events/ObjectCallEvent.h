#pragma once

#include "runtime/foundation/core/Handle.h"
#include "runtime/shell/events/Event.h"
#include "runtime/shell/objects/ScreenObject.h"

namespace pardo {

/// A call of a screen object made later: the object's command with two arguments. The object is held by a handle,
/// so a call whose object has gone, or whose address a new object now takes, runs nothing.
class ObjectCallEvent final : public Event {
public:
    ObjectCallEvent(ScreenObject& target, int32_t command, int32_t first = 0, int32_t second = 0)
        : Event(EventKind::ObjectCall), m_target(target), m_command(command), m_first(first), m_second(second) {}

    ScreenObject* target() const { return m_target.get(); }
    int32_t tellCommand() const override { return m_command; }
    std::unique_ptr<Event> clone() const override;

protected:
    void perform(std::unique_ptr<Event>& self) override;

private:
    ObjectCallEvent(Handle<ScreenObject> target, int32_t command, int32_t first, int32_t second)
        : Event(EventKind::ObjectCall), m_target(target), m_command(command), m_first(first), m_second(second) {}

    Handle<ScreenObject> m_target;
    int32_t m_command;
    int32_t m_first;
    int32_t m_second;
};

}  // namespace pardo
