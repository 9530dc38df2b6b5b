/*
 * Calls the stored command on its object when the event runs.
 */
#include "runtime/shell/events/ObjectCallEvent.h"

namespace pardo {

std::unique_ptr<Event> ObjectCallEvent::clone() const {
    // Copying the handle needs no living object, unlike the public constructor.
    return std::unique_ptr<Event>(new ObjectCallEvent(m_target, m_command, m_first, m_second));
}

void ObjectCallEvent::perform(std::unique_ptr<Event>& /*self*/) {
    if (ScreenObject* object = m_target.get()) object->doCommand(m_command, m_first, m_second);
}

}  // namespace pardo
