#include "runtime/methods/execution/MethodCallEvent.h"

#include "runtime/library/views/ClassOperations.h"
#include "runtime/methods/execution/MethodInstance.h"
#include "runtime/methods/scope/MethodList.h"
#include "runtime/shell/app/AppDialogs.h"
#include "runtime/shell/events/EventQueue.h"

namespace pardo {

MethodCallEvent::MethodCallEvent(Library* library, ClassNumber classNumber, int32_t method)
    : Event(EventKind::MethodCall), m_library(library), m_class(classNumber), m_method(method) {}

std::unique_ptr<Event> MethodCallEvent::clone() const {
    auto copy = std::make_unique<MethodCallEvent>(m_library, m_class, m_method);
    copy->m_key = m_key;
    copy->m_suppressed = m_suppressed;
    return copy;
}

bool MethodCallEvent::asksForEditor() const {
    const auto key = static_cast<int>(m_key.virtualKey());
    const bool functionKey = key >= static_cast<int>(KeyNumber::F1) && key <= static_cast<int>(KeyNumber::F16);
    return m_key.hasShift() && !m_key.hasControl() && !m_key.hasAlt() && !functionKey;
}

void MethodCallEvent::perform(std::unique_ptr<Event>& /*self*/) {
    if (asksForEditor()) {
        // Only while the current library may be changed; the method does not run either way.
        const AppDialogs* app = appDialogs();
        if (!m_library || !app || !app->isDesignAllowed()) return;
        ClassRef method{m_library, m_class};
        (void)doClassOperation(method, class_operation::kMethodDesign, std::nullopt, m_method < 0 ? -1 : m_method);
        return;
    }
    if (m_suppressed || !m_library || m_method < 0) return;
    MethodList methods(*m_library, m_class);
    if (m_method >= methods.rowCount()) return;
    methods.selectRow(m_method);
    if ((methods.methodNumber() & kEmptiesQueue) != 0) methodQueue().clear();
    methodQueue().postFront(std::make_unique<MethodInstance>(m_library, m_class, m_method));
}

}  // namespace pardo
