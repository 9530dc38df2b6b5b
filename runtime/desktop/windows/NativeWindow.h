#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "runtime/desktop/windows/DesktopObject.h"
#include "runtime/desktop/windows/Message.h"
#include "runtime/desktop/windows/WindowStyle.h"

namespace pardo {

class WindowList;

/// Window kinds, the low byte of a window type.
enum class WindowKind : uint8_t {
    Document = 0,
    Dialog = 1,
    BorderedPane = 2,
    PlainPane = 3,
    Tool = 4,
    PaneOutsideLists = 5,
    ToolOutsideLists = 6,
    FloatingInstance = 7,
};

/// The flags of a window type, the high byte.
enum WindowFlags : uint16_t {
    kSystemMenu = 0x100,
    kSizable = 0x200,
    kMaximiseBox = 0x400,
    kCaptioned = 0x800,  ///< a captioned modal dialog; for tool windows a title of their own
    kOutsideInstanceStacking = 0x1000,
    kMinimiseBox = 0x4000,
};

/// Window ids that the desktop layer itself tests.
enum WindowIds : int32_t {
    kInstanceWindowId = 700,
    kWorkingMessageWindowId = 800,
    kPositionStoringWindowId = 670,
    kTitleMarginExemptWindowId = 601,
};

/// The drawing state that the drawing layer keeps on a window; it lives and dies with the window.
class WindowDrawing {
public:
    virtual ~WindowDrawing() = default;
};

/// One runtime window inside the main window: a managed window of the window manager tied to the screen object that
/// it shows (which it owns), with its kind and flags, its place in one of the two window lists and the fields of
/// focus and activation. Closing marks it; the main loop destroys marked windows at the start of its next pass, so a
/// window never goes while its own handler runs. For the runtime's one thread.
class NativeWindow {
public:
    /// Makes the managed window and puts the record at the back of its list (kinds 5 and 6 join no list). With
    /// `instanceWindow` it belongs to a window instance (id 700), and its kinds 4 and 7 float above the others.
    NativeWindow(std::unique_ptr<DesktopObject> windowObject, const ScreenRect& frame, uint16_t type,
                 bool instanceWindow);
    ~NativeWindow();
    NativeWindow(const NativeWindow&) = delete;
    NativeWindow& operator=(const NativeWindow&) = delete;

    // What the record is.
    WindowId handle() const { return m_handle; }
    uint32_t serial() const { return m_serial; }
    int32_t windowId() const { return m_windowId; }
    void setWindowId(int32_t id) { m_windowId = id; }
    int32_t templateId() const { return m_templateId; }
    void setTemplateId(int32_t id) { m_templateId = id; }
    uint16_t getType() const { return m_type; }
    WindowKind kind() const { return static_cast<WindowKind>(m_type & 0xFF); }
    bool hasFlag(uint16_t flag) const { return (m_type & flag) != 0; }
    void setType(uint16_t type, bool ownedByObject);
    static WindowStyle stylesForType(uint16_t type);
    /// The old look draws this window's frame itself: a tool window's low caption with its own system menu.
    bool hasCustomFrame() const { return stylesForType(m_type).customFrame; }
    WindowList* list() const { return m_list; }
    NativeWindow* nextInList() const { return m_next; }
    NativeWindow* previousInList() const { return m_previous; }

    // The objects it shows and names.
    DesktopObject* windowObject() const { return m_windowObject.get(); }
    DesktopObject* currentField() const { return m_currentField.get(); }
    void setCurrentField(DesktopObject* field);
    DesktopObject* ownerObject() const { return m_owner.get(); }
    bool isOwned() const { return m_owned; }
    void setOwnerObject(DesktopObject* owner, bool owned);
    WindowDrawing* drawing() const { return m_drawing.get(); }
    void setDrawing(std::unique_ptr<WindowDrawing> drawing) { m_drawing = std::move(drawing); }

    // States.
    bool isClosing() const { return m_closing; }
    /// Its window object is being told that it closes: the window is not destroyed meanwhile, even where what the
    /// object does (a question in an alert) destroys the windows that are closing.
    bool isHearingOfClose() const { return m_hearingOfClose; }
    bool isDestroyed() const { return m_destroyed; }
    bool isMinimised() const { return m_minimised; }
    bool isDisabled() const { return m_disabled; }
    void setDisabled(bool disabled) { m_disabled = disabled; }
    bool wasActivated() const { return m_activatedOnce; }
    void markActivated() { m_activatedOnce = true; }
    /// A click on the window while it is inactive is replayed as a click, not only as its activation.
    bool passesClicks() const { return m_passClicks; }
    void setPassesClicks(bool on) { m_passClicks = on; }
    bool hasOwnFocusByte() const { return m_ownFocus; }
    void setOwnFocusByte(bool on) { m_ownFocus = on; }
    uint16_t pendingSystemCommand() const { return m_pendingCommand; }
    void setPendingSystemCommand(uint16_t command) { m_pendingCommand = command & ~0xF; }
    bool hidesOnRestore() const { return m_hiddenRestore; }
    void setHidesOnRestore(bool on) { m_hiddenRestore = on; }
    bool nonClientRightPress() const { return m_nonClientRightPress; }
    void setNonClientRightPress(bool on) { m_nonClientRightPress = on; }
    int32_t icon() const { return m_icon; }

