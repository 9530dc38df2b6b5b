#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "runtime/design/layout/LabelEditor.h"
#include "runtime/design/layout/LayoutGeometry.h"
#include "runtime/design/layout/RegionEditor.h"
#include "runtime/foundation/system/AttrValue.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/library/LibraryClass.h"
#include "runtime/library/views/ItemFonts.h"
#include "runtime/library/views/ItemList.h"
#include "runtime/library/views/ItemWindow.h"
#include "runtime/shell/objects/NameTaker.h"
#include "runtime/shell/objects/WindowObject.h"
#include "runtime/widgets/menus/Menus.h"

namespace pardo {

class DesignPropertiesWindow;
class FieldListWindow;
class NativeDrawing;
class ToolPalette;
class UiEvent;

/// The design tools: what a press on empty space makes.
enum class DesignTool : int16_t {
    Box = 300,      ///< item of kind 20
    Ellipse = 301,  ///< kind 21
    Label = 302,    ///< a text typed in place
    Line = 303,     ///< kind 22
    Kind23 = 304,
    Field = 305,    ///< a field of the type chosen on the tool palette
    Pointer = 306,  ///< selects and drags
    Section = 307,  ///< report classes: a section marker
};

/// Item kinds that only the tools name.
namespace design_kind {
constexpr int16_t kBox = 20;
constexpr int16_t kKind23 = 23;
}  // namespace design_kind

/// The raster operation that drawing calls take to copy.
constexpr int kCopyMode = 0;

/// What the mouse is doing to the layout between a press and its release.
enum class DragMode : int32_t {
    None = 0,
    Resize = 1,        ///< a selection handle is dragged
    Move = 2,          ///< the selection is dragged
    Band = 3,          ///< a band, or the rectangle of an item being made
    BandKept = 4,      ///< a section band left on the screen after its release
    SizeBox = 5,       ///< the designed window's size box
    PressWaiting = 6,  ///< a Shift press on a selected item, before it has moved 4 pixels
    RegionLine = 7,    ///< the line under a grid's header or under its first row
    RegionColumn = 8,  ///< a column of a grid, moved sideways inside it
    ColumnEdge = 9,    ///< the right edge of a grid's column, which sets its width
};

/// The steps of a press that the view follows.
enum class MouseStep : int {
    ReleasedInside = 2,
    Pressed = 3,
    PressedWithShift = 5,
    MovedInside = 6,
    MovedOutside = 7,
    ReleasedOutside = 8,
};

/// The view behind a handle while it lives, when it is a `View`; null otherwise.
template <class View>
View* liveViewOf(const Handle<ScreenObject>& held) {
    return isLiveObject(held) ? dynamic_cast<View*>(held.get()) : nullptr;
}

/// Marks the current item of the list as converted to the current colour scheme; a grid's block is written again.
void markFieldConverted(ItemList& items);

/// The font in which the label editor shows the text being typed.
const FontSpec& layoutTextFont();

/// The design-time editor of the layout of one window or report class: the items of the class at their places,
/// which the developer selects, moves, resizes, aligns, groups, locks, copies and deletes with the mouse, the keys
/// and the design commands. The items stay in the class's item list; the view keeps the tool, the grid settings,
/// the drag and the current item, and one undo snapshot of the class data per change.
///
/// Points are in view coordinates: the layout's own pixels, the client area's content origin taken off and the
/// scroll position added. The concrete views paint the surface and load and store the grid settings.
/// The tool buttons of a window that embeds a layout view, which stand for the view's own palette: the window
/// chooses the tool when one is pressed, and shows the tool that the view takes.
class ToolButtons {
public:
    virtual ~ToolButtons() = default;
    /// The button of the tool shows pressed, the others not.
    virtual void showTool(DesignTool tool) = 0;
};

class LayoutView : public WindowObject, public ItemWindow, public ClassNameShown, public NameTaker {
public:
    /// The kinds of design view, also the base numbers of their menus and commands.
    static constexpr int32_t kWindowViewKind = 400;
    static constexpr int32_t kReportViewKind = 500;
    /// A drag starts once the pointer has gone this far from a Shift press.
    static constexpr int kDragThreshold = 4;
    /// Up to this many items get their marks drawn one by one; more are repainted at once.
    static constexpr int kMarkedItemsLimit = 200;

    LayoutView(int32_t kind, bool report, Library& library, ClassNumber number);
    ~LayoutView() override;

    // ItemWindow
    Library& library() override { return *m_library; }
    bool belongsToLibrary(const Library& library) const override { return m_library == &library; }
    ClassNumber classNumber() const override { return m_number; }
    bool isReport() const override { return m_report; }
    ItemScope scope() const override;
    NativeDrawing* layoutDrawing() override { return drawing(); }
    ClassRef ref() const { return {m_library, m_number}; }
    void showClassName() override;

