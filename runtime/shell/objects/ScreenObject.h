#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/desktop/windows/DesktopObject.h"
#include "runtime/desktop/windows/ScreenRect.h"
#include "runtime/foundation/system/KeyCode.h"
#include "runtime/shell/objects/DrawingAttributes.h"
#include "runtime/shell/painting/PanePath.h"
#include "runtime/shell/painting/PaneScrollBars.h"
#include "runtime/shell/painting/ScrollPane.h"

namespace pardo {

class AppEvent;
class CountedString;
class Event;
class EventSlot;
class Library;
class NativeDrawing;
class NativeWindow;
class RectList;
class UiEvent;
class WindowObject;

/// Hit-test modes of `objectAt`.
enum class HitMode : uint8_t {
    Cursor = 0,
    Press = 1,
    DoublePress = 2,
    Context = 3,
    Area = 4,
    DoubleArea = 5,
    Acceptance = 6,
    Help = 7,
    MouseOver = 13,
};

/// The root of every window object and field: where it lies, whether it shows and takes input, and the virtual
/// operations through which events reach it. Holders keep a `Handle` (it is `Tracked`), so an object that has gone,
/// or a new one at its address, never answers. Coordinates are the client coordinates of its native window.
class ScreenObject : public DesktopObject {
public:
    ScreenObject(int32_t kind, int32_t subKind, ScreenObject* parent, const ScreenRect& rect);
    ~ScreenObject() override;

    int32_t objectKind() const override { return m_kind; }
    bool isTextField() const override { return m_kind == kTextField; }
    /// The object under the point answers.
    bool takesAltPress(ScreenPoint point) override;
    int32_t subKind() const { return m_subKind; }
    uint32_t serial() const { return m_serial; }
    ScreenObject* parent() const { return m_parent.get(); }
    void setParent(ScreenObject* parent);
    /// The window object that holds it, itself for a window object.
    virtual WindowObject* window();
    NativeWindow* nativeWindow() const override;
    /// An object without a parent takes its window's client area as its rectangle.
    void setNativeWindow(NativeWindow* window) override;

    const ScreenRect& rect() const { return m_rect; }
    /// The rectangle last asked for; the actual one keeps within the minimum and maximum sizes.
    const ScreenRect& getRequestedRect() const { return m_requestedRect; }
    /// The part inside the frame and the scroll bars.
    const ScreenRect& getContentRect() const { return m_contentRect; }
    /// When not empty, the object shows only inside it.
    const ScreenRect& clipRect() const { return m_clipRect; }
    void setClipRect(const ScreenRect& clip) { m_clipRect = clip; }
    /// Takes the rectangle; an open object lays itself out again and marks what changed on screen for repainting.
    virtual void setRect(const ScreenRect& rect);
    /// Takes the rectangle and lays the object out without drawing.
    void setRectQuiet(const ScreenRect& rect);
    void moveBy(int dx, int dy);
    /// Moves the right and bottom edges of the requested rectangle.
    void resizeBy(int dw, int dh);
    virtual void minimumSize(int& width, int& height) const;
    virtual void maximumSize(int& width, int& height) const;
    /// The content rectangle of an object that lies at `rect`.
    virtual ScreenRect contentRectOf(const ScreenRect& rect) const;
    /// Where the object's scroll bar that way lies when the object lies at `rect`: along the right (or bottom) edge
    /// inside the frame, leaving the corner to the other bar when that is on.
    virtual ScreenRect scrollBarRect(const ScreenRect& rect, bool vertical, bool otherBarOn) const;
    /// How far the children show moved within the panes, apart from the scrolling.
    virtual ScreenPoint contentShift() const { return {}; }
    /// The actual rectangle changed.
    virtual void rectChanged(const ScreenRect& /*rect*/, const ScreenRect& /*content*/) {}
    /// A resize repaints the whole object, not only what changed.
    virtual bool redrawsWhollyOnResize() const { return false; }
    /// The part of the object that shows, in its native window's client coordinates.
    virtual ScreenRect visibleRect() const;
    bool isShown() const { return m_shown; }
    bool isOpen() const { return m_open; }
    bool isDisabled() const { return m_disabled; }
    bool hasFocus() const { return m_focus; }
    /// Hiding takes the focus and the current field from the object. In a window instance whose library asks for
    /// them, every call posts its state event, also when the state stays.
    virtual void setVisible(bool shown);
    /// Whether an open object shows on the screen changed, through its own flag or an ancestor's: the root form
    /// repaints it, a window tells its shown children too.
    virtual void visibilityChanged(bool shown);
    virtual void setDisabled(bool disabled);
    /// The states that the object's definition asks for; applyStateAttributes brings the object to them.
    void setStateAttributes(bool disabled, bool hidden) {
        m_disabledAttribute = disabled;
        m_hiddenAttribute = hidden;
    }
    virtual void applyStateAttributes();
    /// The object's attribute, or the first one set up the parent chain.
    bool isDisabledByAttr() const;
    bool isHiddenByAttr() const;
    /// The disabled state changed on an open object; a window passes it on to its children.
    virtual void enabledChanged();
    void setOpen(bool open) { m_open = open; }
    /// Opens the object: from now on it lays itself out and draws.
    virtual void open();
    bool hasMouseEvents() const { return m_mouseEvents; }
    void setMouseEvents(bool on) { m_mouseEvents = on; }
    bool wantsListClicks() const { return m_listClick; }
    void setListClicks(bool on) { m_listClick = on; }
    /// The point lies where the object shows through some combination of its ancestors' panes.
    bool showsAt(ScreenPoint point) const;
    /// Shown here and in every ancestor, up to one that has a native window.
    bool isShownOnScreen() const;

