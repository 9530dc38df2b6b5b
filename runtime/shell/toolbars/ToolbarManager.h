#pragma once

#include "runtime/foundation/core/Handle.h"

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/shell/toolbars/ToolbarCombo.h"
#include "runtime/shell/toolbars/ToolbarDescription.h"
#include "runtime/shell/toolbars/ToolbarItemList.h"
#include "runtime/widgets/dragging/ToolbarDrag.h"

namespace pardo {

class ToolbarWindow;
class Toolbar;
class ToolbarBand;

/// What a control's action runs once resolved: an application command, or a method of a class.
struct ToolbarAction {
    bool isCommand = false;
    /// The application command; the owner and method are then not used.
    int command = 0;
    ClassRef owner;
    int32_t method = 0;
};
/// The action of item `index`: "class/number" names a method of a class of the toolbar's library, a number above
/// 10999 the application command of that number less 11000. Nothing for an action that resolves to neither.
std::optional<ToolbarAction> resolveToolbarAction(Toolbar& toolbar, int index);

/// One toolbar, installed from a class's description: its items, where it came from and where it lies. While it
/// floats it remembers the dock, number and place to go back to.
class Toolbar final : public DraggedToolbar, public Tracked {
public:
    Toolbar(std::string name, ClassRef origin, bool largeButtons);

    const std::string& name() const { return m_name; }
    const ClassRef& origin() const { return m_origin; }
    ToolbarItemList& items() { return m_items; }
    ToolbarWindow* container() const { return m_container; }
    int number() const { return m_number; }
    bool isFloatable() const { return m_floatable; }
    void setFloatable(bool floatable) { m_floatable = floatable; }
    bool hasTooltips() const { return m_tooltips; }
    void setTooltips(bool tooltips) { m_tooltips = tooltips; }
    /// A hidden toolbar keeps its place in its container but is neither drawn nor pressed.
    bool isShown() const { return m_shown; }
    void setShown(bool shown);
    /// Within its container.
    const ScreenRect& rectInContainer() const { return m_rect; }
    int extent() const { return m_extent; }
    /// A grip shows on a floatable toolbar in the flat styles, except in a floating frame.
    bool hasGrip() const;
    ToolbarLook look() const;

    /// Makes the state of the controls that keep one, the combo boxes, from the items.
    void buildControls();
    /// Builds the controls and sizes the toolbar again after its items changed, and has it shown so.
    void rebuild();
    /// The combo box of item `index`; null for an item that is none.
    ToolbarCombo* combo(int index);
    /// The item whose name it is, from 1; 0 when there is none.
    int findItemByName(std::string_view name);
    /// The index itself when it lies within 1 to count, else 0.
    int validItemIndex(int index) const;
    /// "*" the first item, "+" the last, "/" the one after `from`, separators skipped; 0 past the end.
    int navigateItems(char how, int from);
    /// Disables or enables every item.
    void setAllDisabled(bool disabled);
    /// Whether button `index` is checked. A run of adjacent radio buttons is a group, whose checked button is the
    /// first one with its selected flag; any other button is checked by its checked flag.
    bool isChecked(int index);
    /// Checks or unchecks button `index`; a radio button that is checked takes the others of its group off.
    void setChecked(int index, bool checked);
    /// The user used control `index`: a check button changes its state, a radio button becomes the checked one of
    /// its group. False when no state changed.
    bool clickControl(int index);
    /// The name of the library that the toolbar came from.
    const std::string& libraryName() const { return m_libraryName; }
    /// The item under a point of the container; 0 when there is none.
    int itemAt(ScreenPoint inContainer);
    /// The item's rectangle in the container's coordinates.
    ScreenRect itemRectInContainer(int index);
    /// The number of the control that shows item `index`: separators count only in the flat styles and in design.
    int controlNumberOf(int index);

