/*
 * Implements the common behaviour of screen objects: their place in the parent chain, visibility
 * and disabled state, drawing attributes, text, focus and event handling. Setters store the new
 * value first and ask for repainting only when something changed and the object is open. An event
 * enters at processEvent, which answers it through the slot, and whatever stays unanswered climbs
 * from parent to parent until the topmost object gives it to defaultEventAction. A filled slot,
 * even one set to null, marks the event as dealt with. State changes in instance windows are also
 * posted to the method queue.
 */
#include "runtime/shell/objects/ScreenObject.h"

#include <cstring>
#include <new>

#include "runtime/desktop/drawing/NativeDrawing.h"
#include "runtime/desktop/drawing/WindowSurface.h"
#include "runtime/desktop/windows/Caret.h"
#include "runtime/desktop/windows/NativeWindow.h"
#include "runtime/desktop/windows/RectList.h"
#include "runtime/desktop/windows/WindowManager.h"
#include "runtime/foundation/system/Cursor.h"
#include "runtime/foundation/text/CountedString.h"
#include "runtime/shell/ShellHost.h"
#include "runtime/shell/events/AppEvent.h"
#include "runtime/shell/events/CommandEvent.h"
#include "runtime/shell/events/Event.h"
#include "runtime/shell/events/EventQueue.h"
#include "runtime/shell/events/Focus.h"
#include "runtime/shell/events/UiEvent.h"
#include "runtime/shell/objects/AutomationHook.h"
#include "runtime/shell/objects/DdeLinkMarkers.h"
#include "runtime/shell/objects/WindowObject.h"