    // Drawing attributes; a change redraws an open object.
    const DrawingAttributes& attributes() const { return m_attributes; }
    virtual void setForeground(ColourValue colour, uint16_t option);
    virtual void setBackground(ColourValue colour, int pattern);
    virtual void setFrameColour(ColourValue colour);
    virtual void setTextColour(ColourValue colour, bool redraw);
    virtual void setPen(const PenSpec& pen);
    virtual void setFont(const FontSpec& font, uint8_t style);
    /// Takes font, colours, pen, frame, the shown and disabled states, the splits and the float flags of another
    /// object.
    virtual void copyAttributes(const ScreenObject& source);
    bool hasFrame() const { return m_frame; }
    void setFrame(bool on) { m_frame = on; }

    // The text block: the object's characters, which its length counts.
    /// False when memory cannot be had; the old text stays. With onlyIfDifferent and the same text nothing changes.
    bool setText(std::string_view text, bool onlyIfDifferent);
    /// Takes the block over as the object's text, without copying it. An open object redraws its contents when
    /// asked to and the text changed; the object hears of the new text in any case.
    void setTextBlock(std::string block, bool redraw);
    std::string_view text() const { return m_textBlock; }
    int32_t textLength() const { return static_cast<int32_t>(m_textBlock.size()); }
    bool textDiffers(std::string_view text) const;
    bool textBlockDiffers(const std::string& block) const { return textDiffers(block); }
    bool setTextFromString(const CountedString& text, bool onlyIfDifferent);
    /// Fills the string with as much of the text as its capacity holds.
    void getTextAsString(CountedString& text) const;
    /// Copies at most capacity characters; gives the count.
    int32_t copyTextOut(char* buffer, int32_t capacity) const;
    /// The text changed; an open object redraws its contents when asked.
    virtual void textChanged(bool redraw);

    // Panes and scrolling.
    const PaneList& panes() const { return m_panes; }
    /// The main pane, with its scroll position and rectangle.
    ScrollPane& getScrollPosition() const { return *m_panes.front(); }
    ScrollPane* currentPane() const { return m_currentPane; }
    void setCurrentPane(ScrollPane* pane);
    /// Makes the path's panes current in the object and in each ancestor.
    void setPanePath(const PanePath& path);

