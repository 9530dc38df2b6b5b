/*
 * These overrides let the application's run state work with window instances and data entry
 * without knowing their types. Events and windows arrive as base references and are narrowed by
 * casts, and whatever turns out to be of another type gets a neutral answer or goes to the base
 * class.
 */
#include "runtime/windows/RunStateWindows.h"

#include "runtime/shell/events/Focus.h"
#include "runtime/windows/EventRouting.h"
#include "runtime/windows/ModeEvent.h"
#include "runtime/windows/WindowInstance.h"

namespace pardo {
namespace {

const ModeEvent* asModeEvent(const Event& event) {
    // The kind is tested before the cast, since other events may share it; the cast decides.
    return event.kind() == EventKind::WindowOpen ? dynamic_cast<const ModeEvent*>(&event) : nullptr;
}

ModeEvent* asModeEvent(Event& event) {
    return event.kind() == EventKind::WindowOpen ? dynamic_cast<ModeEvent*>(&event) : nullptr;
}

}  // namespace

int32_t RunStateWindows::entryMode(const Event& enterData) const {
    const ModeEvent* entry = asModeEvent(enterData);
    return entry ? entry->mode() : entry_mode::kNone;
}

int32_t RunStateWindows::finishModeStep(Event& enterData, int32_t code) {
    ModeEvent* entry = asModeEvent(enterData);
    // The qualified name reaches the free function; unqualified, the call would find this member.
    return entry ? pardo::finishModeStep(*entry, code) : code;
}

bool RunStateWindows::topmostEntersData() const {
    const WindowInstance* top = topWindowInstance();
    return top && top->classOptions().staysInEntry;
}

void RunStateWindows::runModeChanged(int mode) {
    for (WindowInstance* window : windowInstances()) {
        const bool staysInEntry = mode == entry_mode::kNone && window->classOptions().staysInEntry;
        // With mode 0, a window whose class stays in entry gets kEntry and the others get 0; any
        // other mode goes to all alike.
        const int32_t wanted = staysInEntry ? entry_mode::kEntry : mode;
        if (window->entryMode() != wanted) window->setEntryMode(wanted);
    }
}

void RunStateWindows::endEntryFields() {
    for (WindowInstance* window : windowInstances()) {
        // The current field is read anew for each window, because a commit may change it. Only the
        // window that owns a modified current field commits.
        FieldObject* field = asField(currentField());
        if (field && field->window() == window && field->isModified()) (void)window->commitCurrentField();
    }
}

WindowObject* RunStateWindows::firstInstanceWindowObject() const {
    return topWindowInstance();
}

ScreenObject* RunStateWindows::findFieldObject(const WindowObject& window, int32_t n) const {
    // Window objects that are not window instances are left to the base class.
    if (const auto* instance = dynamic_cast<const WindowInstance*>(&window)) return instance->findField(n);
    return WindowInstances::findFieldObject(window, n);
}

}  // namespace pardo