    int32_t kind() const { return m_kind; }
    DesignTool tool() const { return m_tool; }
    /// Makes a tool the view's, and shows it on the tool palette.
    void setTool(DesignTool tool);
    /// The view's tool palette while it is open; null otherwise.
    ToolPalette* toolPalette() const;
    /// The buttons of the window that embeds the view show its tools in place of a palette of its own, which goes.
    void setToolPalette(ToolButtons* buttons);
    /// A view embedded in another window puts none of its menus on the bar: that window drops them from buttons.
    void setEmbedded(bool on) { m_embedded = on; }
    bool isEmbedded() const { return m_embedded; }
    void setKeepTool(bool on) { m_keepTool = on; }
    DragMode dragMode() const { return m_drag.mode; }
    int currentItem() const { return m_currentItem; }
    Point16 insertionPoint() const { return m_insertionPoint; }

    // Grid settings, which the concrete views load from the class and store back.
    struct GridOptions {
        bool showGrid = false;
        bool snapPositions = false;
        bool snapSizes = false;
        int16_t gridX = 16;
        int16_t gridY = 16;
    };
    const GridOptions& grid() const { return m_grid; }
    /// The font that new items take from the view: its current font (attribute 5) at its current size (6).
    ItemFont viewFont();
    /// The height of one line of text in the view's font.
    int viewLineHeight();
    void setGrid(const GridOptions& grid) { m_grid = grid; }
    /// The geometry functions' view of the grid.
    layout::Grid snapGrid() const;
    /// The band kept on the screen after a report band of whole lines, in view pixels; none without one.
    std::optional<Rect16> keptBand() const;
    /// The palette shows where the drag is: the corner of the pressed item that it moves, or of the band.
    void showPositionAndSize(Point16 point);
    /// The palette shows where the press began; at the release its place fields are emptied.
    void showPointerPosition();
    void clearPositionDisplay();
    /// Shows a band and keeps it on the screen, or takes the kept band off it.
    void setBandKept(bool keep, const Rect16& band = {});
    /// Report views: a band spread over whole lines and the page's width.
    Rect16 sectionBandRect(Rect16 band) const;
    /// Report views: the pixel y of a report line's top, and the line at a pixel y; 0 in window views.
    virtual int lineTop(int /*line*/) const { return 0; }
    virtual int lineAt(int /*y*/) const { return 0; }

    // Selection.

    /// Every item number that is selected, in walk order.
    std::vector<int> selectedItems();
    int selectedCount();
    /// The item when exactly one is selected, else -1.
    int selectedItemNumber();
    /// Gives the current item of the list a selected state, and with `drawMarks` shows or hides its marks. An item
    /// of an older library takes the current scheme's colours first. False when its state stays as it was.
    bool setItemSelected(ItemList& list, bool selected, bool drawMarks);
    /// The list on the selected item when exactly one is selected; else on none, and false.
    bool singleSelected(ItemList& list);
    /// Deselects everything, then selects item n alone (0 or -1 for none).
    void selectSingleItem(int number);
    /// The same for another window of the class, such as its method editor.
    void selectItemByNumber(int number);
    /// Whether the Edit menu may act: on the selected items or on any, and with locked ones among them or not.
    bool canEditSelection(bool selectedOnly, bool allowLocked);
    /// Selects every top-level item, or deselects every item.
    void setAllSelected(bool select);
    /// The union of the selected items' rectangles; empty for none.
    Rect16 selectionBounds();
    /// Selects the items lying wholly inside a band (top-level ones only).
    void bandSelect(const Rect16& band);
    /// Report views: selects the items on the lines from first to last.
    void selectLines(int first, int last);
    /// The item under a point, the nearest inside one winning, and a grid's column before the grid; 0 for none.
    int itemAt(Point16 point);
    /// The column of a grid under a point; 0 for none.
    int columnAt(int grid, Point16 point);
    /// The selected item one of whose handles holds the point, and the handle; none for no handle.
    struct HandleHit {
        int item = 0;
        layout::Corner corner = layout::Corner::TopLeft;
    };
    std::optional<HandleHit> handleAt(Point16 point);
    /// The pop-up menu of a selected item's handle: its identifier and, for a window's field, its number and the
    /// name of its method; the chosen line goes onto the clipboard as text.
    void identifierMenu(int item, Point16 point);

    // Changes of the selected items. Each first takes the undo snapshot.