    // The combinations of panes through which the object shows. An iterator starts with a view whose path names no
    // object (a new PaneView), fills in the next combination with what it shows, and answers false after the last.
    /// The object's whole area through every combination of its ancestors' panes, the innermost ancestor turning
    /// first.
    bool nextVisibleRect(PaneView& view) const;
    /// The same with the object's own panes as the innermost wheel.
    bool nextPaneRectAll(PaneView& view) const;
    /// The object's current pane through each ancestor's current pane.
    PaneView mainPaneRect() const;
    /// The object's whole area through each ancestor's current pane.
    PaneView panePathRect() const;
    /// Whether the path goes through the current pane: the object's own, or for a path through the object's whole
    /// area, its parent's.
    bool isMainPanePath(const PanePath& path) const;
    /// The object's own panes in turn: the first after null, none after the last.
    ScrollPane* nextPane(const ScrollPane* cursor) const;
    /// Computes what the object shows through the view's path: the visible and clip rectangles, the position of its
    /// own pane and the offset that the ancestors' scrolling adds.
    void objectRectInPath(PaneView& view) const;
    virtual void currentPaneChanged() {}
    /// Divides the main pane at `position` pixels from the content's left (or top) into two panes, each scrolled on
    /// its own, joining a split the other way. 0 or less joins a split this way again and is kept as the object's
    /// split value (0: no split, the split box at the start).
    void splitPanes(bool vertical, int position);
    int32_t splitPosition(bool vertical) const { return vertical ? m_splitY : m_splitX; }
    const ScrollSettings& scrollSettings() const { return m_scroll; }
    const ScrollSteps& getScrollSteps() const { return m_scroll; }
    const ScrollRange& getScrollRange() const { return m_scroll; }
    /// Values of 0 or less leave a setting alone.
    void setScrollSteps(int unitX, int unitY, int stepX, int stepY);
    /// A new range keeps every pane's position within it.
    void setScrollRange(int32_t minX, int32_t minY, int32_t maxX, int32_t maxY);
    /// The scroll position of the first pane that scrolls, or of the last pane when none does: what methods read as
    /// the object's position across and down.
    int32_t paneScrollX() const { return firstScrollingPane().column; }
    int32_t paneScrollY() const { return firstScrollingPane().row; }
    /// Scrolls a pane to a position, moving what stays in view and repainting the rest.
    void scrollPaneTo(ScrollPane& pane, int32_t column, int32_t row);
    /// Scrolls the main pane for a key: up, down, left or right by `count` line steps (key numbers 17 to 20), or by
    /// `count` pages (21 to 24), a page being the whole rows or columns that the pane shows.
    void scrollByKey(int keyNumber, int count);
    /// What the field answers to a queued click or double-click: its own click action, which a combo field answers
    /// by choosing.
    std::unique_ptr<UiEvent> clickReply(const UiEvent& click);
    /// The pixels of a pane move: the root form moves them in the native window.
    virtual void scrollContent(const PaneView& view, int columns, int rows);
    /// The scroll-bar options of the object's definition, across and down: not 0 asks for that scroll bar with a
    /// split box; 1 keeps room for 6 bar widths along the bar in the minimum size instead of 2.
    void setScrollBarOptions(uint8_t horizontal, uint8_t vertical) {
        m_scrollBarOptions[0] = horizontal;
        m_scrollBarOptions[1] = vertical;
    }
    uint8_t scrollBarOption(bool vertical) const { return m_scrollBarOptions[vertical ? 1 : 0]; }
    /// Whether the object's scroll bar that way shows a split box.
    bool hasSplitHandle(bool vertical) const { return scrollBarOption(vertical) != 0; }
    /// The scroll bars that show and move the panes; none unless the object was given them.
    PaneScrollBars* scrollBars() const { return m_scrollBars.get(); }
    void setScrollBars(std::unique_ptr<PaneScrollBars> bars);
    uint32_t paneVisibility() const { return m_paneVisibility; }
    void setPaneVisibility(uint32_t flags) { m_paneVisibility = flags; }
    /// How far outside a pane a press still counts as in it.
    struct HitMargins {
        uint8_t left = 0, top = 0, right = 0, bottom = 0;
    };
    const HitMargins& hitMargins() const { return m_hitMargins; }
    void setHitMargins(const HitMargins& margins) { m_hitMargins = margins; }
    /// The pane under a point (counting the hit margins), the point clamped into it and the cell there.
    bool paneAt(ScreenPoint& point, PaneView& view, int32_t& column, int32_t& row) const;

