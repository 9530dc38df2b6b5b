#include "ProgramServices.h"

#include "EngineMethods.h"
#include "runtime/desktop/windows/WindowManager.h"
#include "runtime/foundation/system/KeyCode.h"
#include "runtime/foundation/system/Keyboard.h"
#include "runtime/methods/execution/ExecutionState.h"
#include "runtime/methods/execution/MessageCommands.h"
#include "runtime/methods/execution/MethodExecution.h"
#include "runtime/shell/app/Application.h"
#include "runtime/shell/commands/AppCommandTable.h"
#include "runtime/shell/events/Focus.h"
#include "runtime/shell/events/UiEvent.h"
#include "runtime/shell/objects/ScreenObject.h"

namespace pardo {
namespace {

constexpr int32_t kWheelEvent = 50;

}  // namespace

void ShellProcedureHost::paintObject(DesktopObject& object, const ScreenRect& area) {
    if (auto* screenObject = dynamic_cast<ScreenObject*>(&object)) screenObject->paint(area);
}

bool ShellProcedureHost::wheelTurned(bool forward) {
    ScreenObject* field = currentField();
    if (!field) return false;
    const KeyCode key = makeVirtualKeyCode(forward ? KeyNumber::Up : KeyNumber::Down);
    Event::run(std::make_unique<UiEvent>(kWheelEvent, ScreenPoint{}, key, field, nullptr));
    return true;
}

void EngineLibraryLifecycle::libraryClosing(LibraryFile& library) {
    forgetLibraryMethods(library);
}

bool EngineLink::errorItemsExpired() const {
    return pardo::errorItemsExpired();
}

void EngineLink::keepErrorItems() {
    pardo::keepErrorItems();
}

void EngineLink::raiseRuntimeError(DataFileError error) {
    setRuntimeError(static_cast<int32_t>(error) + kStandardErrorBase);
}

bool EngineLink::isWorkingMessageOfMethod() const {
    return workingMessageHasOwner();
}

bool EngineLink::postMethod(LibraryFile& library, int32_t classNumber, int32_t methodNumber) {
    postMethodInstance(library, classNumber, methodNumber);
    return true;
}

std::string EngineLink::methodName(LibraryFile& library, int32_t classNumber, int32_t methodNumber) {
    return nameOfMethod(library, classNumber, methodNumber);
}

bool EngineLink::commandFlag() const {
    return execution().commandFlag;
}

void EngineLink::setCommandFlag(bool on) {
    execution().commandFlag = on;
}

bool EngineLink::hasQueuedMethods(LibraryFile& library) const {
    return hasQueuedMethodsOf(library);
}

void EngineLink::removeQueuedMethods(LibraryFile& library) {
    removeUnstartedMethodsOf(library);
}

void ShellProcedureHost::endSession() {
    if (Application* app = application()) (void)app->shutdown(true);
    windowManager().post({.kind = MessageKind::Quit});
}

CommandItemState CommandMenuHost::commandState(int32_t command) {
    const MenuItemState state = m_commands.menuCommandState(command);
    return {.greyed = state.disabled || state.unavailable, .checked = state.checked};
}

}  // namespace pardo