    /// Moves every selected item that is not locked by the delta, snapping each to the grid when asked.
    void moveSelection(int dx, int dy, bool snap);
    /// Moves the corner of every selected item that is not locked by the delta.
    void resizeSelection(int dx, int dy, layout::Corner corner, bool constrain, bool snap);
    /// Report views: a section marker dragged alone moves down (or up) by whole lines, and the items below its old
    /// line follow it by as many lines.
    void moveReportLines(int dy, int marker);
    /// Copies the selected items to the delta; the copies become the selection. False when nothing was copied.
    bool dragCopySelection(int dx, int dy, bool snap);
    /// After the designed window grew by (dx, dy), the top-level items with float flags move or stretch with it.
    void moveFloatingItems(int dx, int dy);
    /// Window views: the selected items' float flags get `toggled` flipped and `cleared` taken off; none for 0.
    void changeFloatFlags(uint8_t toggled, uint8_t cleared);
    /// Lines the selected items up with the selection's bounds.
    void alignSelection(layout::Align horizontal, layout::Align vertical);
    /// The selected fields move in the class's order of fields, which is also the order in which they are entered:
    /// all to the end (command 23) or the start (24), or one step toward the end (25) or the start (26).
    void reorderSelectedFields(int32_t command);
    void groupSelection();
    void ungroupSelection();
    void setLockedOption(bool locked);
    /// Deletes the selected items that are not locked, with their method rows.
    void deleteSelection();
    /// The item outlines: while on, every item's frame is drawn in grey (command 14 of both views).
    bool viewOption() const { return m_viewOption; }
    void toggleViewOption() { m_viewOption = !m_viewOption; }
    bool showsFrames() const override { return m_viewOption; }
    /// The class property that makes the kinds' sizing rules apply when a rectangle is stored (command 39); its
    /// menu line is checked while it is off.
    bool classOption17();
    void setClassOption17(bool on);
    /// Whether a deletion repaints every item left: window views whose items show their numbers, which it changes.
    virtual bool repaintAfterDelete() const { return false; }
    /// Puts the selected items on the clipboard with their method rows and class variables; places are kept
    /// relative to the selection's top left corner, which becomes the insertion point. 0, or the item list's error.
    int16_t copySelection();
    /// Replaces the selection by the items on the clipboard, placed at the insertion point; they become the selection.
    /// Either view takes the other's items too, made its own kind. A damaged block pastes nothing and shows why.
    /// Without items, a text on the clipboard becomes a label that is being typed in place. False when nothing was
    /// pasted.
    bool paste();
    /// Makes an item of the tool's kind with the rectangle; it becomes the only selected item. 0 when none was made.
    int createItem(DesignTool tool, Rect16 rect);
    /// Adds an item of a kind at a place, the list on it; a grid starts with the options that grids are made with.
    /// The item list's error: RefusedKind for a kind that the class cannot hold, which is said by no message.
    ItemList::Error addNewItem(ItemList& list, int16_t kind, const Rect16& rect);

    // Region editors: in window views one for each grid item, with the items that the grid holds as its columns.

    /// The region editor of a grid item; null when the item is no grid of the view.
    const RegionEditor* regionOf(int grid);
    /// Every region editor is made anew from the class's items.
    void rebuildRegions();
    /// The class's items changed under the view: the region editors are made anew when next asked for.
    void regionsChanged() { m_regionsStale = true; }
    /// While the view paints, draws a grid as its region editor shows it, within the clip: its frame, the lines
    /// under its header and first row, then its columns in their cells. False for an item that is no grid of the
    /// view, or outside a painting.
    bool drawRegion(int grid, NativeDrawing& drawing, const Rect16& clip);
    /// A grid item was added: it gets its region editor.
    void addRegion(int grid);
    /// An item was added to a grid as its column, or changed there.
    void updateRegionColumn(int grid, int column);
    /// The current item of the list has just become a grid: the fields lying wholly inside it and in no other grid
    /// become its columns, and each column that stands beside the ones before it gets a heading.
    void makeGrid(ItemList& grid);
    /// A top-level item that now lies wholly inside a grid becomes one of its columns. True when it did.
    bool attachToRegion(ItemList& item);

    /// Makes an item current (0 for none); with `edit` a label opens its in-place editor. The label being edited
    /// takes its text first, or goes when the text is empty. A text that is no label text is refused: with
    /// `reportErrors` the editor stays open with the wrong part selected, the error is shown and the answer is
    /// false, nothing else changed; without, the text is dropped and the label keeps the one it had.
    bool setCurrentItem(int item, bool edit, bool reportErrors = true);
    /// The label being typed in place takes its text so far, when it can; the editor stays open.
    void keepLabelText();
    /// Editing ends without keeping what was typed: the label keeps its text, and goes when it had none.
    void cancelEditing();
    /// The label being typed in place, or null.
    LabelEditor* inPlaceEditor() const { return m_inPlaceEditor.get(); }
    /// The properties window wrote into the current item: the view lays out and shows the items again.
    void itemsStored() {
        itemsChanged();
        followEditedLabel();
        invalidate();
    }
    /// Deletes the current item unless it is locked; none is current afterwards.
    void deleteCurrentItem();