    // How the object follows its parent's resizing.
    struct FloatFlags {
        bool stretchRight = false, moveRight = false, stretchDown = false, moveDown = false;
    };
    const FloatFlags& floatFlags() const { return m_float; }
    void setFloatFlags(const FloatFlags& flags) { m_float = flags; }

    // Painting, deferred through the pending flags or done at once.
    /// Marks the visible areas for repainting by the window layer: contents, frame or both.
    void invalidate(bool contents, bool frame);
    /// Marks a part of the contents, in the object's own scrolled coordinates, for repainting in every pane that
    /// shows it; nothing while the contents are pending anyway.
    void invalidateRectInPanes(const ScreenRect& rect);
    /// The contents and (or) the frame count as painted: their pending flags clear and the window layer forgets
    /// their damage.
    void validateArea(bool contents, bool frame);
    /// Asks for the contents and (or) the frame to be painted at the next painting pass.
    void markPending(bool contents, bool frame);
    bool contentsPending() const { return m_pendingContents; }
    bool framePending() const { return m_pendingFrame; }
    bool childrenPending() const { return m_pendingChildren; }
    /// Paints what is pending, here and in the children.
    void paintPending();
    /// Paints the object's own pending contents and frame through one view, within the clip.
    void paintPendingSelf(const PaneView& view, const ScreenRect& clip);
    void clearPendingSelf() { m_pendingContents = m_pendingFrame = false; }
    /// A container paints its children's pending work; the root object has none.
    virtual void paintPendingChildren() { m_pendingChildren = false; }
    void clearPendingChildren() { m_pendingChildren = false; }
    /// A grid field may take the painting of a field in one of its cells; false for anything else.
    virtual bool takesCellPaint(ScreenObject& /*cell*/) { return false; }
    /// Paints the object, or only its frame, and its panes' contents, where they meet the clip.
    void paintArea(const PaneView& view, const ScreenRect& clip, bool skipPanes, bool skipSelf);
    /// The object's own painting through a path: background, frame and what lies outside its panes.
    virtual void paintInPath(const PaneView& view, const ScreenRect& clip, bool frameOnly);
    /// Paints the contents of one pane; the root object has none, a window paints its children.
    virtual void paintPane(const PaneView& /*view*/, const ScreenRect& /*clip*/) {}
    /// The drawing record through which the object draws on its native window.
    NativeDrawing* drawing();
    /// Suspends the object's own painting (its panes still paint) while not 0.
    void setPaintSuppression(int32_t count) { m_paintSuppression = count; }
    /// Whether the pane that paints now was filled with the object's background just before, with nothing drawn on
    /// it yet: what lies in it may take that fill as its own (FreshFill).
    bool paneJustFilled() const { return m_paneJustFilled; }

    /// The field number that events name.
    int32_t number() const { return m_number; }
    void setNumber(int32_t number) { m_number = number; }
    bool isReported() const { return m_reported; }
    void setReported(bool on) { m_reported = on; }
    bool noReport() const { return m_noReport; }
    void setNoReport(bool on) { m_noReport = on; }
    /// Whether input may enter the object at all; a field that cannot be entered is skipped by Tab, clicks and
    /// events.
    bool isEnterable() const { return m_enterable; }
    void setEnterable(bool on) { m_enterable = on; }
    bool skipsInput() const;
    /// Presses pass it by: it cannot be entered, or it is disabled and has no scroll bars to take them.
    bool skipsPresses() const;
    /// A container of other objects: a window object.
    virtual bool isContainer() const { return false; }
    /// A field of a window, which the field framework builds on this base.
    virtual bool isFieldObject() const { return false; }
    /// Whether navigation may stop on the object.
    virtual bool canEnter() const { return false; }

