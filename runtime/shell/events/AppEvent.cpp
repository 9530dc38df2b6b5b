#include "runtime/shell/events/AppEvent.h"

#include <array>

#include "runtime/desktop/windows/NativeWindow.h"
#include "runtime/shell/DockedArea.h"
#include "runtime/shell/ShellHost.h"
#include "runtime/shell/events/Focus.h"
#include "runtime/shell/events/UiEvent.h"
#include "runtime/shell/objects/WindowObject.h"

namespace pardo {

AppEvent::AppEvent(AppEventCode code, NativeWindow* window, ScreenPoint point, KeyCode key, uint32_t value)
    : AppEvent(AppInput{code, window, point, key, value}) {}

AppEvent::AppEvent(const AppInput& input)
    : Event(EventKind::Application), m_input(input), m_handle(input.window ? input.window->handle() : 0) {
    m_input.window = nullptr;
}

NativeWindow* AppEvent::window() const {
    return nativeWindowOf(m_handle);
}

std::unique_ptr<Event> AppEvent::clone() const {
    AppInput input = m_input;
    input.window = window();
    auto copy = std::make_unique<AppEvent>(input);
    copy->setBottomUp(m_bottomUp);
    return copy;
}

namespace {

bool answer(const AppReply& reply, EventSlot& slot) {
    switch (reply.kind) {
        case AppReply::Kind::NotHandled: return false;
        case AppReply::Kind::Handled: slot.setNull(); return true;
        case AppReply::Kind::Replaced: slot.release(std::make_unique<AppEvent>(reply.event)); return true;
    }
    return false;
}

}  // namespace

void AppEvent::offer(EventSlot& slot) {
    AppInput input = m_input;
    input.window = window();
    AppEventHandlers& handlers = Service<AppEventHandlers>::get();
    const bool live = input.window && !input.window->isClosing();
    auto* object = live ? dynamic_cast<ScreenObject*>(input.window->windowObject()) : nullptr;
    if (input.window && dockedArea().isToolbarWindow(input.window)) {
        // An event aimed at a dock or a floating toolbar frame is its window object's, never the current field's.
        if (object) object->processEvent(*this, slot);
        if (!slot.isEmpty()) return;
        object = nullptr;
    } else if (ScreenObject* field = currentField()) {
        field->processEvent(*this, slot);
        if (!slot.isEmpty()) return;
        // The field's own window had the event through the field.
        if (object == field->window()) object = nullptr;
    }
    // The native window's share: first what belongs to the platform, then its window object.
    if (live) {
        if (answer(handlers.handleWindowEvent(input), slot)) return;
        if (object) object->processEvent(*this, slot);
        if (!slot.isEmpty()) return;
    }
    shellHost().menusHandleEvent(*this, slot);
    if (!slot.isEmpty()) return;
    shellHost().offerToLayers(*this, slot);
}

void offerToPlatformLayer(AppEvent& event, EventSlot& slot) {
    if (!slot.isEmpty()) return;
    AppInput input = event.input();
    input.window = event.window();
    (void)answer(Service<AppEventHandlers>::get().handlePlatformEvent(input), slot);
}

void ShellHost::menusHandleEvent(Event& event, EventSlot& slot) {
    Service<MenuEventHandler>::get().handleMenuEvent(event, slot);
}

void ShellHost::offerToLayers(AppEvent& event, EventSlot& slot) {
    offerToPlatformLayer(event, slot);
    if (slot.isEmpty()) handleAppEvent(event, slot);
}

namespace {

/// The user-interface events that replies of commands 1 to 6 stand for.
constexpr std::array<int32_t, 6> kCommandReplyCodes = {14, 9, 10, 11, 12, 13};

/// A reply other than an application event runs as a user-interface event of the objects' class.
void convertReply(EventSlot& slot) {
    Event* reply = slot.get();
    if (!reply || reply->isNull() || reply->kind() == EventKind::Application) return;
    if (reply->kind() == EventKind::Command) {
        const int32_t command = reply->tellCommand();
        if (command >= 1 && command <= static_cast<int32_t>(kCommandReplyCodes.size()))
            slot.release(std::make_unique<UiEvent>(kCommandReplyCodes[static_cast<size_t>(command - 1)]));
    }
    convertPendingEvent(kUiClassObject, slot);
}

}  // namespace

void AppEvent::perform(std::unique_ptr<Event>& /*self*/) {
    EventSlot slot;
    offer(slot);
    convertReply(slot);
    runSlot(slot);
}

}  // namespace pardo
