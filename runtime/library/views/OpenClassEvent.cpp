/*
 * Queues the opening of a class and carries it out when the event is performed. A report run that
 * the host cannot print directly goes through the queue once more behind a command, marked by a
 * flag that clones keep; anything else goes straight to the openers.
 */
#include "runtime/library/views/OpenClassEvent.h"

#include "runtime/foundation/system/Cursor.h"
#include "runtime/foundation/system/Desktop.h"
#include "runtime/library/views/ClassOpeners.h"
#include "runtime/library/views/ClassOperationHost.h"
#include "runtime/shell/events/EventQueue.h"

namespace pardo {

OpenClassEvent::OpenClassEvent(int32_t code, const ClassRef& ref, int32_t argument, bool deferred)
    : Event(EventKind::OpenClass), m_code(code), m_ref(ref), m_argument(argument), m_deferred(deferred) {}

std::unique_ptr<Event> OpenClassEvent::clone() const {
    return std::make_unique<OpenClassEvent>(m_code, m_ref, m_argument, m_deferred);
}

void OpenClassEvent::post(int32_t code, const ClassRef& ref, int32_t argument) {
    mainEventQueue().postBack(std::make_unique<OpenClassEvent>(code, ref, argument));
}

void OpenClassEvent::perform(std::unique_ptr<Event>& /*self*/) {
    if (m_code == kReportRun && !classOperationHost().printsDirectly()) {
        // A run that was already deferred ends here silently, without a beep or another event.
        if (!m_deferred) defer();
        return;
    }
    setCursorShape(CursorShape::Busy);
    if (!openClassByCode(m_ref, m_code, m_argument)) beep();
}

void OpenClassEvent::defer() const {
    classOperationHost().postApplicationCommand(kOpenDataFileCommand);
    // Built here rather than through post(), which leaves the flag false and would let the run
    // defer again and again.
    mainEventQueue().postBack(std::make_unique<OpenClassEvent>(m_code, m_ref, m_argument, true));
}

void ClassOperationHost::postOpenClass(const ClassRef& ref, int code, int position) {
    OpenClassEvent::post(code, ref, position);
}

}  // namespace pardo