    // The properties window, which the concrete view makes; it shows the current item while propertiesShown is set.

    DesignPropertiesWindow* propertiesWindow() const;
    bool propertiesShown() const { return m_propertiesShown; }
    void setPropertiesShown(bool shown) { m_propertiesShown = shown; }
    /// The field list while it is open; null otherwise.
    FieldListWindow* fieldListWindow() const;
    void keepFieldListWindow(FieldListWindow* window);
    /// The open field list writes an item's line again, or every line for 0.
    void refreshFieldList(int item);
    /// The properties window shows the current item again, or is disabled when the selection is not one item it
    /// presents.
    void updatePropertiesWindow();

    /// The open views of a library's classes.
    static std::vector<LayoutView*> viewsOf(const Library* library);
    /// The open view of a kind (400 or 500) of the class, or null.
    static LayoutView* findView(const Library& library, ClassNumber number, int32_t kind);
    /// The main window's area changed: a palette that it had kept inside a smaller area, over its view, stands beside
    /// the view again where there is room now.
    static void placePalettesAgain();
    /// Brings the open view of the kind to the front with the item selected (-1 for none); false when none is open.
    static bool showOpenView(const Library& library, ClassNumber number, int32_t kind, int item);
    /// A class that its attributes protect is not designed: message 1551 names it. True when it was refused.
    static bool refusesProtectedClass(Library& library, ClassNumber number);

    /// A design command c (the number without the view's command base), as the menus and the method editor give it.
    virtual void runCommand(int32_t command);
    /// The view, or one of its own windows, came to the front (its design menus join the bar) or another window
    /// did (the menus go and the class keeps the view's settings).
    virtual void activeChanged(bool active);

    // The undo snapshot: one copy of the class data, taken before each change.
    void beginChange();
    /// Runs what may change the class, such as a control of the properties window, and keeps the class as it was
    /// before as the snapshot when it did change; gives what the change gives.
    bool undoableChange(const std::function<bool()>& change);
    bool hasSnapshot() const { return m_snapshot.has_value(); }
    /// Writes the snapshot back as the class data and shows it.
    void undoChange();
    /// The class as the library stores it replaces the one in memory: the label being typed and a kept band go, and
    /// the view shows the stored items and settings (notice 27).
    virtual void revert();
    /// Around work of another window on the class: with true the label being typed goes unkept and a kept band
    /// goes; with false the view takes the class's settings and items afresh, with a new undo snapshot.
    void suspendDisplay(bool suspend);
    /// Ends editing of the current item and keeps the view's settings in the class; with `write` the library
    /// writes the class.
    virtual void storeSettings(bool write);
    virtual void loadSettings() {}

    /// A step of the mouse, in view coordinates, as the press tracking gives it.
    void trackMouse(MouseStep step, Point16 point, KeyCode modifiers, bool doubleClick);
    /// Arrow keys move or, with Control, resize the selection; Backspace deletes it. True when the key was used.
    bool handleKey(KeyCode key);

    /// A point of the native window's client area in view coordinates.
    Point16 viewPoint(ScreenPoint client) const;
    /// A view point in the native window's client area.
    ScreenPoint clientPoint(Point16 point) const;

    // The design menus, in the bar while the view is the front window: the view's own menu, the layout options with
    // their float, group and lock submenus, and the text menu with its font, size and style submenus. Menu kind + k.

    struct DesignMenus {
        MenuRef main;     ///< kind + 0
        MenuRef options;  ///< kind + 1
        MenuRef font;     ///< kind + 2
        MenuRef text;     ///< kind + 3
        MenuRef size;     ///< kind + 4
        MenuRef style;    ///< kind + 5
        MenuRef floats;   ///< kind + 6, window views only
        MenuRef group;    ///< kind + 7
        MenuRef lock;     ///< kind + 8
    };
    /// Makes the menus and puts them into the bar (an embedded view's stay off it), or takes them out.
    void installMenus(bool on);
    /// The menus' checks and enabling follow the view's options, its appearance values and the selection.
    void refreshMenus();
    const DesignMenus& menus() const { return m_menus; }
    /// The checks of the options menu.
    virtual void refreshOptionChecks();
    /// The group and lock commands as the selection allows them.
    void enableSelectionMenus();
    /// The sizes that the size menu offers and that commands 54 and 55 step through, smallest first.
    static std::vector<int> menuSizes();

    // Appearance values: what the text menus show checked and what new items take, attributes 1 to 14.