    /// A toolbar shown by the toolbar editor: every item is a control, separators too, none shows its text or state,
    /// and a press selects and drags an item in place of running it. It has no grip.
    bool isDesign() const { return m_design; }
    void setDesign(bool design);
    /// The item chosen in design, from 1; 0 for none.
    int selectedItem() const { return m_selected; }
    /// Chooses the item (0 for none) and tells the listener, which the editor is; in design a rebuild tells it too.
    void selectItem(int index);
    void setSelectionListener(std::function<void(int)> listener) { m_selectionListener = std::move(listener); }
    /// Design: follows a press on item `item` until the button is let go, showing the outline that the item would
    /// take. Let go over this toolbar's container, the item moves before the item under the pointer; anywhere else
    /// it is removed. With `resizeAllowed`, a press within a few pixels of a combo box's right edge sizes the combo
    /// box. `pressed` is where the button went down, in the main window's client coordinates: the pointer may have
    /// moved on by the time the press is handled.
    void trackItemDrag(int item, bool resizeAllowed, ScreenPoint pressed);
    /// Where this toolbar's outline shows while it is dragged with the pointer at `pointer`, `offset` from where the
    /// drag began, over the dock `over` (null for none); `penWidth` takes the outline's pen, wider when the toolbar
    /// would float. In the main window's client coordinates.
    ScreenRect dragOutline(const ToolbarWindow* over, ScreenPoint pointer, ScreenPoint offset, int& penWidth);

    // DraggedToolbar.
    /// In the main window's client area; a floating toolbar's is that of its frame.
    ScreenRect rect() const override;
    bool isFloating() const override { return m_floating; }
    NativeWindow* floatingWindow() const override { return nullptr; }
    ToolbarDock* dock() const override;
    void moveInDock(const ScreenRect& rect) override;

private:
    friend class ToolbarWindow;
    friend class ToolbarManager;
    friend class ToolbarBand;

    /// Sizes the toolbar for its container's position, keeping its top-left corner.
    void resize();
    /// The frame that floats the toolbar with its top-left corner at the point: the toolbar below its caption, and
    /// at least as wide as the caption's title.
    ScreenRect floatingFrame(ScreenPoint topLeft) const;

    std::string m_name;
    std::string m_libraryName;
    ClassRef m_origin;
    ToolbarItemList m_items;
    std::map<int, ToolbarCombo> m_combos;
    ToolbarWindow* m_container = nullptr;
    ToolbarWindow* m_previous = nullptr;
    int m_number = 0;
    int m_key = 0;
    bool m_floatable = false;
    bool m_tooltips = false;
    bool m_shown = true;
    bool m_floating = false;
    ScreenRect m_rect;
    ScreenRect m_dockedRect;
    ScreenRect m_floatingRect;
    int m_extent = 0;
    bool m_design = false;
    int m_selected = 0;
    std::function<void(int)> m_selectionListener;
};

/// A window that holds toolbars: one of the four docks along the main window, the host of a drop-down list, the
/// tooltip window, or a floating frame of one toolbar. Its rectangle is in the main window's client coordinates.
class ToolbarWindow {
public:
    explicit ToolbarWindow(ToolbarPosition position);

    ToolbarPosition position() const { return m_position; }
    bool isVisible() const { return m_visible; }
    const ScreenRect& rect() const { return m_rect; }
    bool largeButtons() const { return m_largeButtons; }
    bool acceptsDocking() const { return m_dock.acceptsToolbars; }
    void setDockingAllowed(bool allowed) { m_dock.acceptsToolbars = allowed; }
    /// The height of a horizontal container's band, or the width of a vertical one's.
    int bandSize() const;

    const std::vector<std::unique_ptr<Toolbar>>& toolbars() const { return m_toolbars; }
    bool hasToolbars() const { return !m_toolbars.empty(); }
    Toolbar* findToolbar(int number) const;
    Toolbar* findToolbarByName(std::string_view name) const;
    /// 0 when there is none of that name.
    int findToolbarNumberByName(std::string_view name) const;
    /// The toolbar whose number was `key` before it floated.
    Toolbar* findToolbarByKey(int key) const;
    bool hasToolbarNumber(int number) const { return findToolbar(number) != nullptr; }
    /// "*" the first, "+" the last, "/" the one after `after`; 0 when there is none.
    int navigateToolbars(char how, int after) const;
    bool containsPoint(ScreenPoint point) const { return m_visible && m_rect.contains(point); }
    /// The room a dock takes across its edge of the main window: its band while it shows, none while it is hidden
    /// or after its toolbars have all left it, until one comes in again.
    int room() const { return m_visible && !m_emptied ? bandSize() : 0; }
    /// Where a dragged toolbar drops into the dock: its rectangle, or for a dock that takes no room, the band that
    /// it would take.
    const ScreenRect& dropPlace() const { return m_dropPlace; }
    /// The width of the window that the toolbars must fit: the dock's own, or that of the window holding a band.
    int windowWidth() const { return m_windowWidth > 0 ? m_windowWidth : m_rect.width(); }

private:
    friend class Toolbar;
    friend class ToolbarManager;
    friend class ToolbarBand;