    // Geometry, in the main window's client coordinates.
    ScreenRect getRect() const;
    ScreenRect getFrameRect() const;
    ScreenRect getNormalRect() const;
    ScreenRect getNormalFrameRect() const;
    void move(const ScreenRect& rect) { moveRepaint(rect, false); }
    void moveRepaint(const ScreenRect& rect, bool repaint);
    void moveClient(const ScreenRect& rect);
    ScreenRect clientRectForObject() const;
    ScreenRect minimumFrame() const;
    ScreenPoint toMainClient(ScreenPoint clientPoint) const;
    ScreenRect frameFromClient(const ScreenRect& client) const { return frameFromClient(m_type, client); }
    ScreenRect clientFromFrame(const ScreenRect& frame) const { return clientFromFrame(m_type, frame); }
    static ScreenRect frameFromClient(uint16_t type, const ScreenRect& client);
    static ScreenRect clientFromFrame(uint16_t type, const ScreenRect& frame);
    static FrameInsets frameInsets(uint16_t type);

    // Title, icon, visibility, focus.
    void setTitle(std::string_view text);
    std::string getTitle() const;
    void show(bool visible);
    bool isVisible() const;
    bool isZoomed() const;
    void setIcon(const DesktopObject* windowObject);
    void setFocus();
    bool hasOwnFocus() const;
    void updateNow();

    // Stacking and activation.
    void bringToFront(bool show);
    /// Shows the window just behind the first visible window of its list, which stays in front and keeps the
    /// activation; with no such window it comes to the front as bringToFront does.
    void showBehindFront();
    void sendToBack();
    void minimise(bool sendCommand);
    void maximise();
    void restore(bool sendCommand, bool post);
    void placeByCode(int code);

    // Closing.
    void closeWindow(bool destroyNow);
    /// Takes the window out of the lists and destroys the managed window; the record stays until it is freed.
    void destroy();

    /// Whether the look is the new one (3-D frames, small captions, icons from 3000).
    static bool newLook();
    static void setNewLook(bool on);

private:
    friend class WindowList;
    void linkInto(WindowList& list);

    WindowId m_handle = 0;
    std::unique_ptr<WindowDrawing> m_drawing;
    WindowList* m_list = nullptr;
    NativeWindow* m_next = nullptr;
    NativeWindow* m_previous = nullptr;
    uint16_t m_type = 0;
    std::unique_ptr<DesktopObject> m_windowObject;
    Handle<DesktopObject> m_currentField;
    Handle<DesktopObject> m_owner;
    bool m_owned = false;
    int32_t m_windowId = 0;
    bool m_closing = false;
    bool m_hearingOfClose = false;
    bool m_created = true;
    uint32_t m_serial = 0;
    bool m_destroyed = false;
    int32_t m_templateId = 0;
    bool m_ownFocus = false;
    bool m_minimised = false;
    bool m_disabled = false;
    bool m_activatedOnce = false;
    bool m_passClicks = false;
    uint16_t m_pendingCommand = 0;
    int32_t m_icon = 0;
    std::string m_titleCopy;  ///< what the caption of a tool window shows
    bool m_hiddenRestore = false;
    bool m_ownerClosing = false;
    bool m_nonClientRightPress = false;
};

/// Makes a window record, which the window lists own from then on: closing frees it.
NativeWindow& openNativeWindow(std::unique_ptr<DesktopObject> windowObject, const ScreenRect& frame, uint16_t type,
                               bool instanceWindow);

/// One of the two z-order lists, front first. The first holds every window but kinds 5 and 6 and the floating
/// windows of instances, which the second holds, always above the first.
class WindowList {
public:
    NativeWindow* front() const { return m_front; }
    NativeWindow* back() const { return m_back; }
    bool isEmpty() const { return m_front == nullptr; }
    bool contains(const NativeWindow* window) const { return window && window->m_list == this; }