    // Buttons in groups, which report no event when a click or key only moves the selection within the group.
    /// 2 for a check box, 3 for a radio button, 0 for anything else.
    virtual int32_t buttonStyle() const { return 0; }
    /// Buttons that lie in one run of grouped buttons answer the same number; 0 for none.
    virtual int32_t buttonGroupRun() const { return 0; }
    /// A state in which the button counts in no group.
    virtual bool excludedFromGroup() const { return false; }
    /// A button that Return or Escape presses shows itself pressed on the screen at once, and as it was at the next
    /// painting pass; nothing for anything else.
    virtual void showPressed() {}
    bool groupMoves() const { return m_groupMove; }
    void setGroupMoves(bool on) { m_groupMove = on; }
    /// The key flag of check boxes and radio buttons, set where their own key is not reported.
    bool keyFlag() const { return m_keyFlag; }
    void setKeyFlag(bool on) { m_keyFlag = on; }

    // The virtual operations through which events reach the object.
    virtual void processEvent(Event& event, EventSlot& slot);
    /// An event that a child leaves to the object holding it: a window moves the focus for the navigation events;
    /// the root form hands it to the default action of its native window's owner.
    virtual void childEvent(ScreenObject* child, Event& event, EventSlot& slot);
    virtual void defaultEventAction(Event& event, EventSlot& slot);
    virtual ScreenObject* objectAt(ScreenPoint point, HitMode mode);
    virtual ScreenObject* findFocusable(bool enterable, bool backward);
    virtual ScreenObject* findAccelerator(KeyCode key);
    virtual bool wantsEvent(int32_t code) const;
    virtual void gotFocus();
    virtual void lostFocus();
    /// Asked before a press elsewhere in its window takes the focus from it: false keeps the focus, the object having
    /// told the user why (a text that it cannot store).
    virtual bool mayLeave() { return true; }
    virtual void mouseOver(ScreenPoint point, KeyCode key);
    /// The mouse moved over the object, at a point of its native window's client area: the cursor shows what lies
    /// there. The root object's is the arrow.
    virtual void setCursorAt(ScreenPoint point);
    /// Over the split box of a scroll bar the cursor shows the way the box moves: true when it did.
    bool scrollBarCursorAt(ScreenPoint point) const;
    virtual void notify(int32_t code, int32_t a, int32_t b);
    /// Whether the object edits a class of the library: the editors of classes answer for theirs.
    virtual bool belongsToLibrary(const Library& /*library*/) const { return false; }
    /// The library whose window class the object is open as (a window instance); null for any other object. The
    /// library's preferences say what the fields of such a window tell their methods.
    virtual Library* instanceLibrary() const { return nullptr; }
    /// A deferred call of the object: the command with its two arguments.
    virtual void doCommand(int32_t /*command*/, int32_t /*first*/, int32_t /*second*/) {}
    /// Tracks a press of a button (kLeftButton, kRightButton, kInspectionButton) at a point of the native window's
    /// client area, or at kNoPoint for a click made from the keyboard, until its release: the object hears of it
    /// through mouseAction, with the cell of its pane under the point, and the pane scrolls while the point lies
    /// beyond it. A first-button press that proves to be a drag of the object under it becomes that drag instead.
    /// Of a disabled object only the scroll bars take presses.
    void trackPress(int button, ScreenPoint point, KeyCode key, EventSlot& reply);
    /// A step of a press that trackPress follows: code is a MouseAction, column and row the cell under the point.
    virtual void mouseAction(int /*code*/, ScreenPoint /*point*/, int32_t /*column*/, int32_t /*row*/, KeyCode /*key*/,
                             bool /*secondButton*/, EventSlot& /*reply*/) {}
    /// A press that met none of the object's panes; the root form waits for the release.
    virtual void clickOutsidePanes(ScreenPoint point, KeyCode key, bool secondButton, EventSlot& reply);
    /// An inspection press in a pane, on `hitChild` when a child takes it: while text picking is on, the root form
    /// picks the text that it draws under the point and shows the menu about the name there, which handles the press.
    virtual void pickPaneText(ScreenObject* hitChild, const PaneView& view, ScreenPoint point, int32_t column,
                              int32_t row, KeyCode key, EventSlot& reply);
    /// An inspection press on the object outside its panes: as pickPaneText.
    virtual void pickObjectText(const PaneView& view, ScreenPoint point, KeyCode key, EventSlot& reply);
    /// A key that the library hears of first: its notification (51) runs, then command 8002, then the key's own
    /// event. The slot is handled.
    static void postKeyToMethodQueue(std::unique_ptr<UiEvent> keyEvent, EventSlot& slot);
    /// A step of a drag of data out of the object, with the point in its native window's client coordinates: while
    /// the point lies in the band just beyond the main pane's visible part (kDragScrollBand pixels before it, a
    /// scroll bar's width after it where the object has scroll bars), the pane scrolls towards it by
    /// kDragScrollPixels worth of units in each direction that it scrolls, once kDragScrollDelayMs have passed since
    /// `dragStartMs` on the window manager's clock. True when the pane moved.
    bool autoScrollDrag(ScreenPoint point, uint64_t dragStartMs);
    static constexpr int kDragScrollBand = 6;
    static constexpr int kDragScrollPixels = 12;
    /// Ten ticks of a sixtieth of a second.
    static constexpr uint64_t kDragScrollDelayMs = 167;
    /// Stops the next tracking loop before it starts, once.
    void stopNextTracking() { m_stopTracking = true; }
    /// The press that trackPress follows is the second of a double click.
    bool isTrackingDoubleClick() const { return m_trackingDoubleClick; }

