/*
 * Implements a container of screen objects, which can sit in another container or stand for a
 * native window. It owns its children in an order that serves painting, hit tests and field
 * navigation alike, the later ones lying on top. Native events reach defaultEventAction, which
 * hands them to handleAppEvent and its handlers; these release a UiEvent in the slot, set the slot
 * to null, or leave it empty so that the base class acts. Next and previous field requests take
 * another path, through processEvent and processNavigation. Bars live apart from the children, in
 * WindowBands, and are asked first in hit tests.
 */
#include "runtime/shell/objects/WindowObject.h"

#include <algorithm>

#include "runtime/desktop/drawing/WindowSurface.h"
#include "runtime/desktop/windows/NativeWindow.h"
#include "runtime/desktop/windows/WindowManager.h"
#include "runtime/foundation/core/Error.h"
#include "runtime/shell/ShellHost.h"
#include "runtime/shell/events/AppEvent.h"
#include "runtime/shell/events/CommandEvent.h"
#include "runtime/shell/events/EventQueue.h"
#include "runtime/shell/events/Focus.h"
#include "runtime/shell/events/UiEvent.h"
#include "runtime/shell/events/WaitEvent.h"

namespace pardo {

namespace {

/// The window whose activating click may be followed by a double-click.
WindowId activationClickWindow = 0;
/// The fatal error of a field that a window must have and has not.
constexpr int32_t kNoSuchField = 1210;
/// How near the main window's edges a Control-secondary press asks for the window menus.
constexpr int kEdgeReach = 29;

bool isSecondary(KeyCode key) {
    constexpr uint32_t kSecondaryButton = 1u << 17;
    return (key.bits() & kSecondaryButton) != 0;
}

std::unique_ptr<UiEvent> eventFor(int32_t code, const AppEvent& event, ScreenObject* target, NativeWindow* window) {
    return std::make_unique<UiEvent>(code, event.point(), event.key(), target, window);
}

}  // namespace

// Starts with number 0 and no parent; insertChild of a containing window sets the parent later.
WindowObject::WindowObject(int32_t windowId, int32_t kind, const ScreenRect& rect)
    : ScreenObject(kind, 0, nullptr, rect), m_windowId(windowId) {}

WindowObject::~WindowObject() = default;

// Takes ownership of the child and puts it in front of `before`. Without `before`, or when that is
// no direct child, the new one goes to the end. It is not opened here.
ScreenObject& WindowObject::insertChild(std::unique_ptr<ScreenObject> child, ScreenObject* before) {
    child->setParent(this);
    if (!before) return *m_children.emplace_back(std::move(child));
    auto at = std::find_if(m_children.begin(), m_children.end(), [&](const auto& c) { return c.get() == before; });
    return **m_children.insert(at, std::move(child));
}

// Searches depth first in child order: a child is compared before its own descendants, and the
// first match wins when a number occurs twice. With `required`, a miss raises the fatal error,
// which placeAfterLabel relies on when it dereferences the result.
ScreenObject* WindowObject::findChild(int32_t number, bool required) const {
    for (const auto& child : m_children) {
        if (child->number() == number) return child.get();
        // Only window objects are containers; asking is cheaper than a cast at every child.
        if (child->isContainer())
            if (ScreenObject* found = static_cast<const WindowObject&>(*child).findChild(number)) return found;
    }
    if (required) fatalError(ErrorCode{kNoSuchField});
    return nullptr;
}

// Hands ownership back to the caller. Only direct children are looked at; for another object the
// result is null and nothing changes.
std::unique_ptr<ScreenObject> WindowObject::unlinkChild(ScreenObject& child) {
    auto at = std::find_if(m_children.begin(), m_children.end(), [&](const auto& c) { return c.get() == &child; });
    if (at == m_children.end()) return nullptr;
    std::unique_ptr<ScreenObject> taken = std::move(*at);
    m_children.erase(at);
    // The window must not go on naming a front child or button that it no longer holds, even
    // though the object itself lives on in `taken`.
    for (Handle<ScreenObject>* reference : {&m_frontChild, &m_defaultButton, &m_cancelButton, &m_declaredDefault})
        if (reference->get() == &child) *reference = {};
    taken->setParent(nullptr);
    return taken;
}

// The new child goes in before the old one comes out, so it gets the same place in the order, and
// both exist while the references move over. The caller receives the old child.
std::unique_ptr<ScreenObject> WindowObject::replaceChild(std::unique_ptr<ScreenObject> child, ScreenObject& old) {
    const bool opened = old.isOpen();
    ScreenObject& replacement = insertChild(std::move(child), &old);
    // Presses and the look for what lies under the pointer pass by a child that is not open.
    if (opened && !replacement.isOpen()) replacement.open();
    // This must come before unlinkChild, which clears whichever of these references still names
    // the old child.
    for (Handle<ScreenObject>* reference : {&m_frontChild, &m_defaultButton, &m_cancelButton, &m_declaredDefault})
        if (reference->get() == &old) *reference = handleOf(&replacement);
    if (currentField() == &old) setCurrentField(&replacement);
    if (activeObject() == &old) setActiveObject(&replacement);
    return unlinkChild(old);
}

// The declared default is kept apart, so a call with `declared` false changes the present default
// button and leaves the declared one to return to.
void WindowObject::setDefaultButton(ScreenObject* button, bool declared) {
    m_defaultButton = handleOf(button);
    if (declared) m_declaredDefault = m_defaultButton;
}

// Looks at direct children only, unlike findChild, which also goes into nested containers.
bool WindowObject::hasChildWithId(int32_t number) const {
    return std::any_of(m_children.begin(), m_children.end(), [&](const auto& c) { return c->number() == number; });
}

// Fits the label to its text and moves the field up to it. The label of field 5 is child 905; with
// its left edge at 10 and a text 40 wide, the label ends at 52 and the field starts at 54, its
// width unchanged.
void WindowObject::placeAfterLabel(int32_t number) {
    constexpr int32_t kLabelOffset = 900;
    constexpr std::size_t kLongestLabel = 255;
    constexpr int kLabelGap = 2;
    constexpr int kFieldGap = 4;
    ScreenObject& field = *findChild(number, true);
    ScreenObject& label = *findChild(number + kLabelOffset, true);
    NativeDrawing* record = field.drawing();
    const std::string_view text = label.text().substr(0, kLongestLabel);
    // The label's text is measured in the field's font and style. Without a drawing to measure
    // with, the width counts as 0.
    const int width = record ? record->textWidth(text, field.attributes().font, field.attributes().textStyle) : 0;
    ScreenRect labelRect = label.getRequestedRect();
    labelRect.right = labelRect.left + width + kLabelGap;
    label.setRect(labelRect);
    ScreenRect fieldRect = field.getRequestedRect();
    fieldRect = fieldRect.translated(labelRect.left + width + kFieldGap - fieldRect.left, 0);
    field.setRect(fieldRect);
}

// Brings the child to the front here and then this window to the front in its parent, and so on
// up, so the whole branch becomes current. A null child leaves the window without a front child.
void WindowObject::setCurrentChild(ScreenObject* child) {
    ScreenObject* previous = frontChild();
    setFrontChild(child);
    if (child && child != previous && isShownOnScreen()) {
        // What lay above the new current child is repainted under it.
        const ScreenRect area = child->rect();
        if (previous && previous->isShown() && previous->rect().intersects(area)) previous->invalidate(true, true);
        // Walking back from the last child to the new current one meets just the siblings that are
        // painted after it. The previous child was dealt with above and is passed over.
        for (auto it = m_children.rbegin(); it != m_children.rend() && it->get() != child; ++it) {
            ScreenObject& sibling = **it;
            if (&sibling != previous && sibling.isShown() && !sibling.isDisabled() && sibling.rect().intersects(area))
                sibling.invalidate(true, true);
        }
        scrollIntoView(*child);
    }
    // This also runs when the child was current already, since the parents may still have another
    // branch in front.
    if (auto* up = dynamic_cast<WindowObject*>(parent())) up->setCurrentChild(this);
}

// Scrolls the pane by whole scroll units, and only as far as needed to show the child; one that
// already shows leaves the position as it is.
void WindowObject::scrollIntoView(const ScreenObject& child) {
    // Of a wide child, a pane at its left edge shows only the start.
    constexpr int kWideChild = 50;
    ScrollPane& pane = getScrollPosition();
    const ScrollSettings& scroll = scrollSettings();
    ScreenRect area = child.rect();
    if (pane.column == 0 && area.width() > kWideChild) area.right = area.left + kWideChild;
    const ScreenRect& view = pane.rect;
    // Gives the first unit to show along one axis. With position 0, a view from 0 to 100, unit 10
    // and a child from 200 to 220, first is 20, last is 22 and count is 10, so the answer is 12. A
    // child larger than the view, say 200 to 400, gives min(20, 30) = 20: its start wins over its
    // end.
    auto firstShowing = [](int position, int low, int high, int viewLow, int viewHigh, int unit) {
        const int first = (low - viewLow) / unit, last = (high - viewLow + unit - 1) / unit;
        const int count = std::max((viewHigh - viewLow) / unit, 1);
        if (first < position) return first;
        if (last > position + count) return std::min(first, last - count);
        return position;
    };
    const int32_t column = firstShowing(pane.column, area.left, area.right, view.left, view.right, scroll.unitX);
    const int32_t row = firstShowing(pane.row, area.top, area.bottom, view.top, view.bottom, scroll.unitY);
    scrollPaneTo(pane, column, row);
}

// Pushes the window's own state down to each child, whatever state the child had.
void WindowObject::enabledChanged() {
    ScreenObject::enabledChanged();
    for (const auto& child : m_children) child->setDisabled(isDisabled());
}

// With a native window the visible part is its whole client area, counted from 0,0; without one
// the base class's rule holds.
ScreenRect WindowObject::visibleRect() const {
    if (!m_nativeWindow) return ScreenObject::visibleRect();
    const ScreenRect client = windowManager().clientRect(m_nativeWindow->handle());
    return {0, 0, client.width(), client.height()};
}

void WindowObject::setFrontChild(ScreenObject* child) {
    m_frontChild = handleOf(child);
}

// A child that is hidden or closed on its own account is not told, because its window's change
// makes no difference to whether it shows.
void WindowObject::visibilityChanged(bool shown) {
    ScreenObject::visibilityChanged(shown);
    for (const auto& child : m_children)
        if (child->isShown() && child->isOpen()) child->visibilityChanged(shown);
}

// The bands' objects are not among the children, so they need a call of their own.
void WindowObject::open() {
    ScreenObject::open();
    if (m_bands) m_bands->open();
    for (const auto& child : m_children) child->open();
}

// Made on first use. The other methods test m_bands for null instead of calling this, so a window
// without bars never gets an empty set of them.
WindowBands& WindowObject::bands() {
    if (!m_bands) m_bands = std::make_unique<WindowBands>(*this);
    return *m_bands;
}

// The bands cut their strips from what the base class leaves as content, so a new band size takes
// effect only when the rectangle is set again, as WindowBands::contentChanged does.
ScreenRect WindowObject::contentRectOf(const ScreenRect& rect) const {
    const ScreenRect content = ScreenObject::contentRectOf(rect);
    return m_bands ? m_bands->contentOf(content) : content;
}

ScreenPoint WindowObject::contentShift() const {
    return m_bands ? m_bands->contentShift() : ScreenPoint{};
}

// floatChildren does not reach the bands' objects, so they are placed again here when the
// rectangle changes.
void WindowObject::rectChanged(const ScreenRect& rect, const ScreenRect& content) {
    ScreenObject::rectChanged(rect, content);
    if (m_bands) m_bands->layout();
}

// The bands come after the base class's painting, so nothing of it covers them; a pass for the
// frame alone leaves them out.
void WindowObject::paintInPath(const PaneView& view, const ScreenRect& clip, bool frameOnly) {
    ScreenObject::paintInPath(view, clip, frameOnly);
    if (m_bands && !frameOnly) m_bands->paint(clip);
}

// The isClosing test keeps a close that is asked for while the native window is closing from
// starting a second one.
void WindowObject::close(bool /*flag*/) {
    if (m_nativeWindow && !m_nativeWindow->isClosing()) m_nativeWindow->closeWindow(false);
}

void WindowObject::paintChildren(const ScreenRect& area) {
    for (const auto& child : m_children)
        if (child->isShown() && child->visibleRect().intersects(area)) child->paint(area);
}

void WindowObject::drawFrameAround(ScreenObject& object, const ScreenRect& area) {
    constexpr int kFrameGap = 3;
    constexpr int kFrameWidth = 2;
    constexpr ColourValue kFrameColour = 0x000000;
    if (!object.isOpen() || !m_nativeWindow) return;
    // Around the window itself the frame must lie inside, as there is no room to draw beyond the
    // client area. Around another object it lies outside: one from 10 to 50 gets a frame from 7 to
    // 53.
    const ScreenRect frame = &object == this ? visibleRect().inset(kFrameGap, kFrameGap)
                                             : object.visibleRect().inset(-kFrameGap, -kFrameGap);
    if (!frame.intersects(area)) return;
    NativeDrawing& drawing = drawingOf(*m_nativeWindow);
    const Rect16 rect = Rect16::of(frame.left, frame.top, frame.right, frame.bottom);
    PenSpec pen;
    pen.setWidth(kFrameWidth);
    drawing.beginDraw(rect);
    drawing.drawRectangle(rect, kFrameColour, pen, 0);
    drawing.endDraw();
}

// Only keys pressed with Alt count, and a disabled window takes none. The window's children are
// asked before the object, so a key that both claim goes to the window's.
void keyForChild(WindowObject& window, ScreenObject& object, AppEvent& event, EventSlot& slot) {
    if (event.code() != AppEventCode::Key || !event.key().hasAlt()) return;
    const NativeWindow* native = window.nativeWindow();
    if (native && native->isDisabled()) return;
    ScreenObject* target = window.findAccelerator(event.key());
    if (!target) target = object.findAccelerator(event.key());
    if (!target) return;
    slot.release(std::make_unique<UiEvent>(kUiKeyFor, event.point(), event.key(), target, nullptr));
}

// --- events ---

void WindowObject::processEvent(Event& event, EventSlot& slot) {
    if (auto* ui = dynamic_cast<UiEvent*>(&event);
        ui && slot.isEmpty() && !ui->key().hasAlt() && (ui->code() == kUiNextField || ui->code() == kUiPreviousField)) {
        // The focus enters from outside: a next request lands on the first field that can take it,
        // a previous request on the last. When no child is found, the base class handles the
        // event.
        ScreenObject* first = findFocusable(true, ui->code() == kUiPreviousField);
        if (first && first != this) {
            auto go = std::make_unique<UiEvent>(kUiNavigateTo);
            go->setTarget(first);
            slot.release(std::move(go));
            return;
        }
    }
    ScreenObject::processEvent(event, slot);
}

// Moves the focus on from the child `from`. A plain request looks among the siblings after or
// before it; when none is left it becomes an outward request. A window with a parent turns an
// outward request back into a plain one for the parent, with itself as `from`, while a window
// without one wraps around.
void WindowObject::processNavigation(ScreenObject* from, Event& event, EventSlot& slot) {
    auto* ui = dynamic_cast<UiEvent*>(&event);
    // This test and the one for `outward` rely on the order of the codes: the four navigation
    // codes lie together, the two outward ones last.
    if (!ui || !slot.isEmpty() || ui->code() < kUiNextField || ui->code() > kUiPreviousFieldOut) return;
    const bool backward = ui->code() == kUiPreviousField || ui->code() == kUiPreviousFieldOut;
    const bool outward = ui->code() >= kUiNextFieldOut;
    const bool enterable = !ui->key().hasAlt();
    WindowObject* up = parent() ? parent()->window() : nullptr;
    if (outward && up) {
        UiEvent inner(backward ? kUiPreviousField : kUiNextField);
        up->childEvent(this, inner, slot);
        return;
    }
    // With Alt held, containers are not entered, so when this window is itself the current field
    // the step belongs to the level above.
    if (!outward && ui->key().hasAlt() && up && currentField() == this) {
        up->childEvent(this, event, slot);
        return;
    }
    // Walk the children from `from`; outward without a parent the walk starts again at the first (or last).
    auto position = std::find_if(m_children.begin(), m_children.end(), [&](const auto& c) { return c.get() == from; });
    const bool restart = outward || position == m_children.end();
    const long count = static_cast<long>(m_children.size());
    // The index starts one step off, because the loop moves before it looks. Going forward from
    // child 1 it first tries child 2; on a restart with four children it begins at -1 or 4 and
    // first tries 0 or 3.
    long index = restart ? (backward ? count : -1) : position - m_children.begin();
    for (index += backward ? -1 : 1; index >= 0 && index < count; index += backward ? -1 : 1) {
        ScreenObject* found = m_children[index]->findFocusable(enterable, backward);
        if (!found) continue;
        // Arriving at the field that already has the focus, as after wrapping round a window with
        // a single field, means there is nowhere to go.
        if (found == currentField()) return;
        auto go = std::make_unique<UiEvent>(kUiNavigateTo);
        go->setTarget(found);
        slot.release(std::move(go));
        return;
    }
    // An outward request has just been through all the children, so sending it out again would
    // only repeat the search.
    if (outward) return;
    if (from && from != currentField()) setCurrentField(from);
    slot.release(std::make_unique<UiEvent>(backward ? kUiPreviousFieldOut : kUiNextFieldOut));
    convertPendingEvent(kUiClassNavigation, slot);
}

ScreenObject* WindowObject::findAccelerator(KeyCode key) {
    for (const auto& child : m_children)
        if (ScreenObject* found = child->findAccelerator(key)) return found;
    return nullptr;
}

// Without `enterable` the window answers as one field, by the base class's rule, and a closed
// window does the same. Otherwise the children are asked, from the end when going backward, so
// that stepping back into a container lands on its last field.
ScreenObject* WindowObject::findFocusable(bool enterable, bool backward) {
    if (!enterable || !isOpen()) return ScreenObject::findFocusable(enterable, backward);
    auto ask = [&](const std::unique_ptr<ScreenObject>& child) { return child->findFocusable(enterable, backward); };
    if (backward) {
        for (auto it = m_children.rbegin(); it != m_children.rend(); ++it)
            if (ScreenObject* found = ask(*it)) return found;
    } else {
        for (const auto& child : m_children)
            if (ScreenObject* found = ask(child)) return found;
    }
    return nullptr;
}

// A single child is enough for the window to decline the two click codes; other codes are left to
// the base class.
bool WindowObject::wantsEvent(int32_t code) const {
    if (!m_children.empty() && (code == kUiClick || code == kUiDoubleClick)) return false;
    return ScreenObject::wantsEvent(code);
}

// Asks the bands, then the front child, then the children from last to first. A point that meets
// none of them belongs to the window itself, so callers compare the result with `this`; null comes
// back when the window is closed, except under Acceptance, which searches closed windows too.
ScreenObject* WindowObject::objectAt(ScreenPoint point, HitMode mode) {
    const bool searches = mode == HitMode::Acceptance || isOpen();
    if (!searches) return nullptr;
    if (m_bands)
        if (ScreenObject* band = m_bands->objectAt(point, mode)) return band;
    if (m_children.empty()) return this;
    auto test = [&](ScreenObject* child) -> ScreenObject* {
        if (!child || !child->isOpen() || !child->isShown() || !child->showsAt(point)) return nullptr;
        return child->objectAt(point, mode);
    };
    // The front child lies on top whatever its place in the order. The loop below may ask it
    // again, which does no harm as it has already declined.
    if (ScreenObject* hit = test(frontChild())) return hit;
    for (auto it = m_children.rbegin(); it != m_children.rend(); ++it)
        if (ScreenObject* hit = test(it->get())) return hit;
    return this;
}

void WindowObject::notify(int32_t code, int32_t a, int32_t b) {
    if (code == kActivationChanged && m_closeWhenDeactivated && m_nativeWindow) {
        constexpr int32_t kKeepsOpenKindA = 60, kKeepsOpenKindB = 4002;
        const NativeWindow* front = frontWindow();
        const bool keeps = front && (front->windowId() == kKeepsOpenKindA || front->windowId() == kKeepsOpenKindB);
        // Having no front window at all also counts as deactivation. Once the window closes, the
        // children are not told of the change.
        if (front != m_nativeWindow && !keeps) {
            close(false);
            return;
        }
    }
    if (code == kColoursChanged) invalidate();
    for (const auto& child : m_children) child->notify(code, a, b);
}

// The first test keeps an event without a window from matching an object without a native one.
// After a true answer m_nativeWindow is therefore not null, which handleResize, handleMove and
// handlePress rely on.
bool WindowObject::isOwnWindow(const AppEvent& event) const {
    return event.window() && event.window() == m_nativeWindow;
}

// Does nothing once the slot is filled. A close request can name another window, whose object then
// gets the event in place of this one.
void WindowObject::defaultEventAction(Event& event, EventSlot& slot) {
    if (!slot.isEmpty()) return;
    if (auto* app = dynamic_cast<AppEvent*>(&event)) {
        handleAppEvent(*app, slot);
        if (!slot.isEmpty()) return;
    } else if (auto* ui = dynamic_cast<UiEvent*>(&event); ui && ui->code() == kUiCloseRequest) {
        NativeWindow* other = ui->window();
        if (ui->hasTargetSerial() || (other && other != m_nativeWindow)) {
            // An event can outlive the window that it names, so this is asked before the pointer
            // is followed.
            if (isOpenWindow(other))
                if (auto* object = dynamic_cast<ScreenObject*>(other->windowObject())) {
                    object->defaultEventAction(event, slot);
                    return;
                }
        }
        if (m_nativeWindow) m_nativeWindow->closeWindow(false);
        slot.setNull();
        return;
    }
    ScreenObject::defaultEventAction(event, slot);
}

void WindowObject::handleAppEvent(AppEvent& event, EventSlot& slot) {
    const bool own = isOwnWindow(event);
    switch (event.code()) {
        case AppEventCode::Key: return handleKey(event, slot);
        case AppEventCode::NonClientPress:
        case AppEventCode::NonClientDoubleClick: {
            if (own) return;
            NativeWindow* other = event.window();
            auto* object = other ? dynamic_cast<ScreenObject*>(other->windowObject()) : nullptr;
            // A press on the frame of another window goes on only if that window's object accepts
            // the point; otherwise the slot is set to null and no event is made.
            if (!object || !object->objectAt(event.point(), HitMode::Acceptance)) {
                slot.setNull();
                return;
            }
            const int32_t code =
                event.code() == AppEventCode::NonClientPress ? kUiNonClientPress : kUiNonClientDoubleClick;
            slot.release(eventFor(code, event, nullptr, other));
            return;
        }
        case AppEventCode::NonClientRelease:
            if (!own) slot.setNull();
            return;
        case AppEventCode::Press:
        case AppEventCode::DoubleClick: return handlePress(event, slot);
        case AppEventCode::Release:
            if (own) slot.setNull();
            return;
        case AppEventCode::MouseMove: return handleMove(event, slot);
        case AppEventCode::HelpPress:
        case AppEventCode::HelpNonClientPress: return handleHelpPress(event, slot);
        case AppEventCode::CloseRequest: slot.release(std::make_unique<UiEvent>(kUiCloseRequest)); return;
        case AppEventCode::Resized:
        case AppEventCode::Maximised:
        case AppEventCode::Restored: return handleResize(event, slot);
        case AppEventCode::Moved:
            if (!own) return;
            // The flag is read and cleared in one step, so it swallows a single move and later
            // ones are reported again.
            if (std::exchange(systemCommandMoveFlag(), false)) {
                slot.setNull();  // a move that came with minimising, maximising or restoring
            } else if (shellHost().moveEventsOn()) {
                postWindowInstanceEvent(slot, kUiInstanceMoved, this);
            } else {
                slot.setNull();
            }
            return;
        case AppEventCode::Minimised:
        case AppEventCode::RestoredFromMinimised:
            if (!own) return;
            postWindowInstanceEvent(
                slot, event.code() == AppEventCode::Minimised ? kUiInstanceMinimised : kUiInstanceRestored, this);
            slot.setNull();
            return;
        default: return;
    }
}

// Sizes below the minimum are raised: 40 by 30 becomes 61 by 43 with the new look and 61 by 45
// with the old one.
void WindowObject::resize(int width, int height) {
    constexpr int kMinimumWidth = 61;
    constexpr int kMinimumHeightNewLook = 43;
    constexpr int kMinimumHeightOldLook = 45;
    const int minimumHeight = NativeWindow::newLook() ? kMinimumHeightNewLook : kMinimumHeightOldLook;
    // The children follow the content, which the bands leave of the client area.
    const ScreenRect before = getContentRect();
    setRect({0, 0, std::max(width, kMinimumWidth), std::max(height, minimumHeight)});
    floatChildren(getContentRect().right - before.right, getContentRect().bottom - before.bottom);
}

// Lets the children follow a change of the content by dx and dy, each axis on its own. With dx 20,
// a child with moveRight shifts by 20, one with stretchRight becomes 20 wider, and one with both
// does both.
void WindowObject::floatChildren(int dx, int dy) {
    for (const auto& child : m_children) {
        const FloatFlags& flags = child->floatFlags();
        const int moveX = flags.moveRight ? dx : 0, moveY = flags.moveDown ? dy : 0;
        if (moveX != 0 || moveY != 0) child->moveBy(moveX, moveY);
        const int growX = flags.stretchRight ? dx : 0, growY = flags.stretchDown ? dy : 0;
        if (growX == 0 && growY == 0) continue;
        child->resizeBy(growX, growY);
        // A nested window passes on only what it grew by itself; one that merely moved hands
        // nothing to its children.
        if (auto* container = dynamic_cast<WindowObject*>(child.get())) container->floatChildren(growX, growY);
    }
}

void WindowObject::handleResize(AppEvent& event, EventSlot& slot) {
    if (!isOwnWindow(event)) return;
    const ScreenRect client = windowManager().clientRect(m_nativeWindow->handle());
    const bool newSize = client.width() != rect().width() || client.height() != rect().height();
    // The object follows its window's size whether or not the application hears of it.
    if (newSize) resize(client.width(), client.height());
    // A Resized event that brings no new size is dropped, whereas maximising and restoring are
    // reported even at the same size.
    if ((newSize || event.code() != AppEventCode::Resized) && shellHost().windowEventsOn()) {
        const int32_t code = event.code() == AppEventCode::Resized     ? kUiInstanceResized
                             : event.code() == AppEventCode::Maximised ? kUiInstanceMaximised
                                                                       : kUiInstanceRestoredSize;
        postWindowInstanceEvent(slot, code, this);
        return;
    }
    slot.setNull();
}

// A key that is no accelerator here, or that comes while the window is disabled, leaves the slot
// empty, so the base class's default action still gets it.
void WindowObject::handleKey(AppEvent& event, EventSlot& slot) {
    if (m_nativeWindow && m_nativeWindow->isDisabled()) return;
    ScreenObject* target = findAccelerator(event.key());
    if (!target) return;
    auto keyEvent = eventFor(kUiKeyFor, event, target, nullptr);
    if (m_windowId == kInstanceWindowId && shellHost().keyEventsPref(this))
        return postKeyToMethodQueue(std::move(keyEvent), slot);
    slot.release(std::move(keyEvent));
}

void WindowObject::doPendingUpdates() {
    // Cleared before the painting, so that an update asked for meanwhile is not wiped out
    // afterwards.
    m_pendingUpdates = false;
    paintPending();
    if (m_nativeWindow) m_nativeWindow->updateNow();
}

// Gives true only when the slot has been filled; on false handlePress goes on with the press as
// with an ordinary one. The object of the clicked window decides, which need not be this one.
bool WindowObject::contextPress(AppEvent& event, EventSlot& slot) {
    constexpr int32_t kFirstEditor = 7000, kLastEditor = 7999;
    NativeWindow* clicked = event.window();
    auto* object = clicked ? dynamic_cast<ScreenObject*>(clicked->windowObject()) : nullptr;
    if (!object) return false;
    const int32_t kind = object->objectKind();
    const bool takes = clicked->windowId() == kInstanceWindowId      ? !shellHost().secondaryMousePref(object)
                       : kind >= kFirstEditor && kind <= kLastEditor ? shellHost().editorTakesContextPress(object)
                                                                     : true;
    ScreenObject* at = object->objectAt(event.point(), HitMode::Context);
    if (at && textPicking().isOn()) {
        // While the debugger runs, the press first asks about the name under it; without one it goes on as usual.
        Handle<ScreenObject> alive(*at);
        at->trackPress(kInspectionButton, event.point(), event.key(), slot);
        if (!slot.isEmpty()) return true;
        // The press may have done away with the object, and `at` must not be used after that.
        if (!alive) return false;
    }
    // Tested only here, so that the debugger's question above is also asked where context presses
    // are refused.
    if (!takes) return false;
    std::unique_ptr<Event> made = at ? at->trackMouseDown(HitMode::Context, event.point(), event.key()) : nullptr;
    if (!made) return false;
    slot.release(std::move(made));
    return true;
}

// Sorts a press in a fixed order, where the first case that applies ends it: a context press, a
// press in another window, Control with the secondary button near the main window's edges, the
// rest of an activating double-click, the scroll bars, an area of its own, and last the object
// hit.
void WindowObject::handlePress(AppEvent& event, EventSlot& slot) {
    const bool twice = event.code() == AppEventCode::DoubleClick;
    if (!twice && isSecondary(event.key()) && contextPress(event, slot)) return;
    NativeWindow* clicked = event.window();
    if (!isOwnWindow(event)) {
        auto* object = clicked ? dynamic_cast<ScreenObject*>(clicked->windowObject()) : nullptr;
        if (!object || !object->objectAt(event.point(), HitMode::Acceptance)) {
            slot.setNull();
            return;
        }
        if (clicked->passesClicks() || inSecondList(m_nativeWindow)) {
            slot.release(eventFor(twice ? kUiInactiveDoubleClick : kUiInactivePress, event, nullptr, clicked));
            return;
        }
        auto activate =
            std::make_unique<UiEvent>(kUiNonClientPress, windowManager().cursor(), event.key(), nullptr, clicked);
        slot.release(std::move(activate));
        // Remembered so that the second press of a double-click, which arrives when this window is
        // already active, can be told from a fresh double-click.
        activationClickWindow = clicked->handle();
        return;
    }
    if (m_nativeWindow && m_nativeWindow->isDisabled()) return;
    if (isSecondary(event.key()) && event.key().hasControl() && !twice) {
        const ScreenPoint inMain = m_nativeWindow->toMainClient(event.point());
        const ScreenRect main = windowManager().mainClient();
        // With a main client area of 800 by 600 from 0,0, x below 29 is near the left, and x from
        // 771 or y from 571 is near the right or bottom. The left edge wins in the lower left
        // corner, and the top edge does not count.
        const bool nearLeft = inMain.x < main.left + kEdgeReach;
        const bool nearRightOrBottom = inMain.x >= main.right - kEdgeReach || inMain.y >= main.bottom - kEdgeReach;
        if (nearLeft || nearRightOrBottom) {
            slot.release(
                std::make_unique<AppEvent>(nearLeft ? AppEventCode::ControlNearLeft : AppEventCode::ControlNearRight,
                                           nullptr, inMain, event.key()));
            return;
        }
    }
    if (twice && m_nativeWindow && activationClickWindow == m_nativeWindow->handle()) {
        // The second press of a double-click that activated the window comes back as a press, after the activation.
        auto again = std::make_unique<AppEvent>(AppEventCode::Press, m_nativeWindow, event.point(), event.key());
        // Both go to the front of the queue, so the one posted last is taken first: the wait holds
        // the press back until the method queue is idle.
        mainEventQueue().postFront(std::move(again));
        mainEventQueue().postFront(std::make_unique<WaitEvent>(WaitEvent::Condition::MethodQueueIdle));
        activationClickWindow = 0;
        slot.setNull();
        return;
    }
    // Another press that gets this far ends the chance, so a later double-click counts as an
    // ordinary one.
    activationClickWindow = 0;
    ScreenObject* hit = objectAt(event.point(), twice ? HitMode::DoublePress : HitMode::Press);
    // The window's own scroll bars and split boxes take the presses that land on them.
    if (hit == this && !isSecondary(event.key()) && scrollBars() && scrollBars()->press(event.point(), event.key())) {
        slot.setNull();
        return;
    }
    if (hit == this) {
        ScreenObject* area = objectAt(event.point(), twice ? HitMode::DoubleArea : HitMode::Area);
        // The window itself counts as an area only for points outside its visible part; a point
        // inside goes on to the ordinary click below.
        if (area && area->hasMouseEvents() && (area != this || !visibleRect().contains(event.point()))) {
            Handle<ScreenObject> alive = handleOf(area);
            postPointOutsideEvent(area, false, isSecondary(event.key()), event.point());
            if (!alive) return;
            if (!twice && area->wantsListClicks()) notifyListOfClick(area, event.point());
            if (!(area == this && objectKind() == static_cast<int32_t>(ObjectKind::BuiltIn900))) {
                slot.release(eventFor(twice ? kUiAreaDoublePress : kUiAreaPress, event, area, nullptr));
                convertPendingEvent(kUiClassNavigation, slot);
            }
            return;
        }
    }
    if (!hit || !hit->hasMouseEvents()) return;
    // Posting the outside event may destroy the object, so a handle watches it and `hit` is not
    // touched once that is empty.
    Handle<ScreenObject> alive = handleOf(hit);
    postPointOutsideEvent(hit, false, isSecondary(event.key()), event.point());
    if (!alive) {
        slot.setNull();
        return;
    }
    if (!twice && hit->wantsListClicks()) notifyListOfClick(hit, event.point());
    // A click on the window itself names no target; one on another object carries that object in
    // the event.
    if (hit == this)
        slot.release(eventFor(twice ? kUiDoubleClick : kUiClick, event, nullptr, nullptr));
    else
        slot.release(eventFor(twice ? kUiDoubleClickOn : kUiClickOn, event, hit, nullptr));
}

void WindowObject::handleHelpPress(AppEvent& event, EventSlot& slot) {
    if (!isOwnWindow(event)) return;
    if (ScreenObject* helped = objectAt(event.point(), HitMode::Help); helped && helped != this) {
        ScreenObject* container = helped->parent() && helped->parent() != this ? helped->parent() : helped;
        container->mouseOver(event.point(), event.key());
    } else {
        shellHost().clearHelpContext();
    }
    shellHost().endHelpMode();
    // One press ends help mode whatever it hit. Handling the same point as a move then brings
    // cursor and field tracking up to date and sees to the slot.
    handleMove(event, slot);
}

void WindowObject::handleMove(AppEvent& event, EventSlot& slot) {
    if (!isOwnWindow(event)) return;
    const bool showsHelp =
        shellHost().isHelpAvailable() && m_nativeWindow->isVisible() && m_nativeWindow->hasOwnFocus();
    ScreenObject* over = objectAt(event.point(), HitMode::MouseOver);
    if (over && over != this) {
        // The container shows the help of what lies in it.
        ScreenObject* container = over->parent() && over->parent() != this ? over->parent() : over;
        // Help takes the point in the main window's coordinates, while the hit test and the cursor
        // use this window's own.
        if (showsHelp) container->mouseOver(m_nativeWindow->toMainClient(event.point()), event.key());
        if (!m_keepCursor) over->setCursorAt(event.point());
        // Compared with the field already under the pointer, so that moving about inside one field
        // posts nothing new.
        if (over != fieldUnderMouse()) postMouseMoveToField(over, slot);
    } else {
        if (!m_keepCursor) setCursorAt(event.point());
        if (showsHelp) shellHost().clearHelpContext();
        if (fieldUnderMouse()) postMouseLeaveField(slot);
    }
    // A move that produced no event ends here, so defaultEventAction does not find the slot
    // untouched.
    if (slot.isEmpty()) slot.setNull();
}

}  // namespace pardo
