#include "runtime/shell/objects/ScreenObject.h"

#include "runtime/desktop/windows/Caret.h"
#include "runtime/desktop/windows/NativeWindow.h"
#include "runtime/desktop/windows/WindowManager.h"
#include "runtime/shell/events/Event.h"
#include "runtime/shell/events/UiEvent.h"
#include "runtime/shell/objects/WindowObject.h"

namespace pardo {

namespace {

uint32_t objectSerials = 0;

}  // namespace

ScreenObject::ScreenObject(int32_t kind, int32_t subKind, ScreenObject* parent, const ScreenRect& rect)
    : m_kind(kind), m_subKind(subKind), m_serial(++objectSerials), m_rect(rect) {
    setParent(parent);
}

ScreenObject::~ScreenObject() {
    destroyCaretOf(this);
}

void ScreenObject::setParent(ScreenObject* parent) {
    m_parent = parent ? Handle<ScreenObject>(*parent) : Handle<ScreenObject>();
}

WindowObject* ScreenObject::window() {
    for (ScreenObject* p = parent(); p; p = p->parent())
        if (auto* window = dynamic_cast<WindowObject*>(p)) return window;
    return nullptr;
}

NativeWindow* ScreenObject::nativeWindow() const {
    if (m_nativeWindow) return m_nativeWindow;
    for (ScreenObject* p = parent(); p; p = p->parent())
        if (NativeWindow* w = p->nativeWindow()) return w;
    return nullptr;
}

void ScreenObject::setRect(const ScreenRect& rect) {
    invalidate();
    m_rect = rect;
    invalidate();
}

ScreenRect ScreenObject::visibleRect() const {
    const NativeWindow* window = nativeWindow();
    if (!window) return m_rect;
    const ScreenRect client = windowManager().clientRect(window->handle());
    return m_rect.intersected({0, 0, client.width(), client.height()});
}

void ScreenObject::setVisible(bool shown) {
    if (m_shown == shown) return;
    if (!shown) invalidate();
    m_shown = shown;
    if (shown) invalidate();
}

void ScreenObject::setDisabled(bool disabled) {
    if (m_disabled == disabled) return;
    m_disabled = disabled;
    invalidate();
}

void ScreenObject::invalidate() {
    const NativeWindow* window = nativeWindow();
    if (!window || !m_shown) return;
    windowManager().invalidate(window->handle(), visibleRect());
}

void ScreenObject::processEvent(Event& event, EventSlot& slot) {
    // Tab and Shift-Tab move on from the object through the navigation of its window.
    if (auto* ui = dynamic_cast<UiEvent*>(&event); ui && slot.isEmpty()) {
        if (ui->code() >= kUiNextField && ui->code() <= kUiPreviousFieldOut) {
            if (WindowObject* w = window()) w->processNavigation(this, event, slot);
            return;
        }
    }
    if (!slot.isEmpty()) return;
    if (ScreenObject* p = parent())
        p->processEvent(event, slot);
    else
        defaultEventAction(event, slot);
}

void ScreenObject::processNavigation(ScreenObject* /*from*/, Event& /*event*/, EventSlot& /*slot*/) {}

void ScreenObject::defaultEventAction(Event& /*event*/, EventSlot& /*slot*/) {}

ScreenObject* ScreenObject::objectAt(ScreenPoint point, HitMode /*mode*/) {
    return m_shown && m_rect.contains(point) ? this : nullptr;
}

ScreenObject* ScreenObject::findEnterable(bool enterable, bool /*backward*/) {
    if (!m_shown || m_disabled) return nullptr;
    return !enterable || canEnter() ? this : nullptr;
}

ScreenObject* ScreenObject::objectForKey(KeyCode /*key*/) {
    return nullptr;
}

bool ScreenObject::wantsEvent(int32_t /*code*/) const {
    return m_shown;
}

void ScreenObject::gotFocus() {
    m_focus = true;
    invalidate();
}

void ScreenObject::lostFocus() {
    invalidate();
    m_focus = false;
    destroyCaretOf(this);
}

std::unique_ptr<Event> ScreenObject::trackMouseDown(HitMode /*mode*/, ScreenPoint /*point*/, KeyCode /*key*/) {
    return nullptr;
}

void ScreenObject::mouseOver(ScreenPoint /*point*/, KeyCode /*key*/) {}

void ScreenObject::notify(int32_t /*code*/, int32_t /*a*/, int32_t /*b*/) {}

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

bool isLiveObject(const Handle<ScreenObject>& object) {
    return object.get() != nullptr;
}

Handle<ScreenObject> handleOf(ScreenObject* object) {
    return object ? Handle<ScreenObject>(*object) : Handle<ScreenObject>();
}

}  // namespace pardo