    enum MouseAction : int {
        kReleasedInside = 2,
        kPressed = 3,
        kPressedWithShift = 5,
        kMovedInside = 6,
        kMovedOutside = 7,
        kReleasedOutside = 8,
    };
    static constexpr int kLeftButton = 1;
    static constexpr int kRightButton = 2;
    static constexpr int kInspectionButton = 3;
    /// The point of a press that was made from the keyboard.
    static constexpr ScreenPoint kNoPoint{-32767, -32767};

    /// Handles a press: the event that it makes, or none. The root object makes none.
    virtual std::unique_ptr<Event> trackMouseDown(HitMode mode, ScreenPoint point, KeyCode key);
    /// A list-like field told of a click at a point of its window.
    virtual void listClicked(ScreenPoint /*point*/) {}
    /// A grid's cell that a click or key chose and the cell it is in; none for anything else.
    virtual ScreenObject* gridPendingCell() const { return nullptr; }
    virtual ScreenObject* gridCurrentCell() const { return nullptr; }
    virtual void setGridPendingCell(ScreenObject* /*cell*/) {}
    /// A grid makes the object its current cell; false for anything else.
    virtual bool makeCurrentCell(ScreenObject& /*cell*/) { return false; }
    /// The field's share of becoming the active object (text fields ready their editing); nothing at the root.
    virtual void prepareActivation() {}
    /// A grid's own upkeep after events; true when it changed something.
    virtual bool gridUpkeep() { return false; }
    /// Marks the object for repainting in its native window.
    virtual void invalidate();
    /// Paints the part of the object that meets `area`, through every combination of its ancestors' panes.
    virtual void paint(const ScreenRect& area);
    /// The object's close operation: a window object closes its native window.
    virtual void close(bool /*flag*/) {}
    /// The field shows its item's value again, as a finished data entry leaves it.
    virtual void redisplayValue() {}
    /// A list field ends the edit of its cell.
    virtual void endEdit() {}

