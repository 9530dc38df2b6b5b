/*
 * Keeps a record for each runtime window in step with its managed window in the window manager.
 * One registry holds the shared state: the records, two z-order lists, the active window, the
 * pop-ups and the look. Opening a window places its frame, creates the managed window and, unless
 * the kind joins no list, links the record at the back of one. Closing has two stages: closeWindow
 * marks the record and tells its object, then destroy unlinks it and passes the activation on
 * before the memory is freed. Walks therefore meet closing windows, and no pointer to a record may
 * be kept across a call that can free it.
 */
#include "runtime/desktop/windows/NativeWindow.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "runtime/desktop/windows/Caret.h"
#include "runtime/desktop/windows/MessagePump.h"
#include "runtime/desktop/windows/PluginWindowHooks.h"
#include "runtime/desktop/windows/WindowManager.h"

namespace pardo {

namespace {

/// The longest title a window keeps.
constexpr size_t kMaxTitle = 255;
/// Icons of the new look are numbered this much above those of the old.
constexpr int32_t kNewLookIconOffset = 1000;

struct WindowRegistry {
    WindowList first;
    WindowList second;
    // This and the two pop-up pointers own nothing; destroy() clears whichever of them names the
    // window that goes.
    NativeWindow* front = nullptr;
    NativeWindow* shownPopup = nullptr;
    NativeWindow* secondPopup = nullptr;
    bool runtimeActive = true;
    bool newLook = true;
    // Counted up before use, so the first window gets serial 1 and 0 means that none was made.
    uint32_t serials = 0;
    /// Every record, in the order made; `owned` keeps them alive until they are freed.
    std::vector<NativeWindow*> all;
    // Held through pointers so that a record keeps its address when the vector grows; the lists,
    // the handles' lookups and the objects refer to records by raw pointer.
    std::vector<std::unique_ptr<NativeWindow>> owned;
};

// Built at first use, so it does not depend on the order in which static objects of other source
// files are initialised.
WindowRegistry& registry() {
    static WindowRegistry windows;
    return windows;
}

// The constructor passes the opposite of this answer to setType, so a window around one of these
// kinds is not given a minimise box there.
bool isInstanceObjectKind(int32_t kind) {
    return kind == static_cast<int32_t>(ObjectKind::Plain) || kind == static_cast<int32_t>(ObjectKind::BuiltIn400) ||
           kind == static_cast<int32_t>(ObjectKind::WindowInstance) ||
           kind == static_cast<int32_t>(ObjectKind::BuiltIn900);
}

// Only the low byte counts: type 0x205 is kind 5 with the sizable flag, and so has no list.
bool hasNoList(uint16_t type) {
    const auto kind = static_cast<WindowKind>(type & 0xFF);
    return kind == WindowKind::PaneOutsideLists || kind == WindowKind::ToolOutsideLists;
}

// The callers run destroy() first. The destructor that runs inside the erase then finds the window
// already destroyed and returns before it touches lists, activation or hooks. The pointer is
// dangling afterwards.
void freeWindow(NativeWindow* window) {
    WindowRegistry& r = registry();
    std::erase(r.all, window);
    std::erase_if(r.owned, [window](const std::unique_ptr<NativeWindow>& w) { return w.get() == window; });
}

/// The lists in the order of a walk from the front: the front window's list first.
std::pair<WindowList*, WindowList*> walkOrder() {
    WindowRegistry& r = registry();
    if (r.second.isEmpty()) return {&r.first, nullptr};
    // With the active window in the second list, that list is walked first; otherwise the walk
    // starts with the first list, even though the second is not empty.
    if (r.front && r.front->list() == &r.second) return {&r.second, &r.first};
    return {&r.first, &r.second};
}

}  // namespace

// --- the lists ---

void WindowList::pushFront(NativeWindow& window) {
    // The window must not be in a list: its old links are overwritten here without repairing the
    // neighbours they pointed to.
    window.m_list = this;
    window.m_previous = nullptr;
    window.m_next = m_front;
    if (m_front) m_front->m_previous = &window;
    m_front = &window;
    if (!m_back) m_back = &window;
}

void WindowList::pushBack(NativeWindow& window) {
    window.m_list = this;
    window.m_next = nullptr;
    window.m_previous = m_back;
    if (m_back) m_back->m_next = &window;
    m_back = &window;
    if (!m_front) m_front = &window;
}

void WindowList::insertAfter(NativeWindow& before, NativeWindow& window) {
    window.m_list = this;
    window.m_previous = &before;
    // The window takes over the successor first; setting before.m_next any earlier would lose the
    // rest of the list. Behind the last window, m_back moves instead of a neighbour's link.
    window.m_next = before.m_next;
    (before.m_next ? before.m_next->m_previous : m_back) = &window;
    before.m_next = &window;
}

void WindowList::unlink(NativeWindow& window) {
    // A window of the other list, or of none, is left alone, so a call on the wrong list cannot
    // move that list's ends.
    if (window.m_list != this) return;
    (window.m_previous ? window.m_previous->m_next : m_front) = window.m_next;
    (window.m_next ? window.m_next->m_previous : m_back) = window.m_previous;
    window.m_next = window.m_previous = nullptr;
    window.m_list = nullptr;
}

WindowList& firstWindowList() {
    return registry().first;
}
WindowList& secondWindowList() {
    return registry().second;
}
NativeWindow* frontWindow() {
    return registry().front;
}
void setFrontWindow(NativeWindow* window) {
    registry().front = window;
}
NativeWindow* shownPopup() {
    return registry().shownPopup;
}
NativeWindow* secondPopup() {
    return registry().secondPopup;
}
void setShownPopup(NativeWindow* window) {
    registry().shownPopup = window;
}
void setSecondPopup(NativeWindow* window) {
    registry().secondPopup = window;
}
bool isRuntimeActive() {
    return registry().runtimeActive;
}
void setRuntimeActive(bool active) {
    // The flag already has its new value when the hook runs, and setting the same state twice
    // tells the plug-ins nothing.
    if (std::exchange(registry().runtimeActive, active) != active) pluginWindowHooks().pluginActivationChanged(active);
}
bool& systemCommandMoveFlag() {
    // Kept outside the registry, so resetWindowLists leaves it as it is.
    static bool flag = false;
    return flag;
}
bool NativeWindow::newLook() {
    return registry().newLook;
}
void NativeWindow::setNewLook(bool on) {
    registry().newLook = on;
}

uint32_t lastWindowSerial() {
    return registry().serials;
}

// Searches every record and not just the lists, so that docks and frames outside them are found
// too. A destroyed record may still exist until it is freed, but is no longer found by its handle.
NativeWindow* nativeWindowOf(WindowId handle) {
    if (handle == kMainWindow) return nullptr;
    for (NativeWindow* window : registry().all)
        if (window->handle() == handle && !window->isDestroyed()) return window;
    return nullptr;
}

// The main window has no record, so a point that hits only it gives null, as does a window that is
// closing.
DesktopObject* windowObjectAtPoint(ScreenPoint point) {
    NativeWindow* window = nativeWindowOf(windowManager().hitTest(point).first);
    return window && !window->isClosing() ? window->windowObject() : nullptr;
}

void resetWindowLists() {
    WindowRegistry& r = registry();
    // Takes the newest record first and looks at the vector afresh each time, since destroying a
    // window runs hooks and activation. closeWindow is not used, so no object hears windowClosing.
    while (!r.all.empty()) {
        NativeWindow* window = r.all.back();
        window->destroy();
        freeWindow(window);
    }
    // The look is a setting and not state of the windows, so it outlives the reset; the serials
    // start again from 0 and the runtime counts as active.
    const bool newLook = r.newLook;
    r = WindowRegistry{};
    r.newLook = newLook;
}

namespace {

/// The frames of runtime windows stay in the area that toolbars leave free, no smaller than a window's smallest frame
/// and no larger than the frame around what its object shows.
class NativeFrameLimits final : public FrameLimitsSource {
public:
    FrameLimits limits(WindowId id, const ScreenRect& mainClient) const override {
        FrameLimits result{windowSystemHooks().freeClientArea(mainClient)};
        const NativeWindow* window = nativeWindowOf(id);
        // Without a live record only the free area limits the frame. That is so during the
        // constructor's call to create, when the record is not registered yet.
        if (window == nullptr) return result;
        const ScreenRect minimum = window->minimumFrame();
        result.minimumWidth = minimum.width();
        result.minimumHeight = minimum.height();
        // An object that shows nothing yet has an empty content rectangle; taking it as the
        // maximum would shrink the window to its borders, so the maximum is left unset.
        if (window->windowObject() != nullptr && !window->windowObject()->contentRect().isEmpty()) {
            const ScreenRect maximum = window->clientRectForObject();
            result.maximumWidth = maximum.width();
            result.maximumHeight = maximum.height();
        }
        return result;
    }
};

const NativeFrameLimits& nativeFrameLimits() {
    // Static, because the window manager is handed its address and the object has to outlive each
    // window that does so.
    static const NativeFrameLimits limits;
    return limits;
}

}  // namespace

// --- the record ---

NativeWindow::NativeWindow(std::unique_ptr<DesktopObject> windowObject, const ScreenRect& frame, uint16_t type,
                           bool instanceWindow)
    : m_windowObject(std::move(windowObject)), m_serial(++registry().serials) {
    // The type must be settled before the window is created, as the styles, the free area and the
    // choice of list all read m_type. No handle exists yet, so setType changes only the field
    // here.
    setType(type, m_windowObject && !isInstanceObjectKind(m_windowObject->objectKind()));
    if (instanceWindow) m_windowId = kInstanceWindowId;
    WindowManager& wm = windowManager();
    wm.setFrameLimits(&nativeFrameLimits());
    // The windows of the lists keep to what the docked toolbars leave; the docks and frames themselves, outside the
    // lists, lie anywhere in the main client area.
    const ScreenRect free = hasNoList(m_type) ? wm.mainClient() : windowSystemHooks().freeClientArea(wm.mainClient());
    ScreenRect placed = frame;
    // The right and bottom edges are handled before the left and top, so a frame too large for the
    // area keeps its top-left corner in view. With an area from 0 to 800, a frame from 700 to 1000
    // moves to 500 to 800; one from 0 to 1000 goes to -200 and then back to 0. The size never
    // changes.
    if (placed.right > free.right) placed = placed.translated(free.right - placed.right, 0);
    if (placed.bottom > free.bottom) placed = placed.translated(0, free.bottom - placed.bottom);
    if (placed.left < free.left) placed = placed.translated(free.left - placed.left, 0);
    if (placed.top < free.top) placed = placed.translated(0, free.top - placed.top);
    m_handle = wm.create(stylesForType(m_type), placed);
    registry().all.push_back(this);
    if (!hasNoList(m_type)) {
        // The bit test on Tool (4) also matches kinds 5, 6 and 7. Since 5 and 6 were excluded
        // above, kinds 4 and 7 of an instance are what float.
        const bool floats = instanceWindow && (m_type & static_cast<uint16_t>(WindowKind::Tool)) != 0;
        linkInto(floats ? registry().second : registry().first);
    }
    if (newLook()) setIcon(m_windowObject.get());
    // Comes last, so the object first learns of its window when handle, list and icon are in
    // place.
    if (m_windowObject) m_windowObject->setNativeWindow(this);
}

NativeWindow::~NativeWindow() {
    // Does nothing after an earlier destroy(); it matters for a record that goes without having
    // been closed.
    destroy();
    std::erase(registry().all, this);
}

NativeWindow& openNativeWindow(std::unique_ptr<DesktopObject> windowObject, const ScreenRect& frame, uint16_t type,
                               bool instanceWindow) {
    // The constructor enters the record in `all` and in its list; only the next line gives the
    // registry ownership. A record constructed directly belongs to its maker.
    auto window = std::make_unique<NativeWindow>(std::move(windowObject), frame, type, instanceWindow);
    return *registry().owned.emplace_back(std::move(window));
}

void NativeWindow::linkInto(WindowList& list) {
    list.pushBack(*this);
    // The list is a z-order, so the managed window has to go to the bottom as the record goes to
    // the back.
    windowManager().lower(m_handle);
}

// Drops the flags that a kind cannot carry before storing the type, so hasFlag may differ from
// what the caller passed. An uncaptioned dialog 0x501 becomes 0x001, while a captioned one, 0xD01,
// loses only the maximise box and becomes 0x901.
void NativeWindow::setType(uint16_t type, bool ownedByObject) {
    const auto kind = static_cast<WindowKind>(type & 0xFF);
    if (kind == WindowKind::Dialog && (type & kCaptioned)) {
        type &= ~kMaximiseBox;
    } else if (kind == WindowKind::Dialog || kind == WindowKind::BorderedPane || kind == WindowKind::PlainPane) {
        type &= ~(kSystemMenu | kMaximiseBox);
    } else if (kind < WindowKind::Tool || kind >= WindowKind::FloatingInstance) {
        // Panes and dialogs were dealt with above, so this concerns documents and floating
        // instances. A document 0x500 owned by its object becomes 0x4500.
        if ((type & kSystemMenu) && (type & kMaximiseBox) && ownedByObject) type |= kMinimiseBox;
    }
    m_type = type;
    if (m_handle) windowManager().setStyle(m_handle, stylesForType(m_type));
}

// Depends on the current look as well as the type, so the same type can give other borders after
// setNewLook. Windows that exist already keep their style until it is set again.
WindowStyle NativeWindow::stylesForType(uint16_t type) {
    WindowStyle style;
    const auto kind = static_cast<WindowKind>(type & 0xFF);
    auto has = [type](uint16_t f) { return (type & f) != 0; };
    switch (kind) {
        case WindowKind::Dialog:
            if (has(kCaptioned)) {
                style.caption = true;
                style.systemMenu = has(kSystemMenu);
                style.modalFrame = true;
                style.contextHelp = newLook();
            } else {
                style.dialogFrame = true;
            }
            break;
        case WindowKind::BorderedPane: style.border = true; break;
        case WindowKind::PlainPane: break;
        case WindowKind::Tool:
        case WindowKind::ToolOutsideLists:
            // The old look draws the frame of tool windows itself.
            style.customFrame = !newLook();
            style.toolCaption = !style.customFrame;
            style.systemMenu = kind == WindowKind::Tool && has(kSystemMenu);
            break;
        case WindowKind::PaneOutsideLists: style.border = !newLook(); break;
        // Documents and floating instances come here, as does a low byte that names no kind.
        default:
            style.caption = true;
            style.systemMenu = has(kSystemMenu);
            style.maximiseBox = has(kMaximiseBox);
            style.minimiseBox = has(kMinimiseBox);
            style.contextHelp = newLook();
            break;
    }
    // Applies to every kind, after its own style: under the new look 0x304 gives a tool caption, a
    // system menu, a sizing frame and a client edge.
    if (has(kSizable)) {
        style.sizable = true;
        style.clientEdge = newLook();
    }
    return style;
}

void NativeWindow::setCurrentField(DesktopObject* field) {
    // Read before the handle is replaced, because the hook needs both fields. When it runs,
    // currentField() already gives the new one.
    DesktopObject* old = m_currentField.get();
    m_currentField = field ? Handle<DesktopObject>(*field) : Handle<DesktopObject>();
    if (old != field) windowSystemHooks().currentFieldReplaced(old, field);
}

void NativeWindow::setOwnerObject(DesktopObject* owner, bool owned) {
    m_owner = owner ? Handle<DesktopObject>(*owner) : Handle<DesktopObject>();
    m_owned = owned;
}

// --- geometry ---

ScreenRect NativeWindow::getRect() const {
    return windowManager().frameRect(m_handle);
}

// Gives the client area, not the outer frame, except for a minimised window, where it is the outer
// frame. getRect always gives the outer frame.
ScreenRect NativeWindow::getFrameRect() const {
    return m_minimised ? getRect() : windowManager().clientRect(m_handle);
}

ScreenRect NativeWindow::getNormalRect() const {
    return windowManager().normalFrame(m_handle);
}

ScreenRect NativeWindow::getNormalFrameRect() const {
    // A minimised window has no useful client area at present, so the one it will have again is
    // worked out from its normal frame and its type's borders.
    return m_minimised ? clientFromFrame(getNormalRect()) : getFrameRect();
}

bool NativeWindow::isZoomed() const {
    return windowManager().frameState(m_handle) == WindowManager::FrameState::Maximised;
}

void NativeWindow::moveRepaint(const ScreenRect& rect, bool repaint) {
    windowManager().setFrame(m_handle, rect, repaint);
    if (m_minimised) updateActiveState();
}

void NativeWindow::moveClient(const ScreenRect& rect) {
    const ScreenRect frame = frameFromClient(rect);
    // An unchanged frame is not set again, which spares the window manager a move without effect.
    if (frame != getRect()) move(frame);
}

// The result is an outer frame: the object's content rectangle with this window's borders around
// it. Without an object it is the borders around an empty rectangle.
ScreenRect NativeWindow::clientRectForObject() const {
    return frameFromClient(m_windowObject ? m_windowObject->contentRect() : ScreenRect{});
}

ScreenRect NativeWindow::minimumFrame() const {
    constexpr int kMinimumClient = 15;
    return frameFromClient({0, 0, kMinimumClient, kMinimumClient});
}

ScreenPoint NativeWindow::toMainClient(ScreenPoint clientPoint) const {
    return clientPoint + windowManager().clientRect(m_handle).topLeft();
}

ScreenRect NativeWindow::frameFromClient(uint16_t type, const ScreenRect& client) {
    return WindowManager::frameFromClient(stylesForType(type), client);
}

ScreenRect NativeWindow::clientFromFrame(uint16_t type, const ScreenRect& frame) {
    return WindowManager::clientFromFrame(stylesForType(type), frame);
}

FrameInsets NativeWindow::frameInsets(uint16_t type) {
    const int sizingLessOne = FrameMetrics::kSizingFrame - 1;
    switch (static_cast<WindowKind>(type & 0xFF)) {
        case WindowKind::Document:
            // Sizability matters for documents only; the other kinds have the same insets with or
            // without the flag.
            if (type & kSizable) return {};
            return {sizingLessOne, sizingLessOne, sizingLessOne, sizingLessOne};
        case WindowKind::BorderedPane:
        case WindowKind::Tool: return {sizingLessOne, sizingLessOne, sizingLessOne, sizingLessOne};
        case WindowKind::PlainPane:
            return {FrameMetrics::kSizingFrame, FrameMetrics::kSizingFrame, FrameMetrics::kSizingFrame,
                    FrameMetrics::kSizingFrame};
        default: return {};
    }
}

// --- title, icon, visibility, focus ---

void NativeWindow::setTitle(std::string_view text) {
    // A title of 300 characters keeps its first 255. The view still points into the caller's text.
    text = text.substr(0, std::min(text.size(), kMaxTitle));
    const auto kind = this->kind();
    if (kind == WindowKind::Tool || kind == WindowKind::ToolOutsideLists) {
        // A tool window's caption shows its title; only one with a title of its own has it as its window title,
        // which the window lists go by.
        m_titleCopy = text;
        windowManager().setTitle(m_handle, (m_type & kCaptioned) ? text : std::string_view(), m_titleCopy);
    } else {
        windowManager().setTitle(m_handle, text);
    }
    windowSystemHooks().refreshWindowMenu();
}

std::string NativeWindow::getTitle() const {
    return windowManager().title(m_handle);
}

void NativeWindow::show(bool visible) {
    // Returning early also saves rebuilding the window menu when nothing changed.
    if (isVisible() == visible) return;
    windowManager().show(m_handle, visible);
    windowSystemHooks().refreshWindowMenu();
}

bool NativeWindow::isVisible() const {
    return windowManager().isVisible(m_handle);
}

void NativeWindow::setIcon(const DesktopObject* windowObject) {
    // The number is chosen once, for documents only. A later change of look or object does not
    // alter it, because m_icon is then no longer 0.
    if (kind() != WindowKind::Document || m_icon != 0) return;
    const int32_t number = windowObject ? windowObject->iconNumber() : DesktopObject::kDefaultIcon;
    // An object with icon number 12 gets 1012 in the new look and 12 in the old.
    m_icon = newLook() ? number + kNewLookIconOffset : number;
}

void NativeWindow::setFocus() {
    // A plug-in gets the first chance at the focus; if it takes it, the window manager is not
    // asked.
    if (pluginWindowHooks().pluginTakeFocus()) return;
    windowManager().setFocus(m_handle);
}

bool NativeWindow::hasOwnFocus() const {
    if (m_ownFocus) return true;
    const NativeWindow* focused = nativeWindowOf(windowManager().focus());
    // The focus may lie in another window: it counts as this window's own when both have the same
    // owner.
    return focused && focused->ownerObject() == ownerObject();
}

void NativeWindow::updateNow() {
    WindowManager& wm = windowManager();
    // A hidden window keeps its damage for the time when it shows again.
    if (!wm.damage(m_handle).isEmpty() && isVisible()) {
        // Only this window's paint is taken: the others wait for the queue to run empty.
        Message paint{.kind = MessageKind::Paint, .window = m_handle, .time = wm.now()};
        WindowManager::Window* record = const_cast<WindowManager::Window*>(wm.find(m_handle));
        // The damage moves to `painting` before the dispatch, so whatever the paint handler
        // invalidates collects as new damage and is neither lost nor taken for painted.
        record->painting = record->damage;
        record->damage.clear();
        messageDispatcher().dispatch(paint);
    }
    // Runs even when nothing was painted.
    resumeCaretsFor(m_windowObject.get());
}

void updateAllWindows() {
    // The second list lies above the first and is painted first. Windows outside the lists are not
    // reached here.
    for (WindowList* list : {&secondWindowList(), &firstWindowList()})
        for (NativeWindow* w = list->front(); w; w = w->nextInList())
            if (!w->isClosing()) w->updateNow();
    windowManager().updateScreen();
}

// --- closing ---

void NativeWindow::closeWindow(bool destroyNow) {
    if (!m_closing) {
        // An owner whose own window is this one closes along with it. closeAsOwner may call
        // closeWindow again; m_ownerClosing makes that inner call pass over the owner, so the two
        // do not call each other without end.
        DesktopObject* owner = m_owner.get();
        // An instance window's object hears of the closing before the window is marked and before
        // the owner closes; other objects hear of it after both.
        if (m_windowId == kInstanceWindowId && m_windowObject) m_windowObject->windowClosing();
        if (owner && owner->nativeWindow() == this && !m_ownerClosing) {
            m_ownerClosing = true;
            windowSystemHooks().ownerClosing(*owner);
            owner->closeAsOwner();
            m_ownerClosing = false;
        }
        // Tested again because the owner's closing may have marked the window in a nested call;
        // its object would otherwise be told twice.
        if (!m_closing) {
            m_closing = true;
            if (m_windowObject && m_windowId != kInstanceWindowId) {
                // While this is set, destroyPendingWindows passes over the window, so a message
                // loop run by the object cannot free the record under this call.
                m_hearingOfClose = true;
                m_windowObject->windowClosing();
                m_hearingOfClose = false;
            }
        }
    }
    // Outside the test for m_closing, so a window that was only marked earlier can still be
    // destroyed by a second call.
    if (destroyNow) {
        destroy();
        // Frees the record itself: nothing may touch a member after this, and the caller's pointer
        // is no longer valid.
        freeWindow(this);
    }
}

void NativeWindow::destroy() {
    if (m_destroyed) return;
    m_titleCopy.clear();
    // The object is taken out of the record and loses its link to the window before it is deleted
    // at the end of this statement, so its destructor cannot reach a half-destroyed window through
    // either.
    if (std::unique_ptr<DesktopObject> object = std::move(m_windowObject)) object->setNativeWindow(nullptr);
    WindowRegistry& r = registry();
    bool wasFront = false;
    WindowList* list = m_list;
    if (list) {
        // Has to be found out before unlinking, which changes the front of the list.
        wasFront = r.front == this && list->front() == this;
        list->unlink(*this);
    }
    if (r.front == this) r.front = nullptr;
    if (r.shownPopup == this) r.shownPopup = nullptr;
    if (r.secondPopup == this) r.secondPopup = nullptr;
    // Set before the managed window goes, so that a lookup by handle during its destruction no
    // longer finds this record, and a nested destroy() returns at once.
    m_destroyed = true;
    windowManager().destroy(m_handle);
    if (wasFront) {
        // The activation stays in the same list if it can. When the last window of the second list
        // goes, the front of the first takes over; with both lists empty nothing is activated.
        NativeWindow* next = list->front() ? list->front() : r.first.front() ? r.first.front() : r.second.front();
        if (next) next->bringToFront(true);
    }
    // This window is already unlinked and closing ones are not counted, so the hook runs when no
    // other live instance window is left in the lists.
    if (m_windowId == kInstanceWindowId && !findWindowById(kInstanceWindowId))
        windowSystemHooks().lastInstanceWindowClosed();
    windowSystemHooks().refreshWindowMenu();
    m_drawing.reset();
}

void closeAllWindows() {
    for (WindowList* list : {&firstWindowList(), &secondWindowList()}) {
        // The hook hears of one owner per list, that of the rearmost window, before any window of
        // the list goes.
        if (list->back() && list->back()->ownerObject()) windowSystemHooks().ownerClosing(*list->back()->ownerObject());
        while (NativeWindow* back = list->back()) back->closeWindow(true);
    }
}

void closeMarkedWindows() {
    for (bool closed = true; closed;) {
        closed = false;
        NativeWindow* cursor = nullptr;
        while (nextWindow(cursor)) {
            if (!cursor->isOwned()) continue;
            cursor->closeWindow(true);
            closed = true;
            // The cursor points to a freed record now, so the walk starts over from the front. It
            // ends because each round removes a window.
            break;
        }
    }
}

bool destroyPendingWindows() {
    if (windowSystemHooks().isDestructionSuspended()) return false;
    bool destroyed = false;
    for (WindowList* list : {&firstWindowList(), &secondWindowList()}) {
        for (NativeWindow* w = list->back(); w;) {
            // A window whose object is still hearing of the close stays for a later pass.
            if (!w->isClosing() || w->isHearingOfClose()) {
                w = w->previousInList();
                continue;
            }
            w->destroy();
            freeWindow(w);
            destroyed = true;
            // Destroying a window can activate another and so reorder the list, and a remembered
            // neighbour might be gone; the search starts again from the back.
            w = list->back();
        }
    }
    // Windows outside the lists are freed in the same pass, so that none is left behind.
    std::vector<NativeWindow*> outside;
    // Collected first, because freeing a window erases it from the vector walked here.
    for (NativeWindow* w : registry().all)
        if (w->isClosing() && !w->isHearingOfClose() && !w->list()) outside.push_back(w);
    for (NativeWindow* w : outside) {
        w->destroy();
        freeWindow(w);
        destroyed = true;
    }
    return destroyed;
}

// --- iteration and lookup ---

bool nextWindow(NativeWindow*& cursor) {
    // The order is worked out anew at each step, so a change of the active window during a walk
    // can change which list comes first.
    auto [first, second] = walkOrder();
    do {
        if (!cursor) {
            cursor = first->front();
        } else if (cursor->nextInList()) {
            cursor = cursor->nextInList();
        } else if (cursor->list() == first && second) {
            cursor = second->front();
        } else {
            cursor = nullptr;
        }
    } while (cursor && cursor->isClosing());
    return cursor != nullptr;
}

bool previousWindow(NativeWindow*& cursor) {
    auto [first, second] = walkOrder();
    WindowList* last = second ? second : first;
    do {
        if (!cursor) {
            cursor = last->back();
            // The list walked last can be empty when the active window is in the second list and
            // the first has no windows; the walk then starts in the other.
            if (!cursor && last != first) cursor = first->back();
        } else if (cursor->previousInList()) {
            cursor = cursor->previousInList();
        } else if (cursor->list() == last && last != first) {
            cursor = first->back();
        } else {
            cursor = nullptr;
        }
    } while (cursor && cursor->isClosing());
    return cursor != nullptr;
}

// Searches the first list before the second, whichever holds the active window; windows outside
// the lists are not found.
NativeWindow* findWindowById(int32_t id) {
    for (WindowList* list : {&firstWindowList(), &secondWindowList()})
        for (NativeWindow* w = list->front(); w; w = w->nextInList())
            if (!w->isClosing() && w->windowId() == id) return w;
    return nullptr;
}

bool isToolbarWindow(const NativeWindow* window) {
    return window && windowSystemHooks().isToolbarWindow(*window);
}

bool isOpenWindow(const NativeWindow* window) {
    if (!window) return false;
    // Toolbar windows are accepted before the list test, since they may lie outside both lists.
    if (isToolbarWindow(window)) return true;
    return window->list() && !window->isClosing();
}

bool showsInLiveWindow(const DesktopObject* object) {
    const NativeWindow* native = object ? object->nativeWindow() : nullptr;
    return native && !native->isClosing() && !native->isDestroyed();
}

NativeWindow* windowsListHead(const NativeWindow& window) {
    return window.list() ? window.list()->front() : nullptr;
}

bool inSecondList(const NativeWindow* window) {
    return window && window->list() == &secondWindowList();
}

// A floating window of an instance has the same id but is in the second list, so it does not count
// here.
bool isInstanceWindow(const NativeWindow* window) {
    return window && window->list() == &firstWindowList() && window->windowId() == kInstanceWindowId &&
           !window->hasFlag(kOutsideInstanceStacking);
}

double dialogXToPixels(int n, int unitWidth) {
    constexpr double kDialogUnitsPerWidth = 7.0;
    // The integers are multiplied before the division, so the fraction is kept: 3 units at a width
    // of 8 give 24 / 7, about 3.43. Rounding is left to the caller.
    return n * unitWidth / kDialogUnitsPerWidth;
}

double dialogYToPixels(int n, int unitHeight) {
    constexpr double kDialogUnitsPerHeight = 13.0;
    // 3 units at a height of 16 give 48 / 13, about 3.69.
    return n * unitHeight / kDialogUnitsPerHeight;
}

}  // namespace pardo
