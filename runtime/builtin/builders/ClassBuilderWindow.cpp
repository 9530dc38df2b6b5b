/*
 * Holds the steps that builder windows share between accept and the finished class. A derived
 * window does its work in accepted(), which can call generate and then classMade; handleAction
 * closes the window afterwards.
 */
#include "runtime/builtin/builders/ClassBuilderWindow.h"

#include "runtime/library/views/ClassOperations.h"
#include "runtime/methods/execution/ExecutionState.h"
#include "runtime/shell/app/Alerts.h"
#include "runtime/shell/events/Focus.h"

namespace pardo {
namespace {

/// What every window hears when the classes of a library changed.
constexpr int32_t kClassesChanged = 24;

}  // namespace

ClassBuilderWindow::ClassBuilderWindow(const BuiltInWindowRow& row, Library* library, bool openedByCommand)
    : BuiltInWindow(row, library), m_openedByCommand(openedByCommand) {}

bool ClassBuilderWindow::handleAction(const WindowAction& action, Event& /*event*/, EventSlot& /*slot*/) {
    if (action.is(WindowAction::Kind::Cancel)) {
        finish();
        return true;
    }
    if (!action.accepts()) return false;
    accepted();
    // accepted() may have called finish itself; the flag then prevents a second close.
    if (m_pending) finish();
    return true;
}

void ClassBuilderWindow::activationChanged(bool active) {
    if (!active) closeWindow();
}

void ClassBuilderWindow::finish() {
    m_pending = false;
    closeWindow();
}

int32_t ClassBuilderWindow::generate(GeneratedKind kind) {
    if (!library()) return ClassGenerator::kNoSuchFileClass;
    ClassNumber made = 0;
    const int32_t error = classGenerator().generateClass(*library(), kind, currentSettings(), m_layout, *this, made);
    // A failed generation leaves the earlier target in place.
    if (error == 0) m_target = made;
    return error;
}

void ClassBuilderWindow::classMade(ClassNumber made, bool openIt) {
    m_target = made;
    broadcastToWindows(kClassesChanged, 0, 0);
    // For a window opened by a command, the flag is the whole answer: the class is not opened,
    // even with `openIt` true.
    if (m_openedByCommand) {
        execution().commandFlag = true;
        return;
    }
    if (!openIt) return;
    ClassRef ref{library(), made};
    const int16_t error = doClassOperation(ref, class_operation::kDefault);
    // kShown is left out so that the user does not get a further alert.
    if (error != 0 && error != class_operation_error::kShown) alertMessage(error);
}

}  // namespace pardo