    const AttrValue& appearance(int attribute) const { return m_appearance.at(static_cast<size_t>(attribute)); }
    /// Makes a value current and shows it in the menus; with `apply` the label being edited, or else every
    /// selected item, takes it as well. A whole font is taken as its font and its size.
    void applyAttribute(const AttrValue& value, bool apply);
    /// Gives the current item of the list the view's value of an attribute, or of all of them for 0, where its kind
    /// has it and it differs. True when the item changed.
    bool applyViewAppearance(ItemList& items, int attribute);
    /// A new selection: the values of its single item become the view's and show in the menus, and the tool
    /// palette shows where it lies.
    void selectionChanged();
    /// The palette shows the single selected item's place and size, or nothing.
    void showItemPlace();
    /// A point as the palette shows it: pixels in window views.
    virtual Point16 shownPosition(Point16 point) const { return point; }
    /// A rectangle's size as the palette shows it.
    virtual Point16 shownSize(const Rect16& rect) const;

    // Rulers: bands along the top and the left of the layout in eighths of an inch or in millimetres, on which a
    // drag marks the span of its outlines.

    static constexpr int kRulerThickness = 18;
    /// The scroll bars that the view shows: those that it wants, none while the rulers show.
    void refreshScrollBars();
    bool rulersShown() const { return m_rulers; }
    /// The rulers show as the class keeps them.
    void loadRulers();
    /// Shows or hides both rulers and keeps the choice in the class; unless the native window is maximised it grows
    /// or shrinks by the rulers' thickness, so that the layout keeps its size.
    void setRulersShown(bool shown);
    ScreenRect contentRectOf(const ScreenRect& rect) const override;
    void paintInPath(const PaneView& view, const ScreenRect& clip, bool frameOnly) override;
    void scrollContent(const PaneView& view, int columns, int rows) override;

    // WindowObject
    void notify(int32_t code, int32_t a, int32_t b) override;
    /// A menu's choice: the design command.
    void doCommand(int32_t command, int32_t /*first*/, int32_t /*second*/) override { runCommand(command); }
    void paintPane(const PaneView& view, const ScreenRect& clip) override;
    void defaultEventAction(Event& event, EventSlot& slot) override;
    /// The cursor shows what a press would do: a cross on a handle or the size box and for the drawing tools, a
    /// text beam for the label tool, else the arrow.
    void setCursorAt(ScreenPoint point) override;
    /// A variable's or field's name sent by the catalog: a field of the tool's type showing it at the insertion
    /// point, selected alone and current; typed into the label being edited instead. False for a name that the
    /// class's scope does not know.
    bool takeName(std::string_view name) override;
    /// The view's window is closing: the label being typed takes its text, or goes when it is empty, and the view's
    /// settings stay in the class in memory.
    void windowClosing() override;
    /// Keys go to the view itself, but for a shortcut with Control, which is the menus', while no label is typed in
    /// place; Control with an arrow sizes the selection.
    ScreenObject* findAccelerator(KeyCode key) override;
    /// Presses, moves and drops at a point go to the view itself, never to the samples along its edges.
    ScreenObject* objectAt(ScreenPoint point, HitMode mode) override { return ScreenObject::objectAt(point, mode); }
    void mouseAction(int code, ScreenPoint point, int32_t column, int32_t row, KeyCode key, bool secondButton,
                     EventSlot& reply) override;

protected:
    /// Opens a new view in a native window with its client area at `client` and the title text with the class's name.
    static void openWindowOf(std::unique_ptr<LayoutView> view, const ScreenRect& client, TextId title, int item);
    /// The class's grid row: with no spacing across stored, the options are off and the spacings the defaults; a
    /// spacing down below 1 reads as the default too.
    void loadGridSettings(int16_t defaultX, int16_t defaultY);
    void storeGridSettings();
    /// The number of the view's command c on its menus: 2400 + c in window views, 2500 + c in report views.
    int32_t menuCommand(int32_t c) const { return kMenuCommandBase + m_kind + c; }
    static constexpr int32_t kMenuCommandBase = 2000;
    /// The checks of the text menus for one appearance value.
    void showAttributeInMenus(const AttrValue& value);
    /// The checks of one menu's items for a value: fonts, sizes, style bits, alignments or float flags.
    void checkAttributeMenuItems(MenuRef& menu, const AttrValue& value);
    /// The group and lock submenus join the options menu, enabled as the selection allows.
    void addGroupMenus();
    /// The appearance values that a new view starts with: the library's default font and size for its kind of class.
    void setDefaultAppearance();
    /// The open windows of the class go when its view comes to the front: they show it as it was designed.
    void closeClassInstances();
    /// The class's method editor, when one is open, shows the class's items afresh.
    void notifyClassWindows();
    /// The concrete view makes its properties window, or finds the one it made; null where none can be made.
    virtual DesignPropertiesWindow* makePropertiesWindow() { return nullptr; }
    /// The item made current is one that the properties window presents.
    virtual bool presentsInProperties(ItemList& items);
    /// Keeps the window that the concrete view made as the view's own, and gives it back.
    DesignPropertiesWindow* keepPropertiesWindow(DesignPropertiesWindow* window);
    /// The current item changed: the properties window shows it, or goes when none is current and it does not
    /// follow the selection.
    void showCurrentInProperties();
    /// The scroll bars that the view wants: across and down.
    struct ScrollBarChoice {
        bool horizontal = true;
        bool vertical = true;
    };
    virtual ScrollBarChoice scrollBarsWanted() { return {}; }
    /// The designed window's frame and size box where the view draws them; none where it does not.
    virtual std::optional<layout::ClassFrame> designedFrame() { return std::nullopt; }
    /// Stores the class bounds, as the class keeps them.
    static void storeClassBounds(ItemList& items, const ItemList::Bounds& bounds);
    /// The items changed: the view lays them out again and the field list shows them again.
    void itemsChanged();
    /// A report view lays its lines out again from a line on; window views have no lines.
    virtual void redisplayFromLine(int /*line*/) {}
    /// The current item's rectangle in view pixels; a window line from its start to its end.
    virtual Rect16 itemViewRect(ItemList& items);
    /// Writes a rectangle in view pixels into the item's columns, as the class and the kind keep it; an item inside
    /// a grid keeps it relative to the grid.
    virtual void storeItemRect(ItemList& items, const Rect16& rect);
    /// Whether a point lies on the current item, and how far inside its nearest edge.
    virtual bool hitsItem(ItemList& items, Point16 point, int& distance) { return items.hitTestItem(point, distance); }
    /// The current item's four selection handles in view pixels; empty ones for none.
    virtual std::array<Rect16, 4> itemHandles(ItemList& items) { return items.getItemHandles(); }
    /// The current item of the list was made by a tool; the concrete view gives it what its kind of class asks.
    virtual void newItemMade(ItemList& /*items*/) {}
    /// Ends editing, keeps the class as it is in memory and runs a class operation on it: the window opened to try
    /// it, or the report printed. An error is shown.
    void runClassOperation(int16_t operation);
    /// Ends editing, keeps the class as it is in memory and prints the listing of its fields on the current
    /// destination: a window's with or without its methods, a report's with its sections.
    void printFieldListing(bool withMethods);
    /// The tool palette and, when it shows, the properties window come to the front (command 7).
    void bringPalettesToFront();
    /// The painting found how far right and down the items reach.
    virtual void itemsReach(Point16 /*reach*/) {}
    /// The concrete view paints its surface (the grid's dots) below the items.
    virtual void paintSurface(NativeDrawing& drawing, ScreenPoint origin, const ScreenRect& clip) = 0;
    /// And what lies over the items, below the selection marks: the designed window's frame, what lies beyond a
    /// report's page.
    virtual void paintOverItems(NativeDrawing& /*drawing*/, ScreenPoint /*origin*/, const ScreenRect& /*clip*/) {}
    /// The item list of the class, positioned on no item.
    ItemList items() { return ItemList(*this); }
    /// Repaints an item's place, marks included.
    void invalidateLayoutRect(const Rect16& rect);
    void invalidateItemOf(ItemList& items);