    static constexpr int32_t kTextField = 1025;
    static constexpr int32_t kButtonField = 1026;
    static constexpr int32_t kGridField = 1035;
    static constexpr int32_t kIconButtonField = 1038;
    static constexpr int32_t kComponentField = 1029;
    /// The state events of setVisible and setDisabled.
    static constexpr int32_t kUiNowEnabled = 58;
    static constexpr int32_t kUiNowDisabled = 59;
    static constexpr int32_t kUiNowShown = 60;
    static constexpr int32_t kUiNowHidden = 61;
    /// The pattern of a text field that shows what lies behind it.
    static constexpr int kTransparentPattern = 15;
    static constexpr int kLargestSide = 15000;

protected:
    NativeWindow* m_nativeWindow = nullptr;

private:
    int32_t m_kind;
    int32_t m_subKind;
    uint32_t m_serial;
    void layout();
    void layoutPanes();
    const ScrollPane& firstScrollingPane() const;
    void keyboardClick(KeyCode key, EventSlot& reply);
    /// Paints the object with text capture on and offers the name under the point to text picking.
    void pickText(ScreenPoint point, EventSlot& reply);
    /// Waits for the release of a press that nothing takes.
    static void holdPress(bool secondButton);
    /// The visible areas of contents, frame or both, through every pane combination.
    RectList areaOf(bool contents, bool frame) const;
    void postStateEvent(int32_t code);
    /// Tab, Return, Enter and Escape as user-interface events; false for other keys.
    bool keyEvent(const AppEvent& event, EventSlot& slot);
    WindowObject* buttonsWindow();
    /// Scrolls the pane of `view` towards a point beyond it; false when its position did not change.
    bool autoScroll(PaneView& view, ScreenPoint& point, bool clampOnly);
    void cellAt(const PaneView& view, ScreenPoint point, int32_t& column, int32_t& row) const;
    /// The region that a change of rectangle leaves to repaint, through one pane combination.
    RectList rectChangeDamage(const PaneView& view, const ScreenRect& oldRect, const ScreenRect& oldContent) const;

    Handle<ScreenObject> m_parent;
    ScreenRect m_rect;
    ScreenRect m_requestedRect;
    ScreenRect m_contentRect;
    ScreenRect m_clipRect;
    DrawingAttributes m_attributes;
    std::string m_textBlock;
    PaneList m_panes;
    ScrollPane* m_currentPane = nullptr;
    ScrollSettings m_scroll;
    std::array<uint8_t, 2> m_scrollBarOptions{};
    int32_t m_splitX = -1;
    int32_t m_splitY = -1;
    uint32_t m_paneVisibility = 0;
    HitMargins m_hitMargins;
    FloatFlags m_float;
    std::unique_ptr<NativeDrawing> m_drawing;
    std::unique_ptr<PaneScrollBars> m_scrollBars;
    int32_t m_paintSuppression = 0;
    /// While one of the object's panes paints right after the object filled it.
    bool m_paneJustFilled = false;
    bool m_frame = false;
    bool m_pendingContents = false;
    bool m_pendingFrame = false;
    bool m_pendingChildren = false;
    bool m_stopTracking = false;
    bool m_trackingDoubleClick = false;
    bool m_enterable = true;
    bool m_disabledAttribute = false;
    bool m_hiddenAttribute = false;
    int32_t m_number = 0;
    bool m_shown = true;
    bool m_open = false;
    bool m_disabled = false;
    bool m_focus = false;
    bool m_mouseEvents = true;
    bool m_listClick = false;
    bool m_reported = false;
    bool m_noReport = false;
    bool m_groupMove = false;
    bool m_keyFlag = false;
};

/// Both are buttons of one kind in the same run of grouped buttons; the first then gets its group-move flag.
bool sameButtonGroup(ScreenObject* first, ScreenObject* second);
void clearGroupMoveFlags(ScreenObject* first, ScreenObject* second);

/// True when `object` designates a screen object that still lives.
bool isLiveObject(const Handle<ScreenObject>& object);
Handle<ScreenObject> handleOf(ScreenObject* object);

}  // namespace pardo