    /// Takes the toolbar in as its last, sized for this position; with `usePosition` at the rectangle's place along
    /// the container.
    void addToolbar(std::unique_ptr<Toolbar> toolbar, const ScreenRect& rect, bool usePosition);
    std::unique_ptr<Toolbar> takeToolbar(const Toolbar& toolbar);
    /// Removes the toolbars that came from the library.
    void removeToolbarsOf(const Library& library);
    /// The rectangle is its drop place too.
    void setRect(const ScreenRect& rect);
    void setPlace(const ScreenRect& rect, const ScreenRect& dropPlace);
    /// Each toolbar starts where the one before it ends.
    void pack();

    ToolbarPosition m_position;
    bool m_largeButtons = false;
    bool m_visible = false;
    ScreenRect m_rect;
    ScreenRect m_dropPlace;
    ToolbarDock m_dock;
    /// Its toolbars have all left since one last came in.
    bool m_emptied = false;
    bool m_visibleBeforeHiding = false;
    int m_windowWidth = 0;
    std::vector<std::unique_ptr<Toolbar>> m_toolbars;
};

/// The windows that hold toolbars and the toolbars in them: the six docks, made once, and the floating frames. It
/// installs toolbars from class descriptions, moves them between docks and frames, lays the docks out along the main
/// window's work area, runs the controls' actions and times their tooltips. One exists from start-up to shutdown;
/// everything runs on the user-interface thread.
class ToolbarManager final : public ToolbarDocking {
public:
    static constexpr int kMaxFloating = 20;
    /// Tooltip timer ticks that the pointer rests on a control before its tooltip shows.
    static constexpr int kTooltipTicks = 5;

    ToolbarManager();

    ToolbarWindow& dock(ToolbarPosition position) { return *m_docks.at(static_cast<size_t>(position) - 1); }
    const ToolbarWindow& dock(ToolbarPosition position) const { return dockConst(position); }
    void showDock(ToolbarPosition position);
    void hideDock(ToolbarPosition position);
    void setLargeButtons(ToolbarPosition position, bool large);
    /// The main window changed its size: an open drop-down closes and the docks are laid out along the new work
    /// area.
    void mainWindowResized();

    /// The room each dock takes: 0 while it is hidden or its toolbars have all left it.
    int topDockHeight() const;
    int leftDockWidth() const;
    int bottomDockHeight() const;
    int rightDockWidth() const;
    /// The rectangle less what the visible docks cover.
    ScreenRect excludeDocks(ScreenRect rect) const;
    /// The rectangle moved clear of the top and left docks.
    ScreenRect offsetForDocks(ScreenRect rect) const;
    /// The visible dock whose drop place holds the point, tried top, bottom, left, right; null for none.
    ToolbarWindow* dockAtPoint(ScreenPoint point);
    bool anyVisible() const;
    bool hasFloating() const { return !m_floating.empty(); }
    bool anyShownDockContains(ScreenPoint point) const;
    /// Whether the native window shows one of the shown docks, or one of the floating frames.
    bool isShownDockWindow(const NativeWindow* window) const;
    bool isFloatingWindow(const NativeWindow* window) const { return findFloatingByNative(window, false) != nullptr; }
    /// The native window of the first dock shown, or of the first floating frame; null for none.
    NativeWindow* firstShownDock() const;
    NativeWindow* firstFloatingWindow() const;
    /// The floating frame that the native window shows, with `visibleOnly` only while the frame is visible; null
    /// for none.
    ToolbarWindow* findFloatingByNative(const NativeWindow* window, bool visibleOnly) const;
    /// Hides every shown dock and floating frame, remembering which showed, and shows them again.
    void hideAll();
    void restoreAll();
    /// Moves the frame to the end of the floating frames, in front of the others.
    void raiseFloating(const ToolbarWindow& frame);
    /// Takes a floating frame in, shown, in front of the others; null, and the frame gone, when the most floating
    /// frames are there already.
    ToolbarWindow* addFloating(std::unique_ptr<ToolbarWindow> frame);
    /// The frame leaves the floating frames, and the gap in their list closes; it goes with whatever it holds.
    void removeFloating(const ToolbarWindow& frame);
    const std::vector<std::unique_ptr<ToolbarWindow>>& floatingFrames() const { return m_floating; }