    /// The selected items moved or changed size: the properties window shows the current item's new place.
    void geometryChanged();
    /// Whether the view treats the current item of the list as locked.
    static bool isLocked(ItemList& items);

private:
    struct Drag {
        DragMode mode = DragMode::None;
        Point16 dragStart;
        Point16 dragCurrent;
        int pressedItem = 0;
        layout::Corner handle = layout::Corner::TopLeft;
        bool constrain = false;
        bool doubleClick = false;
        /// A report band with Control and the pointer: whole lines, kept on the screen after its release.
        bool sectionBand = false;
        /// Which of a grid's lines is dragged: 0 under its header, 1 under its first row.
        int regionLine = 0;
    };
    /// A line of a grid that a press may drag: the grid's item and the line's number.
    struct RegionLineHit {
        int grid = 0;
        int line = 0;
    };
    /// The line of a grid that lies under the point, within the reach of a handle.
    std::optional<RegionLineHit> regionLineAt(Point16 point);
    /// Where a dragged grid line would lie for the point, kept below the line above it and above the one below it.
    int regionLineTop(const RegionEditor& region, int line, int y) const;
    /// The grid's line takes its new place in the grid's stored layout.
    void finishRegionLine(const Drag& drag);
    /// A column of a grid under a press: the grid, the column, and whether the press takes its right edge.
    struct ColumnHit {
        int grid = 0;
        int column = 0;
        bool edge = false;
    };
    std::optional<ColumnHit> regionColumnAt(Point16 point);
    /// The column is selected alone, to be moved sideways or, by its edge, made wider or narrower.
    void pressOnColumn(const ColumnHit& hit);
    /// Where a dragged column, or the column whose edge is dragged, would stand for the point: inside its grid,
    /// at least a handle wide.
    std::optional<Rect16> draggedColumnRect(const Drag& drag, Point16 point);
    /// The column and the headings over it take the place that the drag gave them.
    void finishRegionColumn(const Drag& drag);
    /// A selected item as a drag shows it.
    struct DraggedItem {
        Rect16 rect;
        bool line = false;
        bool section = false;
    };
    /// An outline drawn by inverting pixels, kept so that drawing it again erases it.
    struct Outline {
        Rect16 rect;
        bool line = false;
        bool operator==(const Outline&) const = default;
    };