    void pushFront(NativeWindow& window);
    void pushBack(NativeWindow& window);
    /// Links the window in just behind `before`, which is in this list.
    void insertAfter(NativeWindow& before, NativeWindow& window);
    void unlink(NativeWindow& window);

private:
    NativeWindow* m_front = nullptr;
    NativeWindow* m_back = nullptr;
};

WindowList& firstWindowList();
WindowList& secondWindowList();

/// The runtime's active window, the front of one of the lists, or none.
NativeWindow* frontWindow();
void setFrontWindow(NativeWindow* window);
NativeWindow* shownPopup();
NativeWindow* secondPopup();
void setShownPopup(NativeWindow* window);
void setSecondPopup(NativeWindow* window);
/// True while a pop-up is exchanged; the main window's focus handling waits meanwhile.
bool isPopupChanging();

/// The window object of the runtime window under a point of the main window, or null.
DesktopObject* windowObjectAtPoint(ScreenPoint point);

/// The record of a managed window, or null.
NativeWindow* nativeWindowOf(WindowId handle);
/// The serial number of the window made last; every window made later has a higher one. 0 before the first.
uint32_t lastWindowSerial();

/// Steps over both lists in z-order, from the front (`nextWindow`) or the back (`previousWindow`), skipping closing
/// windows. A null cursor starts; false at the end.
bool nextWindow(NativeWindow*& cursor);
bool previousWindow(NativeWindow*& cursor);

/// The front-most window object of type `Object` that `matches` accepts, as the editors find the one open on a
/// class; null when there is none.
template <class Object, class Match>
Object* findWindowObject(Match matches) {
    for (NativeWindow* cursor = nullptr; nextWindow(cursor);)
        if (auto* object = dynamic_cast<Object*>(cursor->windowObject()); object && matches(*object)) return object;
    return nullptr;
}

NativeWindow* findWindowById(int32_t id);
bool isOpenWindow(const NativeWindow* window);
/// The object shows in a native window that is neither closing nor destroyed.
bool showsInLiveWindow(const DesktopObject* object);
NativeWindow* windowsListHead(const NativeWindow& window);
bool inSecondList(const NativeWindow* window);
bool isInstanceWindow(const NativeWindow* window);
bool isToolbarWindow(const NativeWindow* window);

void closeAllWindows();
void closeMarkedWindows();
/// Destroys and frees the windows marked as closing. True when one went.
bool destroyPendingWindows();
void updateAllWindows();

/// The size of the grip that a sizable window shows in its bottom-right corner.
constexpr int kSizeGripSize = 16;
/// Draws the size grip of a sizable window (new look) whose object asks for one, into the corner of its client
/// area, or of `rect` when given.
void drawSizeGrip(NativeWindow& window, const ScreenRect* rect = nullptr);

/// Shows a window without activating it and raises it on the screen.
void showNoActivate(NativeWindow& window);
/// Raises the window on the screen only; the lists stay as they are.
void bringPlatformToTop(NativeWindow& window);
/// Gives the window a sizing frame.
void makeSizable(NativeWindow& window);
/// Paints what waits in the window of the caret's owner.
void updateCaretOwnerWindow(const DesktopObject* field);

void restackSecondList();
void updateActiveState();
void sendNcActivate(NativeWindow& window, bool active);
void showSinglePopup(NativeWindow* window, DesktopObject* owner);
void showSecondPopup(NativeWindow* window, DesktopObject* owner);
/// The window itself when it shows, else the first visible runtime window below it; toolbars left out.
NativeWindow* firstVisibleFrom(NativeWindow* window);
/// The runtime window of the top child of the main window.
NativeWindow* topRuntimeWindow();
/// Moves a cascading placement into the first free slot of `area`.
ScreenRect findCascadeSlot(const ScreenRect& area, const ScreenRect& rect);
/// Whether the windows of an owner (`with`), or all but its own (`without`), or all (neither) may close.
using WindowsCloseCheck = bool (*)(DesktopObject* with, DesktopObject* without);
/// Closes groups of windows for the window menu: "*" those of the reference window's owner, "/" the others, "0"
/// all. 1 when `mayClose` (the design layer's answer) refuses, else 0.
int closeWindowsByCode(char code, WindowsCloseCheck mayClose);
/// Set while a move comes from minimising, maximising or restoring, which the application is not told of; the
/// window procedures set it, the window's move handling clears it.
bool& systemCommandMoveFlag();

/// The runtime is the active application: the platform has not given the keyboard to another program.
bool isRuntimeActive();
void setRuntimeActive(bool active);
/// Another platform window than the main window has the keyboard (a platform dialog, another program).
bool isOtherWindowActive();

double dialogXToPixels(int n, int unitWidth);
double dialogYToPixels(int n, int unitHeight);

/// Forgets every window and the state of the lists, as at start; for tests and the end of the program.
void resetWindowLists();

}  // namespace pardo