    /// Installs the class's toolbar in the dock, or in that of its description for 0; a toolbar of that name goes
    /// first. Null when the class describes none or the dock is unknown.
    Toolbar* installClassToolbar(Library& library, ClassNumber number, int dockNumber = 0);
    /// Removes the toolbar of the class's description.
    void removeClassToolbar(Library& library, ClassNumber number);
    /// Shows the values of the class toolbar's controls again, or of its combo boxes only.
    void refreshControls(Library& library, ClassNumber number, bool combosOnly);
    /// The library closes.
    void removeLibraryToolbars(const Library& library);
    /// The toolbar on show of the class's description takes the description's new title as its name, by which the
    /// commands find it.
    void retitleClassToolbar(const Library& library, ClassNumber number, std::string_view title);
    /// Every toolbar of the library takes the library's new name.
    void renameLibraryToolbars(const Library& library, std::string_view name);
    /// Top, left, right and bottom docks first, then the floating frames.
    Toolbar* findToolbarByName(std::string_view name) const;
    Toolbar* findToolbarByNumber(int number) const;

    /// The toolbar style changes only in the new look, while no dock, floating frame or front window shows.
    bool canSetToolbarStyle() const;
    /// Gives the toolbars style 0, 1 or 2 and lays the docks out again with their toolbars packed; false, and the
    /// style as it was, when it may not change now or the style is none of those.
    bool setToolbarStyle(int style);
    /// The user closed the toolbar's floating frame: the frame goes, and the toolbar with it.
    void closeFloating(Toolbar& toolbar);
    /// Floats a docked toolbar, docks a floating one; only a floatable one.
    void toggleFloating(Toolbar& toolbar) { setFloating(toolbar, !toolbar.isFloating()); }
    /// Floats a floatable docked toolbar in a frame of its own, or docks a floating one where it was; nothing when it
    /// already lies so.
    void setFloating(Toolbar& toolbar, bool floating);
    /// A click on the control of item `index`: its method or command runs.
    void runControlAction(Toolbar& toolbar, int index);

    /// The combo box whose lines the drop-down host shows, by its toolbar's name and its item, or by the window's
    /// toolbar band that holds it.
    struct DropDown {
        std::string toolbar;
        int index = 0;
        int32_t firstLine = 1;
        int32_t shownLines = 0;
        ToolbarBand* band = nullptr;
    };
    /// Drops the lines of a combo box below it, in the drop-down host; the lines that fit in the work area show,
    /// the current one among them.
    void openDropDown(Toolbar& toolbar, int index);
    /// The same for a combo box of a window's toolbar band, whose container lies where the band shows in the main
    /// window's client area. A chosen line runs the control as the band runs it.
    void openDropDown(ToolbarBand& band, int index);
    /// A band goes: a drop-down of its combo box closes.
    void forgetBand(const ToolbarBand& band);
    void closeDropDown();
    bool isDropDownOpen() const { return m_dropDown.has_value(); }
    const std::optional<DropDown>& dropDown() const { return m_dropDown; }
    /// The combo box of the open drop-down; null when none is open or it has gone.
    ToolbarCombo* dropDownCombo();
    /// The user chose a line of the open drop-down: the combo takes it, the drop-down closes, and the control's
    /// action runs.
    void chooseDropDownLine(int32_t line);
    static constexpr int kDropDownLineHeight = 16;

    /// The pointer moved over control `index` of a toolbar (0 or a null toolbar for none). Reaching another control
    /// clears the help context and hides the tooltip; outside design, a control that runs a method shows the
    /// method's help text. Then the hot control follows, as setHotControl has it.
    void pointerOver(Toolbar* toolbar, int index);
    /// Whether the pointer was last over that control.
    bool isPointedControl(const Toolbar* toolbar, int index) const { return m_pointed.is(toolbar, index); }
    /// Whether the pointer was last over one of the toolbar's controls.
    bool isPointedIn(const Toolbar& toolbar) const {
        return m_pointed.index != 0 && m_pointed.toolbar.get() == &toolbar;
    }
    /// The pointer moved over control `index` of a toolbar (0 or a null toolbar for none). In the flat styles an
    /// enabled push button, or a check or radio button that is not checked, becomes the hot control and shows
    /// raised; any other control, or none, leaves no control hot. A change also hides the tooltip.
    void setHotControl(Toolbar* toolbar, int index);
    bool isHotControl(const Toolbar& toolbar, int index) const;
    bool hasHotControl() const { return m_hot.second != 0 && m_hot.first; }
    /// Whether one of the toolbar's controls is the hot control.
    bool hasHotControlIn(const Toolbar& toolbar) const { return hasHotControl() && m_hot.first.get() == &toolbar; }