    void press(Point16 point, KeyCode modifiers, bool doubleClick);
    /// Whether a press of the tool on the item opens it at once, selected alone and current: a label with the text
    /// tool or a double click, a field with the field tool, a section marker with the section tool.
    bool opensOnPress(int item, bool doubleClick);
    void pressOnItem(int item, bool shift);
    void pressOnEmptySpace(Point16 point, KeyCode modifiers);
    void move(Point16 point, KeyCode modifiers);
    void release(Point16 point, KeyCode modifiers);
    void finishBand(Rect16 band);
    bool pressedSection(int item);
    void finishSizeBox(int dx, int dy);
    /// The selected items that a drag moves or resizes.
    std::vector<DraggedItem> draggedItems();
    /// The outlines that the drag shows for a point.
    std::vector<Outline> feedbackFor(Point16 point);
    void drawDragFeedback(std::vector<Outline> outlines);
    void invertOutlines(const std::vector<Outline>& outlines, const ScreenRect& clip);
    static void drawFeedbackFrame(NativeDrawing& drawing, const Outline& outline, ScreenPoint origin);
    /// The marks of the selected items that lie on the layout itself; a grid draws its columns' marks.
    void drawMarks(NativeDrawing& drawing, ScreenPoint origin);
    /// The marks of the list's current item, filled black, or light grey for a locked item.
    void drawItemMarks(ItemList& list, NativeDrawing& drawing, ScreenPoint origin);
    /// The rulers' bands in the native window's client coordinates: across the top, then down the left.
    std::array<ScreenRect, 2> rulerBands() const;
    void paintRulers(NativeDrawing& drawing);
    /// Inverts the span of a view rectangle on both rulers; doing it twice restores them.
    void invertRulerMarks(NativeDrawing& drawing, const Rect16& span);
    /// The rulers mark the span of the outlines that the drag now shows.
    void markRulers(const std::vector<Outline>& outlines);

    /// Stores a rectangle and repaints the item's old and new place; true when the item took a new place.
    bool setItemRect(ItemList& items, const Rect16& rect);

