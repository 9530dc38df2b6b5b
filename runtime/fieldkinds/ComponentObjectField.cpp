#include "runtime/fieldkinds/ComponentObjectField.h"

#include <array>
#include <utility>

#include "runtime/desktop/windows/NativeWindow.h"
#include "runtime/shell/events/AppEvent.h"
#include "runtime/shell/events/UiEvent.h"

namespace pardo {
namespace {

constexpr int kReleaseAction = ScreenObject::kReleasedInside;
constexpr int32_t kComponentTakesRelease = 1;
constexpr int32_t kFirstRuntimeCursor = 1;
constexpr int32_t kLastRuntimeCursor = 16;
constexpr CursorShape kDragCursor = CursorShape::FirstOwn;

/// The message for an event that describes itself with a category, or none for the categories not listed.
ComponentMessage describedMessage(int32_t category, bool& known) {
    struct Row {
        int32_t first;
        int32_t last;
        ComponentMessage message;
    };
    static constexpr std::array<Row, 8> kRows = {{
        {0, 2, ComponentMessage::DescribedField},
        {3, 3, ComponentMessage::DescribedNavigation},
        {4, 4, ComponentMessage::DescribedKind4},
        {5, 5, ComponentMessage::DescribedKind5},
        {6, 6, ComponentMessage::DescribedKind6},
        {7, 7, ComponentMessage::DescribedKind7},
        {8, 8, ComponentMessage::DescribedKind8},
        {10, 10, ComponentMessage::DescribedList},
    }};
    for (const Row& row : kRows)
        if (category >= row.first && category <= row.last) {
            known = true;
            return row.message;
        }
    known = false;
    return ComponentMessage::DescribedField;
}

/// A user-interface event of a key, as it comes or as the class of event that it became.
bool isKeyEvent(const Event& event) {
    if (event.kind() != EventKind::UserInterface) return false;
    const auto& ui = static_cast<const UiEvent&>(event);
    return ui.code() == kUiKey || ui.subCode() == kUiKey;
}

}  // namespace

ComponentObjectField::ComponentObjectField(FieldDefinition&& definition, std::string_view name)
    : ComponentObjectField(kObjectKind, std::move(definition), name) {}

ComponentObjectField::ComponentObjectField(int32_t objectKind, FieldDefinition&& definition, std::string_view name)
    : FieldObject(objectKind, std::move(definition)), m_name(name.substr(0, kLongestName)) {
    m_state.name = m_name;
    m_state.library = this->definition().text;
    m_state.format = this->definition().format;
}

std::unique_ptr<FieldObject> ComponentObjectField::make(FieldDefinition&& definition, WindowObject& /*window*/) {
    const std::string name = definition.name;
    return std::make_unique<ComponentObjectField>(std::move(definition), name);
}

std::unique_ptr<FieldObject> ComponentField::make(FieldDefinition&& definition, WindowObject& /*window*/) {
    const std::string name = definition.name;
    return std::make_unique<ComponentField>(std::move(definition), name);
}

ComponentObjectField::~ComponentObjectField() {
    if (!isOpen() || !servesPlugin()) return;
    Service<ComponentCalls>::get().stateChanged(*this, false);
    noteValue({});
}

ComponentMessage ComponentObjectField::mouseMessage(int action) {
    const int32_t low = static_cast<int32_t>(ComponentMessage::MouseBase) + action;
    if (low > static_cast<int32_t>(ComponentMessage::LastMouse))
        return static_cast<ComponentMessage>(static_cast<int32_t>(ComponentMessage::HighMouseBase) + action);
    return static_cast<ComponentMessage>(low);
}

int32_t ComponentObjectField::send(ComponentMessage message) {
    if (servesPlugin()) return 0;
    m_state.answer = Service<ComponentCalls>::get().callComponent(*this, message);
    return m_state.answer;
}

void ComponentObjectField::markRedraw() {
    m_redrawPending = true;
    if (isOpen()) invalidate(true, false);
}

void ComponentObjectField::open() {
    ScreenObject::open();
    m_shownAndEnabled = isShown() && !isDisabled();
    noteValue(text());
    m_state.value = valueItem();
    NativeWindow* window = nativeWindow();
    m_state.window = window ? window->handle() : 0;
    m_state.firstAnswer = 0;
    send(ComponentMessage::Opened);
    if (m_state.firstAnswer == 0) markRedraw();
    deriveScrollFlags(hasFrame());
}

void ComponentObjectField::paintPane(const PaneView& /*view*/, const ScreenRect& /*clip*/) {
    NativeWindow* window = nativeWindow();
    m_state.window = window ? window->handle() : 0;
    m_state.appearance = attributes();
    m_redrawPending = false;
    send(ComponentMessage::Painted);
}

void ComponentObjectField::paint(const ScreenRect& area) {
    if (isShown()) ScreenObject::paint(area);
}

void ComponentObjectField::gotFocus() {
    ScreenObject::gotFocus();
    send(ComponentMessage::GotFocus);
}

void ComponentObjectField::lostFocus() {
    ScreenObject::lostFocus();
    send(ComponentMessage::LostFocus);
}

void ComponentObjectField::textChanged(bool redraw) {
    ScreenObject::textChanged(redraw);
    if (isOpen()) noteValue(text());
    send(ComponentMessage::TextChanged);
    if (redraw) markRedraw();
}

void ComponentObjectField::redisplayValue() {
    send(ComponentMessage::TextChanged);
    markRedraw();
}

void ComponentObjectField::enabledChanged() {
    ScreenObject::enabledChanged();
    send(ComponentMessage::EnabledChanged);
    noteState();
}

void ComponentObjectField::setVisible(bool shown) {
    ScreenObject::setVisible(shown);
    if (isOpen()) noteState();
}

void ComponentObjectField::noteValue(std::string_view now) {
    if (!servesPlugin() || now == m_toldValue) return;
    const std::string old = std::exchange(m_toldValue, std::string(now));
    Service<ComponentCalls>::get().valueReplaced(*this, old, now);
}

void ComponentObjectField::visibilityChanged(bool shown) {
    FieldObject::visibilityChanged(shown);
    // Its own hiding comes through setVisible; a change that its flag does not explain is a container's.
    if (isShown()) m_containersShow = shown;
    if (isOpen()) noteState();
}

void ComponentObjectField::noteState() {
    const bool now = isShown() && m_containersShow && !isDisabled();
    if (!servesPlugin()) return;
    if (std::exchange(m_shownAndEnabled, now) != now) Service<ComponentCalls>::get().stateChanged(*this, now);
}

void ComponentObjectField::processEvent(Event& event, EventSlot& slot) {
    if (!slot.isEmpty()) return;
    if (servesPlugin() && Service<ComponentCalls>::get().offerEvent(*this, event)) return slot.setNull();
    if (event.kind() == EventKind::Application) {
        auto& application = static_cast<AppEvent&>(event);
        if (application.code() == AppEventCode::Key) {
            m_state.key = application.key();
            send(ComponentMessage::Key);
            // Tab and Shift-Tab then move on from the field as from any other.
            if (application.key().virtualKey() == KeyNumber::Tab) ScreenObject::processEvent(event, slot);
            return;
        }
        // The others, such as the mouse moving, go on to the window, which the current field would otherwise keep
        // from hearing of them.
        return ScreenObject::processEvent(event, slot);
    }
    // A press is followed as on any field, so that the component hears of its steps and its release.
    if (const auto* ui = dynamic_cast<const UiEvent*>(&event);
        ui && (ui->code() == kUiClick || ui->code() == kUiDoubleClick))
        return ScreenObject::processEvent(event, slot);
    EventDescription described;
    if (!event.describe(described)) return;
    bool known = false;
    const ComponentMessage message = describedMessage(described.category, known);
    if (known) send(message);
    if (isKeyEvent(event)) {
        m_caret = textLength();
        if (isOpen()) {
            invalidate(true, false);
            paintPending();
        }
        slot.setNull();
    }
}

void ComponentObjectField::mouseAction(int code, ScreenPoint /*point*/, int32_t /*column*/, int32_t /*row*/,
                                       KeyCode /*key*/, bool /*secondButton*/, EventSlot& reply) {
    const int32_t answer = send(mouseMessage(code));
    if (code == kReleaseAction && answer == kComponentTakesRelease) {
        auto click = std::make_unique<UiEvent>(isTrackingDoubleClick() ? kUiDoubleClick : kUiNothing);
        click->setTarget(this, false);
        reply.release(std::move(click));
    }
}

CursorShape ComponentObjectField::showCursorAt(ScreenPoint /*point*/, bool dragging) {
    CursorShape shape = kDragCursor;
    if (!dragging) {
        send(ComponentMessage::CursorOver);
        const int32_t index = m_state.cursorIndex;
        const bool ownCursor = index >= kFirstRuntimeCursor && index <= kLastRuntimeCursor;
        shape = ownCursor ? static_cast<CursorShape>(index) : CursorShape::Arrow;
    }
    setCursorShape(shape);
    return shape;
}

void ComponentObjectField::deriveScrollFlags(bool hasBorder) {
    setFrame(hasBorder);
}

}  // namespace pardo
