#include "runtime/builtin/BuiltInWindow.h"

#include <charconv>
#include <utility>
#include <vector>

#include "runtime/builtin/FieldCheckState.h"
#include "runtime/fieldkinds/ButtonField.h"
#include "runtime/fieldkinds/ChoiceFields.h"
#include "runtime/fieldkinds/ListFields.h"
#include "runtime/shell/events/AppEvent.h"
#include "runtime/shell/events/EventQueue.h"
#include "runtime/shell/events/Focus.h"
#include "runtime/shell/events/UiEvent.h"
#include "runtime/widgets/templates/TemplateWindows.h"

namespace pardo {

namespace {

/// The click on a list that has chosen its line, as the window's handler reads it.
class ChosenLineEvent final : public Event {
public:
    ChosenLineEvent(int32_t list, bool twice) : Event(EventKind::BuiltInWindow), m_list(list), m_twice(twice) {}
    bool describe(EventDescription& out) const override {
        out = {.category = m_twice ? WindowAction::kDoubleClickCategory : WindowAction::kClickCategory, .item = m_list};
        return true;
    }

protected:
    void perform(std::unique_ptr<Event>& /*self*/) override {}

private:
    int32_t m_list;
    bool m_twice;
};

bool isSecondButton(KeyCode key) {
    constexpr uint32_t kSecondButton = 1u << 17;
    return (key.bits() & kSecondButton) != 0;
}

}  // namespace

BuiltInWindow::BuiltInWindow(const BuiltInWindowRow& row, Library* library)
    : WindowObject(row.windowId), m_row(row), m_library(library) {}

BuiltInWindow* BuiltInWindow::openWith(int32_t windowId) {
    NativeWindow* native = findWindowById(windowId);
    return native ? dynamic_cast<BuiltInWindow*>(native->windowObject()) : nullptr;
}

bool BuiltInWindow::reuse(BuiltInWindow& shown, const BuiltInWindowRow& row, const Library* library) {
    if (row.opener == OpenerRule::OnePerProcess || shown.library() == library) {
        if (NativeWindow* native = shown.nativeWindow()) native->bringToFront(true);
        return true;
    }
    shown.closeWindow();
    return false;
}

void BuiltInWindow::showNew(std::unique_ptr<BuiltInWindow> window) {
    BuiltInWindow& made = *window;
    WindowObject* owner = made.m_row.owner == OwnerRule::ActiveWindow ? activeWindowObject() : nullptr;
    NativeWindow& native = createFromTemplate(std::move(window), made.m_row.templateId);
    // The runtime's own windows are tools: the press that brings one to the front also does what it presses.
    native.setPassesClicks(true);
    native.setWindowId(made.m_row.windowId);
    native.setTemplateId(made.m_row.templateId);
    made.replacePlaceholders();
    made.build();
    made.open();
    if (owner) native.setOwnerObject(owner, false);
    native.bringToFront(true);
}

void BuiltInWindow::replacePlaceholders() {
    for (const PlaceholderRow& placeholder : m_row.placeholders) {
        ScreenObject& place = control(placeholder.control);
        std::unique_ptr<ScreenObject> field = makePlaceholderField(placeholder, place.rect());
        if (!field) continue;
        field->setNumber(placeholder.control);
        (void)replaceChild(std::move(field), place);
    }
}

ControlFieldRequest BuiltInWindow::placeholderRequest(const PlaceholderRow& placeholder, const ScreenRect& rect,
                                                      PlaceholderFrame frame) {
    ControlFieldRequest request;
    request.kind = placeholder.kind;
    request.id = placeholder.control;
    request.rect = rect;
    request.border = frame != PlaceholderFrame::Plain;
    request.verticalScroll = frame == PlaceholderFrame::BorderAndScroll;
    return request;
}

std::unique_ptr<ScreenObject> BuiltInWindow::makePlaceholderField(const PlaceholderRow& placeholder,
                                                                  const ScreenRect& rect) {
    return fieldFactory().makeControlField(placeholderRequest(placeholder, rect), *this);
}

void BuiltInWindow::closeWindowsOf(const Library& library) {
    std::vector<NativeWindow*> closing;
    NativeWindow* cursor = nullptr;
    while (nextWindow(cursor))
        if (auto* window = dynamic_cast<BuiltInWindow*>(cursor->windowObject());
            window && window->library() == &library)
            closing.push_back(cursor);
    // They go at once, not at the next pass: what they hold of the library must not outlive it.
    for (NativeWindow* native : closing) native->closeWindow(true);
}

void BuiltInWindow::postFocusTo(ScreenObject& field) {
    auto focus = std::make_unique<UiEvent>(kUiActivate);
    focus->setTarget(&field, true);
    focus->setWindow(field.nativeWindow(), true);
    mainEventQueue().postBack(std::move(focus));
}

void BuiltInWindow::closeWindow() {
    if (NativeWindow* native = nativeWindow()) native->closeWindow(false);
}

namespace {

/// The close box's request, as the window procedures hand it on or as the window object passes it to itself.
bool isCloseRequest(const Event& event) {
    if (const auto* input = dynamic_cast<const AppEvent*>(&event)) return input->code() == AppEventCode::CloseRequest;
    const auto* ui = dynamic_cast<const UiEvent*>(&event);
    return ui && ui->code() == kUiCloseRequest;
}

/// The same request once the window has been told of it as an event of its own, which it describes as event 10 of
/// the third category: the number that the edit events give a copy.
bool isReportedCloseRequest(const Event& event) {
    const auto* ui = dynamic_cast<const UiEvent*>(&event);
    return ui && ui->code() == kUiClassObject && ui->subCode() == kUiCloseRequest;
}

}  // namespace

void BuiltInWindow::defaultEventAction(Event& event, EventSlot& slot) {
    // A close request is the window's to end, before any of its actions can read it as a command of its own.
    if (isCloseRequest(event)) return WindowObject::defaultEventAction(event, slot);
    if (isReportedCloseRequest(event)) {
        closeWindow();
        slot.setNull();
        return;
    }
    const WindowAction action = WindowAction::of(event);
    if (!focusedFieldLetsGo(action)) {
        slot.setNull();
        return;
    }
    if (letControlTakeClick(action)) return WindowObject::defaultEventAction(event, slot);
    const bool handled = handleAction(action, event, slot);
    if (handled)
        slot.setNull();
    else
        WindowObject::defaultEventAction(event, slot);
    if (NativeWindow* native = nativeWindow(); native && !native->isClosing()) updateControls();
}

void BuiltInWindow::childTextEdited(ScreenObject& /*child*/) {
    if (NativeWindow* native = nativeWindow(); native && !native->isClosing()) updateControls();
}

void BuiltInWindow::processEvent(Event& event, EventSlot& slot) {
    auto* input = dynamic_cast<AppEvent*>(&event);
    if (!input || input->window() != nativeWindow()) return WindowObject::processEvent(event, slot);
    if (input->code() == AppEventCode::Press || input->code() == AppEventCode::DoubleClick) notePress(*input);
    WindowObject::processEvent(event, slot);
    if (input->code() == AppEventCode::Release && m_pressedList != 0) {
        const int32_t list = std::exchange(m_pressedList, 0);
        handleChosenLine(list, std::exchange(m_pressedTwice, false));
    }
}

void BuiltInWindow::notePress(const AppEvent& press) {
    m_pressedList = 0;
    m_pressedTwice = press.code() == AppEventCode::DoubleClick;
    // The second button opens a list's menu and chooses no line.
    if (isSecondButton(press.key())) return;
    const ScreenObject* hit = objectAt(press.point(), HitMode::Press);
    if (dynamic_cast<const ListViewField*>(hit) && hit->parent() == this && !listTellsItsClicks(hit->number()))
        m_pressedList = hit->number();
}

bool BuiltInWindow::focusedFieldLetsGo(const WindowAction& action) {
    if (!action.asksLeaveToClick()) return true;
    const ScreenObject* focused = currentField();
    if (focused == nullptr || focused->number() == action.control || findChild(focused->number(), true) != focused)
        return true;
    return fieldLeftByClick(focused->number());
}

bool BuiltInWindow::letControlTakeClick(const WindowAction& action) {
    if (!action.asksLeaveToClick()) return false;
    const ScreenObject* control = findChild(action.control);
    if (control == nullptr || control->parent() != this) return false;
    // A list tells the window of the line chosen as the press is released; a check box, a radio button and a combo
    // tell it of their new state once they have it.
    if (dynamic_cast<const ListViewField*>(control)) return true;
    if (const auto* button = dynamic_cast<const ButtonField*>(control)) return button->reportsClicks();
    if (const auto* choices = dynamic_cast<const DropDownField*>(control)) return choices->reportsPicks();
    return false;
}

void BuiltInWindow::handleChosenLine(int32_t list, bool twice) {
    Handle<ScreenObject> alive = handleOf(this);
    for (const bool second : {false, true}) {
        if (second && !twice) break;
        ChosenLineEvent event(list, second);
        EventSlot slot;
        if (handleAction(WindowAction::of(event), event, slot)) slot.setNull();
        runSlot(slot);
        if (!alive) return;
        NativeWindow* native = nativeWindow();
        if (!native || native->isClosing()) return;
        updateControls();
    }
}

void BuiltInWindow::notify(int32_t code, int32_t a, int32_t b) {
    // The notification goes to every window when the activation moves; a window is active while it is in front.
    if (code == kActivationChanged && nativeWindow()) {
        const bool active = frontWindow() == nativeWindow();
        if (active != m_active) {
            m_active = active;
            activationChanged(active);
            if (!nativeWindow() || nativeWindow()->isClosing()) return;
        }
    }
    WindowObject::notify(code, a, b);
}

void BuiltInWindow::setControlText(int32_t id, std::string_view text) {
    // Painting runs the window's updates too: drawing a field again that did not change would paint for ever.
    ScreenObject& field = control(id);
    if (field.text() == text) return;
    if (field.setText(text, false)) field.invalidate();
}

bool BuiltInWindow::isChecked(int32_t id) const {
    return fieldCheckState().isChecked(control(id));
}

void BuiltInWindow::setChecked(int32_t id, bool checked) {
    fieldCheckState().setChecked(control(id), checked);
}

void BuiltInWindow::checkBoxClicked(int32_t id) {
    fieldCheckState().checkBoxClicked(control(id));
}

void BuiltInWindow::showControl(int32_t id, bool shown) {
    ScreenObject& field = control(id);
    if (field.isShown() != shown) field.setVisible(shown);
}

void BuiltInWindow::enableControl(int32_t id, bool enabled) {
    ScreenObject& field = control(id);
    if (field.isDisabled() == enabled) field.setDisabled(!enabled);
}

int32_t BuiltInWindow::checkedButton(std::span<const int32_t> buttons) const {
    for (const int32_t id : buttons)
        if (isChecked(id)) return id;
    return 0;
}

void BuiltInWindow::checkButton(std::span<const int32_t> buttons, int32_t chosen) {
    for (const int32_t id : buttons) setChecked(id, id == chosen);
}

bool BuiltInWindow::takeButtonClick(const WindowAction& action, std::span<const int32_t> buttons) {
    for (const int32_t id : buttons) {
        if (!action.isClickOn(id)) continue;
        checkButton(buttons, id);
        return true;
    }
    return false;
}

int32_t BuiltInWindow::controlNumber(int32_t id, int32_t fallback) const {
    const std::string text = controlText(id);
    std::string_view digits = text;
    while (!digits.empty() && digits.front() == ' ') digits.remove_prefix(1);
    while (!digits.empty() && digits.back() == ' ') digits.remove_suffix(1);
    int32_t number = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    return error == std::errc() && end == digits.data() + digits.size() && !digits.empty() ? number : fallback;
}

}  // namespace pardo