namespace pardo {

namespace {

// Raised before use, so the first object gets serial 1.
uint32_t objectSerials = 0;

/// Bytes of the length word in front of a text block's characters.

}  // namespace

// The classic look changes only the font and keeps the initial values of the struct, such as a
// white background and black text. The new look takes background, text and frame colours from the
// system; the foreground stays kDefaultColour in both.
DrawingAttributes DrawingAttributes::defaults(bool newLook) {
    DrawingAttributes attributes;
    attributes.font = defaultFont(1);
    if (newLook) {
        attributes.background = systemColourValue(SystemColour::Window);
        attributes.textColour = systemColourValue(SystemColour::WindowText);
        attributes.frameColour = systemColourValue(SystemColour::DarkShadow);
    }
    return attributes;
}

ScreenObject::ScreenObject(int32_t kind, int32_t subKind, ScreenObject* parent, const ScreenRect& rect)
    : m_kind(kind),
      m_subKind(subKind),
      m_serial(++objectSerials),
      m_rect(rect),
      m_requestedRect(rect),
      m_contentRect(rect),
      m_attributes(DrawingAttributes::defaults(NativeWindow::newLook())) {
    // The list of panes must already hold one pane here; it becomes the current pane and covers
    // the whole object.
    m_currentPane = m_panes.front().get();
    m_currentPane->rect = rect;
    setParent(parent);
}

ScreenObject::~ScreenObject() {
    destroyCaretOf(this);
}

void ScreenObject::setParent(ScreenObject* parent) {
    // The parent is held through a handle and not owned; a null parent makes this object the top
    // of its chain.
    m_parent = parent ? Handle<ScreenObject>(*parent) : Handle<ScreenObject>();
}

WindowObject* ScreenObject::window() {
    // The search starts at the parent, so a window object asked for its window gets the one around
    // it, not itself.
    for (ScreenObject* p = parent(); p; p = p->parent())
        if (auto* window = dynamic_cast<WindowObject*>(p)) return window;
    return nullptr;
}

void ScreenObject::setNativeWindow(NativeWindow* window) {
    m_nativeWindow = window;
    // Only an object without a parent takes on the size of the client area, so a child needs its
    // parent set before this call. Passing null leaves the rectangle as it was.
    if (!window || parent()) return;
    const ScreenRect client = windowManager().clientRect(window->handle());
    setRect({0, 0, client.width(), client.height()});
}

NativeWindow* ScreenObject::nativeWindow() const {
    if (m_nativeWindow) return m_nativeWindow;
    for (ScreenObject* p = parent(); p; p = p->parent())
        if (NativeWindow* w = p->nativeWindow()) return w;
    return nullptr;
}

// Without a native window this is the plain rectangle. Otherwise a child's part visible through
// its parents' panes, or a topmost object's rectangle, is cut to the client area: in a client area
// of 300 by 200, a topmost rectangle (250, 180, 350, 260) gives (250, 180, 300, 200).
ScreenRect ScreenObject::visibleRect() const {
    const NativeWindow* window = nativeWindow();
    if (!window) return m_rect;
    const ScreenRect client = windowManager().clientRect(window->handle());
    const ScreenRect shown = parent() ? panePathRect().visible : m_rect;
    return shown.intersected({0, 0, client.width(), client.height()});
}

// The loop stops at the topmost object, so the object and all its ancestors must be shown and the
// topmost one must have a native window.
bool ScreenObject::isShownOnScreen() const {
    const ScreenObject* object = this;
    for (; object->parent(); object = object->parent())
        if (!object->m_shown) return false;
    return object->m_shown && object->nativeWindow() != nullptr;
}

// Distinguishes the object's own flag from its real visibility, which depends on its ancestors
// too: showing a child of a hidden parent changes the flag but does not call visibilityChanged.
// The state event is posted on every call.
void ScreenObject::setVisible(bool shown) {
    const bool wasShown = isShownOnScreen();
    if (!shown) {
        if (activeObject() == this) setActiveObject(nullptr);
        if (currentField() == this) setCurrentField(nullptr);
    }
    // This must precede the new flag, since invalidate does nothing while m_shown is false and a
    // hidden object's area would not be repainted. When showing, it has no effect yet, and the
    // repaint comes from visibilityChanged.
    if (m_shown != shown) invalidate();
    m_shown = shown;
    postStateEvent(shown ? kUiNowShown : kUiNowHidden);
    if (const bool nowShown = isShownOnScreen(); nowShown != wasShown && m_open) visibilityChanged(nowShown);
}

void ScreenObject::visibilityChanged(bool /*shown*/) {
    invalidate();
}

void ScreenObject::setDisabled(bool disabled) {
    const bool changed = m_disabled != disabled;
    m_disabled = disabled;
    postStateEvent(disabled ? kUiNowDisabled : kUiNowEnabled);
    if (changed && m_open) enabledChanged();
}

// Brings the state into line with the attributes. The setters are called only where the two
// disagree, because each call posts a state event. m_shown and m_hiddenAttribute have opposite
// senses, so equal values are the disagreement: shown and hidden both true leads to
// setVisible(false).
void ScreenObject::applyStateAttributes() {
    if (m_disabled != m_disabledAttribute) setDisabled(m_disabledAttribute);
    if (m_shown == m_hiddenAttribute) setVisible(!m_hiddenAttribute);
}

// Looks at the attributes of the object and its ancestors, not at the current m_disabled state,
// which setDisabled can change separately.
bool ScreenObject::isDisabledByAttr() const {
    for (const ScreenObject* object = this; object; object = object->parent())
        if (object->m_disabledAttribute) return true;
    return false;
}

bool ScreenObject::isHiddenByAttr() const {
    for (const ScreenObject* object = this; object; object = object->parent())
        if (object->m_hiddenAttribute) return true;
    return false;
}

// Assigns the fields directly, so no repaint is asked for and no state event is posted. Text
// colour, frame colour, pattern and foreground option are not taken over.
void ScreenObject::copyAttributes(const ScreenObject& source) {
    const DrawingAttributes& from = source.m_attributes;
    m_attributes.font = from.font;
    m_attributes.textStyle = from.textStyle;
    m_attributes.foreground = from.foreground;
    m_attributes.background = from.background;
    m_attributes.pen = from.pen;
    m_shown = source.m_shown;
    m_disabled = source.m_disabled;
    m_frame = source.m_frame;
    m_splitX = source.m_splitX;
    m_splitY = source.m_splitY;
    m_float = source.m_float;
}

void ScreenObject::enabledChanged() {
    invalidate();
}

void ScreenObject::postStateEvent(int32_t code) {
    // A library that asks for them hears of every call in its window instances, also when nothing changed.
    const NativeWindow* window = nativeWindow();
    if (!window || window->windowId() != kInstanceWindowId || !shellHost().stateEventsPref(this)) return;
    constexpr int32_t kStateCommand = 8000;
    // The command goes in ahead of the event that carries the code and the target, so the queue
    // holds them in this order.
    methodQueue().postBack(std::make_unique<MenuCommandEvent>(kStateCommand));
    auto event = std::make_unique<UiEvent>(code);
    event->setTarget(this, true);
    methodQueue().postBack(std::move(event));
}

void ScreenObject::invalidate() {
    const NativeWindow* window = nativeWindow();
    if (!window || !m_shown) return;
    windowManager().invalidate(window->handle(), visibleRect());
}

// --- drawing attributes ---

namespace {

/// Stores a new value; true when it differs from the old one.
template <class T>
bool store(T& field, const T& value) {
    if (field == value) return false;
    field = value;
    return true;
}

}  // namespace

void ScreenObject::setForeground(ColourValue colour, uint16_t option) {
    // The single | is deliberate in effect: with || a changed colour would skip the second store
    // and lose the new option.
    const bool changed = store(m_attributes.foreground, colour) | store(m_attributes.foregroundOption, option);
    if (changed && m_open) invalidate(true, true);
}

void ScreenObject::setBackground(ColourValue colour, int pattern) {
    const bool changed =
        store(m_attributes.background, colour) | store(m_attributes.pattern, static_cast<int16_t>(pattern));
    if (changed && m_open) invalidate(true, true);
}

void ScreenObject::setFrameColour(ColourValue colour) {
    // store stands first in the condition so that the colour is kept even while the object is not
    // open.
    if (store(m_attributes.frameColour, colour) && m_open) invalidate(true, true);
}

void ScreenObject::setTextColour(ColourValue colour, bool redraw) {
    if (store(m_attributes.textColour, colour) && m_open && redraw) invalidate(true, true);
}

void ScreenObject::setPen(const PenSpec& pen) {
    if (!store(m_attributes.pen, pen) || !m_open) return;
    // The pen's width changes the content rectangle.
    layout();
    invalidate(true, true);
}

void ScreenObject::setFont(const FontSpec& font, uint8_t style) {
    // The fonts are compared byte by byte, which suits FontSpec only as long as it is plain data.
    const bool changed = std::memcmp(&m_attributes.font, &font, sizeof font) != 0 || m_attributes.textStyle != style;
    if (!changed) return;
    m_attributes.font = font;
    m_attributes.textStyle = style;
    if (m_open) invalidate(true, false);
}

// --- the text block ---

bool ScreenObject::textDiffers(std::string_view text) const {
    return text != m_textBlock;
}

// Returns false only when memory runs out. The copy is made in a local string first, so the old
// text survives that failure. onlyIfDifferent is also handed to textChanged as its redraw request,
// so the base version marks nothing for repainting when it is false.
bool ScreenObject::setText(std::string_view text, bool onlyIfDifferent) {
    if (onlyIfDifferent && !textDiffers(text)) return true;
    try {
        std::string block(text);
        m_textBlock = std::move(block);
    } catch (const std::bad_alloc&) {
        return false;
    }
    if (m_open) textChanged(onlyIfDifferent);
    return true;
}

void ScreenObject::setTextBlock(std::string block, bool redraw) {
    // The comparison has to come before the move, which replaces the old text.
    const bool asked = m_open && redraw && textBlockDiffers(block);
    m_textBlock = std::move(block);
    textChanged(asked);
}

bool ScreenObject::setTextFromString(const CountedString& text, bool onlyIfDifferent) {
    return setText(text.view(), onlyIfDifferent);
}

void ScreenObject::getTextAsString(CountedString& text) const {
    // Assigning cuts the text to the string's capacity.
    text = this->text();
}

// Copies at most capacity bytes and returns their number, without adding a terminator: 10 bytes of
// text with capacity 4 give 4. A negative capacity counts as 0, and then the buffer is not
// touched.
int32_t ScreenObject::copyTextOut(char* buffer, int32_t capacity) const {
    const std::string_view stored = text();
    const auto count = static_cast<int32_t>(std::min<std::size_t>(stored.size(), std::max(capacity, 0)));
    if (count > 0) std::memcpy(buffer, stored.data(), count);
    return count;
}

void ScreenObject::textChanged(bool redraw) {
    if (redraw) markPending(true, false);
}

void ScreenObject::processEvent(Event& event, EventSlot& slot) {
    // Tab and Shift-Tab move on from the object through the navigation of its window.
    if (auto* ui = dynamic_cast<UiEvent*>(&event); ui && slot.isEmpty()) {
        // This happens before any decision about the event, so one passed up the chain is reported
        // again, with the parent's kind and number, when the parent runs this code.
        reportToAutomation({.objectKind = m_kind,
                            .fieldNumber = m_number,
                            .action = ui->code(),
                            .key = ui->key(),
                            .point = ui->point()});
        // An event without a target belongs to the current field.
        const bool forThis = ui->target() == this || (!ui->target() && currentField() == this);
        if (ui->code() == kUiWheel && forThis) {
            // For the wheel, the key says which way to scroll and the subcode how often, at least
            // once.
            scrollByKey(static_cast<int>(ui->key().virtualKey()), std::max(ui->subCode(), 1));
            slot.setNull();
            return;
        }
        if ((ui->code() == kUiFieldClick || ui->code() == kUiFieldDoubleClick) && forThis) {
            slot.release(clickReply(*ui));
            return;
        }
        if ((ui->code() == kUiClick || ui->code() == kUiDoubleClick) && !isContainer()) {
            constexpr uint32_t kSecondaryButton = 1u << 17;
            const bool second = (ui->key().bits() & kSecondaryButton) != 0;
            // The flag tells the code called during tracking that this is a double click. The
            // earlier value is put back afterwards, since events handled in the modal loop may
            // start another tracking.
            const bool previous = std::exchange(m_trackingDoubleClick, ui->code() == kUiDoubleClick);
            trackPress(second ? kRightButton : kLeftButton, ui->point(), ui->key(), slot);
            m_trackingDoubleClick = previous;
            // A press that brought no reply is still marked as dealt with.
            if (slot.isEmpty()) slot.setNull();
            return;
        }
        if (ui->code() == kUiDragStart) {
            if (!ui->targetGone()) objectDragging().startDrag(*ui->target());
            slot.setNull();
            return;
        }
        // The range test relies on the field navigation codes lying next to each other. Without a
        // window the event ends here.
        if (ui->code() >= kUiNextField && ui->code() <= kUiPreviousFieldOut) {
            if (WindowObject* w = window()) w->childEvent(this, event, slot);
            return;
        }
    }
    if (!slot.isEmpty()) return;
    if (auto* app = dynamic_cast<AppEvent*>(&event); app && app->code() == AppEventCode::Key && keyEvent(*app, slot))
        return;
    if (ScreenObject* p = parent())
        p->processEvent(event, slot);
    else
        defaultEventAction(event, slot);
}

std::unique_ptr<UiEvent> ScreenObject::clickReply(const UiEvent& click) {
    constexpr int32_t kDoubleClicked = 4;
    constexpr int32_t kComboChosen = 89;
    constexpr int32_t kComboField = 1030;
    // A combo field answers 89 to single and double clicks alike; other kinds answer
    // kTargetClicked to a single click and 4 to a double one.
    const int32_t action = m_kind == kComboField           ? kComboChosen
                           : click.code() == kUiFieldClick ? kTargetClicked
                                                           : kDoubleClicked;
    std::unique_ptr<UiEvent> reply = newTargetEvent(this, action);
    reply->setKey(click.key());
    return reply;
}

// A container that does not override this passes the event to the object that owns its native
// window. The test against this keeps it from handing the event to itself.
void ScreenObject::childEvent(ScreenObject* /*child*/, Event& event, EventSlot& slot) {
    NativeWindow* window = nativeWindow();
    auto* owner = window ? dynamic_cast<ScreenObject*>(window->ownerObject()) : nullptr;
    if (owner && owner != this) owner->defaultEventAction(event, slot);
}

void ScreenObject::postKeyToMethodQueue(std::unique_ptr<UiEvent> keyEvent, EventSlot& slot) {
    constexpr int32_t kKeyCommand = 8002;
    auto notification = std::make_unique<UiEvent>(kUiLibraryKey);
    // The key is copied now, because keyEvent is moved into the queue below. The method queue will
    // then run the notification, command 8002 and the key event in that order.
    notification->setKey(keyEvent->key());
    // Each goes to the front, so they run in the reverse order.
    EventQueue& queue = methodQueue();
    queue.postFront(std::move(keyEvent));
    queue.postFront(std::make_unique<MenuCommandEvent>(kKeyCommand));
    queue.postFront(std::move(notification));
    slot.setNull();
}

void ScreenObject::defaultEventAction(Event& /*event*/, EventSlot& /*slot*/) {}

// Answers whether this object is the one hit, which depends on the purpose. Presses need a shown
// object that does not skip them, Acceptance takes a hidden one too, and the area modes want a
// shown object that is disabled or cannot be entered.
ScreenObject* ScreenObject::objectAt(ScreenPoint point, HitMode mode) {
    if (!showsAt(point)) return nullptr;
    switch (mode) {
        case HitMode::Press:
        case HitMode::DoublePress: return m_shown && !skipsPresses() ? this : nullptr;
        case HitMode::Acceptance: return this;
        case HitMode::Area:
        case HitMode::DoubleArea: return m_shown && (m_disabled || !m_enterable) ? this : nullptr;
        // Compares by number, so the order of the HitMode values matters: a remaining mode beyond
        // MouseOver finds nothing.
        default: return static_cast<int>(mode) > static_cast<int>(HitMode::MouseOver) || !m_shown ? nullptr : this;
    }
}

bool ScreenObject::skipsInput() const {
    // A disabled object is skipped like one that cannot be entered: the fields do not check their own disabled state
    // when an event reaches them.
    return !m_enterable || m_disabled;
}

bool ScreenObject::skipsPresses() const {
    // A disabled object keeps its scroll bars; trackPress lets them alone take the press.
    return !m_enterable || (m_disabled && !m_scrollBars);
}

ScreenObject* ScreenObject::findFocusable(bool enterable, bool /*backward*/) {
    // The object's own state decides here; canEnter is asked only when the caller wants an
    // enterable object.
    if (!m_shown || m_disabled) return nullptr;
    return !enterable || canEnter() ? this : nullptr;
}

ScreenObject* ScreenObject::findAccelerator(KeyCode /*key*/) {
    return nullptr;
}

bool ScreenObject::wantsEvent(int32_t code) const {
    // Tab, clicks and other events are skipped alike while the object cannot be entered or is disabled.
    if (parent() && !m_shown) return false;
    constexpr int32_t kUiSecondClick = 70;
    if (code == kUiClick || code == kUiSecondClick) {
        const auto* window = dynamic_cast<const WindowObject*>(parent());
        // The default and cancel buttons of the direct parent window decline these two click
        // codes, even when they are enabled.
        if (window && (window->defaultButton() == this || window->cancelButton() == this)) return false;
    }
    return !skipsInput();
}

namespace {

bool isButton(const ScreenObject* object) {
    return object && (object->objectKind() == ScreenObject::kButtonField ||
                      object->objectKind() == ScreenObject::kIconButtonField);
}

}  // namespace

WindowObject* ScreenObject::buttonsWindow() {
    // The object's own buttons when it is a container, else those of the grid that has the focus, else its
    // parent's.
    if (auto* own = dynamic_cast<WindowObject*>(this)) return own;
    if (ScreenObject* focus = activeObject(); focus && focus->objectKind() == kGridField)
        if (auto* grid = dynamic_cast<WindowObject*>(focus)) return grid;
    return dynamic_cast<WindowObject*>(parent());
}

// Turns Tab, Return and Escape into UI events in the slot and returns true when it did. A false
// answer lets processEvent pass the key on to the parent.
bool ScreenObject::keyEvent(const AppEvent& event, EventSlot& slot) {
    const KeyNumber key = event.key().virtualKey();
    if (key == KeyNumber::Tab) {
        slot.release(std::make_unique<UiEvent>(event.key().hasShift() ? kUiPreviousField : kUiNextField));
        return true;
    }
    const bool returnKey = key == KeyNumber::Enter || key == KeyNumber::KeypadEnter;
    if (!returnKey && key != KeyNumber::Escape) return false;
    // In the windows of an application, Return and Escape are the application's keys.
    const NativeWindow* native = nativeWindow();
    if (native && native->windowId() == kInstanceWindowId) return false;
    WindowObject* window = buttonsWindow();
    if (!window) return false;
    if (!returnKey) {
        ScreenObject* cancel = window->cancelButton();
        if (cancel) cancel->showPressed();
        // Without a cancel button the event still goes out, with a null target.
        slot.release(std::make_unique<UiEvent>(kUiCancel, event.point(), event.key(), cancel, nullptr));
        return true;
    }
    ScreenObject* declared = window->declaredDefaultButton();
    // In the new look, Return without Control acts as cancel when the declared default button is
    // also the cancel button and another default is in force at the moment.
    if (NativeWindow::newLook() && !event.key().hasControl() && declared && declared != window->defaultButton() &&
        declared == window->cancelButton()) {
        declared->showPressed();
        slot.release(std::make_unique<UiEvent>(kUiCancel, event.point(), event.key(), declared, nullptr));
        return true;
    }
    // A default object that is not a button is not shown pressed, and the event then carries a
    // null target.
    ScreenObject* button = isButton(window->defaultButton()) ? window->defaultButton() : nullptr;
    if (button) button->showPressed();
    slot.release(std::make_unique<UiEvent>(kUiDefaultAction, event.point(), event.key(), button, nullptr));
    return true;
}

void ScreenObject::gotFocus() {
    m_focus = true;
    // Only a direct parent that is a window object records the child; other parents are not told.
    if (auto* up = dynamic_cast<WindowObject*>(parent())) up->setCurrentChild(this);
    invalidate();
    invalidateDdeLinkMarkerOf(*this);
}

void ScreenObject::lostFocus() {
    invalidate();
    invalidateDdeLinkMarkerOf(*this);
    m_focus = false;
    // The caret goes with the focus; the destructor makes the same call for an object that dies
    // while having it.
    destroyCaretOf(this);
}

std::unique_ptr<Event> ScreenObject::trackMouseDown(HitMode /*mode*/, ScreenPoint /*point*/, KeyCode /*key*/) {
    return nullptr;
}

void ScreenObject::mouseOver(ScreenPoint point, KeyCode /*key*/) {
    if (auto* window = dynamic_cast<WindowObject*>(parent())) window->childMouseOver(*this, point);
}

// The split boxes of the scroll bars take precedence; everywhere else the arrow is set.
void ScreenObject::setCursorAt(ScreenPoint point) {
    if (!scrollBarCursorAt(point)) setCursorShape(CursorShape::Arrow);
}

bool ScreenObject::scrollBarCursorAt(ScreenPoint point) const {
    // The split box of the bar along the bottom moves sideways, the one of the bar along the side up and down.
    constexpr auto kSplitSideways = static_cast<CursorShape>(18);
    constexpr auto kSplitUpAndDown = static_cast<CursorShape>(17);
    if (!m_scrollBars) return false;
    for (const bool vertical : {false, true}) {
        if (!m_scrollBars->onSplitBox(point, vertical)) continue;
        setCursorShape(vertical ? kSplitUpAndDown : kSplitSideways);
        return true;
    }
    return false;
}

void ScreenObject::notify(int32_t /*code*/, int32_t /*a*/, int32_t /*b*/) {}

// More than a test: on success it sets the group-move flag of first, though not of second, and
// clearGroupMoveFlags takes it back. Both must be of the same button kind, and neither may be
// excluded. A run number of 0 means no group, so two buttons with 0 do not match.
bool sameButtonGroup(ScreenObject* first, ScreenObject* second) {
    if (!first || !second) return false;
    const int32_t kind = first->objectKind();
    if (kind != second->objectKind() || (kind != ScreenObject::kButtonField && kind != ScreenObject::kIconButtonField))
        return false;
    if (first->excludedFromGroup() || second->excludedFromGroup()) return false;
    if (first->buttonGroupRun() == 0 || first->buttonGroupRun() != second->buttonGroupRun()) return false;
    first->setGroupMoves(true);
    return true;
}

void clearGroupMoveFlags(ScreenObject* first, ScreenObject* second) {
    if (first) first->setGroupMoves(false);
    if (second) second->setGroupMoves(false);
}

// A handle that handleOf made from null counts as not live, just like one whose object is gone.
bool isLiveObject(const Handle<ScreenObject>& object) {
    return object.get() != nullptr;
}

Handle<ScreenObject> handleOf(ScreenObject* object) {
    return object ? Handle<ScreenObject>(*object) : Handle<ScreenObject>();
}

}  // namespace pardo