    /// The selected items in the order in which a copy takes them: each grid followed by the items it holds,
    /// selected or not.
    std::vector<int> itemsToCopy();
    /// A window item of a clipboard block in the pixels of its window, relative to the block's origin.
    static Rect16 windowItemPlace(ItemList& pasted);
    /// A report item of a clipboard block in pixels, its lines those of plain text, relative to the block's origin.
    static Rect16 reportItemPlace(ItemList& pasted);
    /// The clipboard's text as a new label at the insertion point, opened for typing; false without a text.
    bool pasteText();
    /// The clipboard's picture as a new picture item at the insertion point, at its own size; false without one.
    bool pastePicture();
    struct CopyMaps;
    /// Adds a copy of the source's current item to the class, the target on it: its group gets the copy's link, a
    /// field takes its method row, an item of a copied grid goes into the grid's copy. The item list's error.
    ItemList::Error addItemCopy(ItemList& target, ItemList& source, CopyMaps& maps, const ItemScope* sourceScope);
    /// A drag-copy that the class could not take whole leaves the class as it was, the selection too.
    void abandonDragCopy();
    /// Whether a field added `ahead` fields after the class's last one may take the method row of its number: true
    /// when that row holds no method worth asking about, else the user's answer to the question.
    bool mayTakeSpareMethods(int ahead, int32_t question);
    /// Copies the method row of the source's current field to the target's current field.
    static void copyMethodRow(ItemList& source, ItemList& target);
    void moveItem(ItemList& items, int dx, int dy, bool snap);
    /// An item of an older library, which kept its text colour in attribute 2 and its fill apart, takes the colours
    /// as the current scheme keeps them, once: it is marked converted.
    void upgradeItemColours(ItemList& items);
    /// Selects or deselects an item with its whole group.
    void selectGroup(ItemList& items, bool select);
    /// Every item that lies in another container than `container` (0 the layout, else a grid) takes the state.
    void setRegionSelected(bool select, int32_t container);
    void repaintSelectionMarks(const std::vector<int>& items);
    void nudge(KeyCode key, int dx, int dy);
    /// An arrow on a grid's column selected alone moves it sideways inside its grid, or with Control makes it wider or
    /// narrower; false when the selection is no such column.
    bool nudgeColumn(bool resize, int dx);
    /// The text style bits become the view's and the selection's.
    void applyTextStyle(int bits);
    /// The next larger or smaller size of the size menu becomes the view's and the selection's.
    void stepFontSize(bool larger);
    /// The selected items' rectangles are stored again with the kinds' sizing rules on.
    void refitSelectedSizes();
    /// The Edit menu's commands as the selection, the undo snapshot and the clipboard allow them.
    void showEditMenuState();
    /// While a label is typed in place, the events of the Edit menu but undo are its editor's, and so are Return
    /// and Escape: true when the editor took the event.
    bool editorTakesEvent(const UiEvent& event);
    /// While the palette's type list is dropped, the keys that move through it are the list's: true when it took
    /// the key.
    bool paletteTakesKey(const UiEvent& event);
    /// The Edit menu's commands as the editor's text and selection allow them.
    void showEditorMenuState();
    /// Report views: the selected items that are not locked move down (or up) by whole lines.
    void moveSelectionByLines(int lines);
    /// The columns of a grid that stand beside the ones before them get labels with their names in the header.
    void addHeadings(int grid, int headerHeight);
    /// Makes a label at a point, one text line of the view's font high, and opens its editor.
    void startLabel(Point16 point);
    /// A step of a press that the editor took: the pointer selects its text until the release. False for a step
    /// that is no longer the editor's.
    bool trackEditorPress(MouseStep step, Point16 point);
    /// The label being typed takes the editor's text; false when the text was refused, and then shown refused
    /// with `reportErrors`.
    bool takeEditedText(bool reportErrors);
    /// The editor goes. The label goes too when it has no text, or when `kept` and the editor held none.
    void closeEditor(bool kept);
    void openEditor(ItemList& label);
    /// The editor lies over the label being typed again and shows its look.
    void followEditedLabel();
    /// The label's text as the user types it: its stored data translated back.
    std::string labelText(ItemList& label) const;
    /// The label takes the text, translated into its stored form, and the size that the text needs in its font
    /// (see `fitLabel`). The error when the text is no label text, and then nothing changed.
    std::optional<Notation::TextError> storeLabelText(ItemList& list, std::string_view text, bool multiLine = false);
    /// After a change of its font: the current item, when it is a label of one line outside a grid, takes the
    /// size of its text.
    void fitLabelToText(ItemList& list);
    /// The surface, the items and their marks, in one drawing pass.
    void paintLayout(NativeDrawing& record, ScreenPoint origin, const ScreenRect& clip);
    /// The label takes the width of the text in its own font, by its alignment, and in window views one line's
    /// height; the width it gives up is taken off on the side away from its alignment. A label of several lines
    /// keeps its width and takes the height of its lines.
    void fitLabel(ItemList& list, std::string_view text, bool multiLine = false);
    /// The class data packed as the snapshot keeps it; none when the class cannot be read.
    std::optional<std::vector<uint8_t>> packedClassData();

    int32_t m_kind;
    bool m_report;
    Library* m_library;
    ClassNumber m_number;
    TextId m_titleText{0};
    DesignTool m_tool = DesignTool::Pointer;
    bool m_keepTool = false;
    GridOptions m_grid;
    Point16 m_insertionPoint;
    int m_currentItem = 0;
    Drag m_drag;
    std::vector<Outline> m_feedback;
    std::optional<std::vector<DraggedItem>> m_dragged;
    std::unique_ptr<LabelEditor> m_inPlaceEditor;
    /// The press being tracked is the editor's: its moves select text.
    bool m_editorPress = false;
    DesignMenus m_menus;
    std::array<AttrValue, 15> m_appearance{};
    /// The press being tracked is the second of a double click.
    bool m_doublePress = false;
    /// The press being tracked opened the identifier menu: its moves and release do nothing more.
    bool m_identifierPress = false;
    std::optional<std::vector<uint8_t>> m_snapshot;
    Handle<ScreenObject> m_properties;
    Handle<ScreenObject> m_fieldList;
    Handle<ScreenObject> m_palette;
    ToolButtons* m_toolButtons = nullptr;
    bool m_embedded = false;
    bool m_rulers = false;
    bool m_viewOption = true;
    /// The span that the rulers mark, in view pixels.
    std::optional<Rect16> m_rulerMark;
    bool m_propertiesShown = false;
    std::vector<RegionEditor> m_regionEditors;
    bool m_regionsStale = true;
    /// Where the layout's origin lies in the native window while the view paints; none outside a painting.
    std::optional<ScreenPoint> m_paintOrigin;
};

}  // namespace pardo