    /// One tick of the tooltip timer with the pointer at a point of the main window's client area. No tooltip
    /// shows while a drop-down list is open.
    void tooltipTick(ScreenPoint pointer);
    void hideTooltip();
    /// Whether a toolbar with tooltips exists, which is when the tooltip timer runs.
    bool wantsTooltipTimer() const;
    /// Empty while no tooltip shows.
    const std::string& tooltipText() const { return m_tooltipText; }
    /// The tooltip window as it shows.
    const ScreenRect& tooltipRect() const { return dockConst(ToolbarPosition::Tooltip).rect(); }

    // ToolbarDocking, for the drag of a toolbar by its grip.
    ScreenRect candidateRect(DraggedToolbar& toolbar, ScreenPoint point, ScreenPoint start, int& frameWidth) override;
    ToolbarDock* dockAt(ScreenPoint point) override;
    void insertIntoDock(DraggedToolbar& toolbar, ToolbarDock& dock, ScreenPoint topLeft) override;
    bool makeFloatingWindow(DraggedToolbar& toolbar, ScreenPoint topLeft) override;
    NativeWindow* hoverDockWindow() override;
    /// A tick of the tooltip timer with the pointer where it now is.
    void checkHover() override;

private:
    /// The six docks, made once.
    void createDocks();
    const ToolbarWindow& dockConst(ToolbarPosition position) const {
        return *m_docks.at(static_cast<size_t>(position) - 1);
    }
    void layout(bool repack);
    /// The room that the four docks take, in the order top, bottom, left, right.
    struct DockRoom {
        int top = 0;
        int bottom = 0;
        int left = 0;
        int right = 0;
        bool operator==(const DockRoom&) const = default;
    };
    DockRoom dockRoom() const;
    /// Toolbars came or went and the docks' room may have changed from `before`: the windows follow the top and
    /// left docks, and the docks are laid out again.
    void followDockRoom(const DockRoom& before);
    void moveInto(Toolbar& toolbar, ToolbarWindow& target, const ScreenRect& rect, bool usePosition);
    void floatToolbar(Toolbar& toolbar, ScreenPoint topLeft);
    void dockToolbar(Toolbar& toolbar, ToolbarWindow& target, const ScreenRect& rect);
    void removeToolbar(Toolbar& toolbar);
    void dropEmptyFrames();
    std::vector<ToolbarWindow*> searchOrder() const;
    /// The toolbar and item under a point, for tooltips.
    std::pair<Toolbar*, int> controlAt(ScreenPoint point) const;
    void showTooltip(const Toolbar& toolbar, int index);

    std::array<std::unique_ptr<ToolbarWindow>, 6> m_docks;
    std::vector<ToolbarWindow*> m_shown;
    std::vector<std::unique_ptr<ToolbarWindow>> m_floating;
    std::string m_tooltipText;
    /// A control known by its toolbar itself, which reads as none once that toolbar has gone.
    struct ControlOf {
        Handle<const Toolbar> toolbar;
        int index = 0;
        bool is(const Toolbar* other, int otherIndex) const { return index == otherIndex && toolbar.get() == other; }
        bool operator==(const ControlOf& other) const { return other.is(toolbar.get(), index); }
    };
    ControlOf m_tooltipControl;
    ControlOf m_hovered;
    /// The control that the pointer last moved over.
    ControlOf m_pointed;
    /// The toolbar of the open drop-down's combo box; null when none is open or it has gone.
    Toolbar* dropDownToolbar();

    std::optional<DropDown> m_dropDown;
    /// The hot control: its toolbar, known as itself since a window's band may share a docked toolbar's name.
    std::pair<Handle<Toolbar>, int> m_hot{Handle<Toolbar>(), 0};
    int m_hoverTicks = 0;
};

}  // namespace pardo
