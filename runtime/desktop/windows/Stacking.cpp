/*
 * Keeps the runtime's own window lists, the window manager's stacking and the lit captions in
 * step. A move to the front or back first changes the window's list, then its place on the screen,
 * then the front window, and updateActiveState works out again which captions are lit and whether
 * pop-ups show. Windows of the second list are kept together in list order by restackSecondList.
 * Minimising and the exchange of pop-ups are built on these moves, while placement and group
 * closing walk the windows with a cursor.
 */
#include <algorithm>

#include "runtime/desktop/windows/FramePainter.h"
#include "runtime/desktop/windows/MessagePump.h"
#include "runtime/desktop/windows/NativeWindow.h"
#include "runtime/desktop/windows/WindowManager.h"

// Bringing windows to the front and sending them back, the active look of captions, minimising and restoring, the two
// pop-ups, standard placements and closing groups of windows.

namespace pardo {

namespace {

// True while exchangePopup hides one pop-up and shows the next, so that code called during the
// exchange can tell through isPopupChanging.
bool popupChanging = false;

/// A caption button's command, through the window's procedure: at once, or posted to be handled in turn.
void sendSystemCommand(NativeWindow& window, SystemCommand command, bool post) {
    const Message message{
        .kind = MessageKind::SysCommand, .window = window.handle(), .value = static_cast<uint32_t>(command)};
    if (post)
        windowManager().post(message);
    else
        messageDispatcher().dispatch(message);
}

// Here kMainWindow as `insertBelow` stands for no window above: the window is raised to the top
// instead of being put below another.
void placeOnScreen(NativeWindow& window, WindowId insertBelow) {
    WindowManager& wm = windowManager();
    if (insertBelow == kMainWindow)
        wm.raise(window.handle());
    else
        wm.placeBelow(window.handle(), insertBelow);
}

}  // namespace

NativeWindow* topRuntimeWindow() {
    return nativeWindowOf(windowManager().topWindow());
}

// The search starts with `window` itself and goes down the screen's stacking, not the list order.
// Ids without a runtime window, hidden windows and toolbars are passed over; null comes back when
// nothing is left.
NativeWindow* firstVisibleFrom(NativeWindow* window) {
    WindowManager& wm = windowManager();
    if (!window) return nullptr;
    if (window->isVisible() && !isToolbarWindow(window)) return window;
    for (WindowId id = wm.windowBelow(window->handle()); id != 0; id = wm.windowBelow(id)) {
        NativeWindow* below = nativeWindowOf(id);
        if (below && below->isVisible() && !isToolbarWindow(below)) return below;
    }
    return nullptr;
}

void drawSizeGrip(NativeWindow& window, const ScreenRect* rect) {
    const DesktopObject* object = window.windowObject();
    if (!NativeWindow::newLook() || !window.hasFlag(kSizable) || !object || !object->showsSizeGrip()) return;
    WindowManager& wm = windowManager();
    const WindowManager::Window* record = wm.find(window.handle());
    if (!record) return;
    const ScreenRect client = record->clientInImage();
    // `rect` is in client coordinates and is moved into the image's, then shrunk by one pixel on
    // each side; without it the grip sits in the corner of the client area.
    const ScreenRect area = rect ? rect->translated(client.topLeft()).inset(1, 1) : client;
    const ScreenRect grip{area.right - kSizeGripSize, area.bottom - kSizeGripSize, area.right, area.bottom};
    Image& image = *wm.image(window.handle());
    fillRect(image, grip, FrameColours::kFace);
    // Three pairs of diagonal lines, light above dark, rising to the right.
    constexpr int kLineGap = 4;
    for (int line = 0; line < 3; ++line) {
        // The lines start at 3, 7 and 11. For the second, the first highlight is at left + 7,
        // bottom - 2 and the next at left + 8, bottom - 3, one pixel up for each pixel right.
        const int start = kLineGap * line + 3;
        for (int i = start; i < kSizeGripSize - 1; ++i) {
            const int x = grip.left + i;
            const int y = grip.bottom - 1 - (i - start) - 1;
            fillRect(image, ScreenRect::ofSize(x, y, 1, 1), FrameColours::kHighlight);
            fillRect(image, ScreenRect::ofSize(x, y + 1, 1, 2), FrameColours::kShadow);
        }
    }
    // Drawing used image coordinates; the change is reported relative to the client area, hence
    // the shift back.
    wm.imageChanged(window.handle(), grip.translated(-client.left, -client.top));
}

void showNoActivate(NativeWindow& window) {
    window.show(true);
    bringPlatformToTop(window);
}

// Raises the window on the screen without moving it in its list or making it the front window,
// unlike bringToFront.
void bringPlatformToTop(NativeWindow& window) {
    windowManager().raise(window.handle());
}

void makeSizable(NativeWindow& window) {
    // The current style is copied so that its other settings survive. The window must be known to
    // the manager, as the result of find is used unchecked.
    WindowStyle style = windowManager().find(window.handle())->style;
    style.sizable = true;
    windowManager().setStyle(window.handle(), style);
}

void updateCaretOwnerWindow(const DesktopObject* field) {
    if (NativeWindow* window = field ? field->nativeWindow() : nullptr) window->updateNow();
}

void sendNcActivate(NativeWindow& window, bool active) {
    windowManager().setCaptionActive(window.handle(), active);
}

// Moves the window to the head of its list and to the top of the screen, then makes the list's
// head the front window. Toolbars leave early, with list and stacking untouched. A window in no
// list is still raised, but the front window stays as it was.
void NativeWindow::bringToFront(bool show) {
    WindowList* list = m_list;
    const bool isListFront = list && list->front() == this;
    if (list && !isListFront && !isToolbarWindow(this)) {
        list->unlink(*this);
        list->pushFront(*this);
    }
    NativeWindow* top = topRuntimeWindow();
    // Taken before the stacking changes, because it is compared later to decide whether the active
    // state must be worked out again.
    NativeWindow* previousTop = top && top->isVisible() ? firstVisibleFrom(top) : nullptr;
    if (isToolbarWindow(this)) return;
    WindowList& second = secondWindowList();
    // An instance window may not cover the second list: that list is stacked first, and the window
    // then goes below its last member.
    if (!second.isEmpty() && isInstanceWindow(this)) {
        restackSecondList();
        placeOnScreen(*this, second.back()->handle());
    } else {
        placeOnScreen(*this, kMainWindow);
    }
    if (show && !isVisible()) this->show(true);
    if (list) setFrontWindow(list->front());
    sendNcActivate(*this, true);
    if (previousTop != this) updateActiveState();
    if (list == &second && second.front() == this) restackSecondList();
}

void NativeWindow::showBehindFront() {
    WindowList* list = m_list;
    // Finds the first visible window of the list that is neither this one nor a toolbar. With no
    // such window, or no list, there is nothing to go behind, so the window comes to the front
    // instead.
    NativeWindow* front = list ? list->front() : nullptr;
    while (front && (front == this || !front->isVisible() || isToolbarWindow(front))) front = front->m_next;
    if (!front) return bringToFront(true);
    list->unlink(*this);
    list->insertAfter(*front, *this);
    windowManager().placeBelow(m_handle, front->handle());
    show(true);
}

void restackSecondList() {
    WindowList& first = firstWindowList();
    WindowList& second = secondWindowList();
    NativeWindow* top = topRuntimeWindow();
    if (first.isEmpty() || second.isEmpty() || !top) return;
    // The second list is restacked when its head is already the topmost visible window or when an
    // instance window heads the first list; otherwise other windows keep their place above it.
    if (firstVisibleFrom(top) != second.front() && !isInstanceWindow(first.front())) return;
    // Each window goes below the one before it, so a list of three ends up on the screen in list
    // order with its head on top.
    WindowId above = kMainWindow;
    for (NativeWindow* w = second.front(); w; w = w->nextInList()) {
        placeOnScreen(*w, above);
        above = w->handle();
    }
}

void NativeWindow::sendToBack() {
    if (isToolbarWindow(this) || !m_list) return;
    WindowList* list = m_list;
    // Read before the list changes, since the later steps hand the front to another window.
    const bool wasFront = frontWindow() == this;
    if (list->back() != this) {
        list->unlink(*this);
        list->pushBack(*this);
    }
    WindowManager& wm = windowManager();
    // A second-list window goes just below its predecessor, which keeps the group together. If
    // this window is still the head after the move to the back, it is alone in its list: alone in
    // the first list it keeps its place, alone in the second it is lowered.
    if (list == &secondWindowList() && list->front() != this) {
        wm.placeBelow(m_handle, m_previous->handle());
    } else if (!(list == &firstWindowList() && list->front() == this)) {
        wm.lower(m_handle);
    }
    if (wasFront) {
        setFrontWindow(nullptr);
        // The new head of the list takes over through bringToFront. A window alone in its list
        // becomes the front window again.
        if (NativeWindow* next = list->front(); next && next != this)
            next->bringToFront(true);
        else
            setFrontWindow(list->front());
    }
}

void updateActiveState() {
    NativeWindow* top = firstVisibleFrom(topRuntimeWindow());
    // The second pop-up does not count as the active window, so the window under it decides the
    // owner.
    if (top && top == secondPopup()) top = firstVisibleFrom(nativeWindowOf(windowManager().windowBelow(top->handle())));
    if (top && top->ownerObject() && !top->isClosing()) {
        DesktopObject* owner = top->ownerObject();
        windowSystemHooks().activeOwnerChanged(top->isMinimised() ? nullptr : owner);
        // Pop-ups of the active owner follow its window: hidden while it is minimised, shown again
        // otherwise.
        for (NativeWindow* popup : {shownPopup(), secondPopup()})
            if (popup && popup->ownerObject() == owner) popup->show(!top->isMinimised());
    }
    if (secondPopup() && !secondPopup()->ownerObject()) showSecondPopup(nullptr, nullptr);

    const bool active = isRuntimeActive();
    NativeWindow* first = nullptr;
    NativeWindow* cursor = nullptr;
    while (nextWindow(cursor)) {
        // The first window of the walk is lit exactly when the runtime is active, and it sets the
        // owner that the others are compared with.
        if (!first) {
            first = cursor;
            sendNcActivate(*cursor, active);
            continue;
        }
        bool lit = false;
        if (active) {
            // With a second-list window on top, that whole list is lit, together with an instance
            // window heading the first list. Otherwise a window is lit if it shares a non-null
            // owner with the first one.
            if (inSecondList(top))
                lit = inSecondList(cursor) || (firstWindowList().front() == cursor && isInstanceWindow(cursor));
            else
                lit = cursor->ownerObject() && cursor->ownerObject() == first->ownerObject();
        }
        sendNcActivate(*cursor, lit);
    }
}

// Marks the window minimised before anything else, so that updateActiveState reports no active
// owner and hides the owner's pop-ups if this window is still on top.
void NativeWindow::minimise(bool sendCommand) {
    setIcon(m_windowObject.get());
    m_minimised = true;
    WindowManager& wm = windowManager();
    const ScreenRect free = windowSystemHooks().freeClientArea(wm.mainClient());
    ScreenRect rect = getRect();
    if (!free.contains(rect)) {
        // Right is corrected before left and bottom before top, so a window larger than the free
        // area keeps its top left corner visible. In a free area from 0 to 800, one from 0 to 1000
        // moves to -200 and back to 0.
        if (rect.right > free.right) rect = rect.translated(free.right - rect.right, 0);
        if (rect.left < free.left) rect = rect.translated(free.left - rect.left, 0);
        if (rect.bottom > free.bottom) rect = rect.translated(0, free.bottom - rect.bottom);
        if (rect.top < free.top) rect = rect.translated(0, free.top - rect.top);
        wm.setFrame(m_handle, rect, true);
    }
    for (NativeWindow* popup : {shownPopup(), secondPopup()}) {
        if (!popup) continue;
        popup->show(false);
        popup->sendToBack();
    }
    // The window below must be looked up while this one still holds its place, before sendToBack
    // moves it.
    if (NativeWindow* behind = firstVisibleFrom(nativeWindowOf(wm.windowBelow(m_handle)))) behind->bringToFront(true);
    sendToBack();
    updateActiveState();
    if (sendCommand) sendSystemCommand(*this, SystemCommand::Minimise, false);
}

void NativeWindow::maximise() {
    // Pop-ups come back just when leaving the minimised state; the flag is cleared afterwards, and
    // the command is posted rather than dispatched at once.
    if (m_minimised)
        for (NativeWindow* popup : {shownPopup(), secondPopup()})
            if (popup) popup->bringToFront(true);
    m_minimised = false;
    sendSystemCommand(*this, SystemCommand::Maximise, true);
}

// The flag and the active state are put right even when no command is wanted. m_hiddenRestore
// changes only with a command: true when it is dispatched at once, false when it is posted.
void NativeWindow::restore(bool sendCommand, bool post) {
    if (m_minimised) {
        m_minimised = false;
        updateActiveState();
    }
    if (!sendCommand) return;
    m_hiddenRestore = !post;
    sendSystemCommand(*this, SystemCommand::Restore, post);
}

namespace {

void exchangePopup(NativeWindow*& slot, NativeWindow* window, DesktopObject* owner) {
    if (slot == window) return;
    popupChanging = true;
    if (slot) {
        slot->show(false);
        slot->sendToBack();
    }
    slot = window;
    const NativeWindow* ownerWindow = owner ? owner->nativeWindow() : nullptr;
    // The pop-up of a minimised owner is recorded in the slot but not brought up;
    // updateActiveState can show it once the owner is restored.
    if (window && !(ownerWindow && ownerWindow->isMinimised())) window->bringToFront(true);
    popupChanging = false;
}

}  // namespace

void showSinglePopup(NativeWindow* window, DesktopObject* owner) {
    // The exchange works on a copy that is stored afterwards, so code running during it still gets
    // the previous pop-up from shownPopup().
    NativeWindow* slot = shownPopup();
    exchangePopup(slot, window, owner);
    setShownPopup(slot);
}

void showSecondPopup(NativeWindow* window, DesktopObject* owner) {
    NativeWindow* slot = secondPopup();
    exchangePopup(slot, window, owner);
    setSecondPopup(slot);
}

bool isOtherWindowActive() {
    return !isRuntimeActive();
}

bool isPopupChanging() {
    return popupChanging;
}

void NativeWindow::placeByCode(int code) {
    constexpr int kNoPlacement = 14;
    constexpr int kTitleMarginCode = 5;
    constexpr int kKeepSizeCode = 6;
    if (code == 0 || code == kNoPlacement) return;
    NativeWindow* cursor = nullptr;
    // Positions are stored before standardPlacement is asked for the rectangle. When it has no
    // placement for the code, the window is not moved.
    while (nextWindow(cursor))
        if (cursor->windowId() == kPositionStoringWindowId) windowSystemHooks().storeWindowPosition(*cursor);
    ScreenRect rect;
    bool cascade = false;
    if (!windowSystemHooks().standardPlacement(code, rect, cascade)) return;
    if (code == kTitleMarginCode) {
        if (newLook()) rect.bottom += 3;
        if (m_windowId != kTitleMarginExemptWindowId) {
            rect.top -= 25;
            rect.bottom += 2;
        }
    } else if (code == kKeepSizeCode) {
        const ScreenRect current = getRect();
        rect.right = rect.left + current.width() - 1;
        rect.bottom = rect.top + current.height();
    }
    const ScreenRect area = windowManager().mainClient();
    // First brings the rectangle to the edge of the client area at least, then finds the cascade
    // slot, and last fits it vertically into the free area. Bottom goes before top, so the top
    // edge wins when the height does not fit.
    if (rect.top > area.bottom) rect = rect.translated(0, area.bottom - rect.top);
    if (rect.top < area.top) rect = rect.translated(0, area.top - rect.top);
    if (rect.left > area.right) rect = rect.translated(area.right - rect.left, 0);
    if (rect.right < area.left) rect = rect.translated(area.left - rect.right, 0);
    if (cascade) rect = findCascadeSlot(area, rect);
    const ScreenRect free = windowSystemHooks().freeClientArea(area);
    if (rect.bottom > free.bottom) rect = rect.translated(0, free.bottom - rect.bottom);
    if (rect.top < free.top) rect = rect.translated(0, free.top - rect.top);
    move(rect);
}

ScreenRect findCascadeSlot(const ScreenRect& area, const ScreenRect& rect) {
    constexpr int kSlotHeight = 18;
    constexpr int kSlotIndent = 12;
    constexpr int kFewestSlots = 6;
    constexpr int kMostSlots = 20;
    constexpr int kColumnSlack = 10;
    // An area 600 high gives 600 / 3 / 18 = 11 slots and a column width of 144; at 1200 the result
    // 22 is held to 20.
    const int slots = std::clamp(area.height() / 3 / kSlotHeight, kFewestSlots, kMostSlots);
    const int columnWidth = (slots + 1) * kSlotIndent;
    int slot = -1;
    // The first pass has a negative x and counts windows at any horizontal position. If all slots
    // are taken, later passes look at one column at a time, and a column beyond the area has no
    // windows, so the search ends.
    for (int x = -columnWidth; slot < 0; x += columnWidth) {
        std::vector<bool> taken(slots, false);
        NativeWindow* cursor = nullptr;
        while (nextWindow(cursor)) {
            const ScreenRect r = cursor->getRect();
            if (!r.intersects(area)) continue;
            // Division rounds toward zero, so a window up to 17 pixels above the area still takes
            // slot 0.
            const int index = (r.top - area.top) / kSlotHeight;
            if (index < 0 || index >= slots) continue;
            if (x >= 0 && (r.left < area.left + x - kColumnSlack || r.left > area.left + x + columnWidth - 1)) continue;
            taken[index] = true;
        }
        const auto free = std::find(taken.begin(), taken.end(), false);
        if (free != taken.end()) slot = static_cast<int>(free - taken.begin());
    }
    // Slot 2 of 11 moves left by 24 and top by 36 and pulls right and bottom in by 108. The width
    // shrinks by 132 in any slot.
    return {rect.left + kSlotIndent * slot, rect.top + kSlotHeight * slot, rect.right - kSlotIndent * (slots - slot),
            rect.bottom - kSlotIndent * (slots - slot)};
}

// Code '*' closes the windows of the reference window's owner, '/' those of other owners, and any
// other code all of them. The check is asked once, before anything closes; a refusal returns 1,
// otherwise the result is 0.
int closeWindowsByCode(char code, WindowsCloseCheck mayClose) {
    NativeWindow* reference = frontWindow();
    if (isInstanceWindow(firstWindowList().front())) reference = firstWindowList().front();
    DesktopObject* owner = reference ? reference->ownerObject() : nullptr;
    DesktopObject* with = code == '*' ? owner : nullptr;
    DesktopObject* without = code == '/' ? owner : nullptr;
    if (!mayClose(with, without)) return 1;
    auto closes = [&](const NativeWindow& w) {
        switch (code) {
            case '*': return w.ownerObject() == owner;
            // Without an owner to spare, '/' closes every window.
            case '/': return w.ownerObject() != owner || !owner;
            default: return true;
        }
    };
    // The walk starts afresh after each closing, because the cursor's window may be gone. It ends
    // when no window matches, so closeWindow has to take the window out of the walk.
    for (bool closed = true; closed;) {
        closed = false;
        NativeWindow* cursor = nullptr;
        while (previousWindow(cursor)) {
            if (!closes(*cursor)) continue;
            cursor->closeWindow(false);
            closed = true;
            break;
        }
    }
    return 0;
}

}  // namespace pardo
