#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/fields/FieldObject.h"
#include "runtime/library/LibraryClass.h"
#include "runtime/library/views/ItemList.h"
#include "runtime/library/views/ItemWindow.h"
#include "runtime/shell/objects/WindowObject.h"
#include "runtime/windows/ClassLayout.h"

namespace pardo {

class AppEvent;
class EventParameters;
class ItemList;
class MethodInstance;
class ModeEvent;
class NativeWindow;
class StatusBarField;
class ToolbarBand;
class UiEvent;
class WindowMenuBar;
struct EventDescription;
struct RouteInput;
struct RoutePlan;

/// Whether applying a data-entry mode does anything when the window is in that mode already.
enum class EntryModeChange { IfChanged, Forced };

/// The control method of a window: the method that hears of every event of the window before its fields' methods.
struct ControlMethod {
    Library* library = nullptr;
    ClassNumber classNumber = 0;
    int16_t methodNumber = 0;
    uint32_t spare = 0;
    uint8_t flags = 0;
    uint8_t spareByte = 0;

    bool isEmpty() const { return library == nullptr; }
    bool operator==(const ControlMethod&) const = default;
};

/// The settings of a window class that its window takes when it opens: the six yes/no settings of the class's
/// option bits, in order, and the style word's bit for staying in data entry.
struct WindowClassOptions {
    bool horizontalScrollBar = false;
    bool verticalScrollBar = false;
    bool installsMenu107 = false;
    bool clicksBehindAllowed = false;
    bool nativeOption1 = false;
    bool nativeOption2 = false;
    bool staysInEntry = false;
    /// A new window of the class shows behind the window in front, which keeps the activation: bit 12 of the
    /// style word.
    bool openBehind = false;
    /// The window's own menu bar and status bar, in bands along its top and bottom edges.
    bool menuBar = false;
    /// The class's menu list, whose menus the window's bar shows from the start.
    std::optional<std::vector<std::string>> menus;
    bool statusBar = false;
    /// The class's status bar description, which the window's status bar takes from the start.
    std::optional<ClassStatusBar> statusBarDescription;
    /// The edge of the window's toolbar band: 0 none, 1 top, 2 bottom, 3 left, 4 right; and whether its buttons
    /// are large.
    int32_t toolbarLevel = 0;
    bool largeToolbarButtons = false;
    /// The field that data entry and import begin on; 0 for the first that can be entered.
    int32_t startingField = 0;

    static constexpr int kStartingFieldColumn = 20;
    /// The class's option column, whose bits 1 and 2 ask for the menu bar and the status bar.
    static constexpr int kOptionColumn = 19;
    static constexpr int32_t kMenuBarBit = 1 << 1;
    static constexpr int32_t kStatusBarBit = 1 << 2;
    /// Bits 3 to 5 of the option column hold the toolbar level, bit 6 the toolbar's large buttons.
    static constexpr int kToolbarLevelShift = 3;
    static constexpr int32_t kToolbarLevelMask = 7;
    static constexpr int32_t kLargeToolbarBit = 1 << 6;
    static constexpr int32_t kLastToolbarLevel = 4;
    static WindowClassOptions of(ItemList& items);
    bool hasScrollBars() const { return horizontalScrollBar || verticalScrollBar; }
};

/// A window class of a library open as a live window: the native window (id 700) that shows it, one field object
/// for each field item of the class, the class's background items drawn behind them, and the data-entry mode that
/// applies to it. The window lists own it through its native window; closing the native window ends it.
/// Drags may drop onto it: its accept word, which starts at 0 (it takes nothing), is its user value.
class WindowInstance : public WindowObject, public ItemWindow, public FieldWindow, public DragParticipant {
public:
    /// Opens a window of the class, hidden when asked; its native window owns it. With `queueMethod` the window's
    /// method 0 is put at the front of the method queue when the class has one.
    static WindowInstance& openInstance(Library& library, ClassNumber classNumber, bool hidden, bool queueMethod);
    ~WindowInstance() override;
    Library* instanceLibrary() const override { return m_library; }

    // ItemWindow.
    Library& library() override { return *m_library; }
    ClassNumber classNumber() const override { return m_classNumber; }
    bool isReport() const override { return false; }
    ItemScope scope() const override;

    /// The field objects in child order.
    std::vector<FieldObject*> fields() const;
    /// Field `n` (below 1000 a field number, from 1000 a child identifier); null for none.
    FieldObject* findField(int32_t n) const;
    /// Events name the fields by their numbers in the class, a cell of a grid too; other objects by none.
    int32_t eventFieldNumber(const ScreenObject& child) const override;
    ScreenObject* childByEventNumber(int32_t number) const override;
    ScreenObject* gridWithColumn(int32_t number) const override;
    /// Shows every field's value again.
    void redisplayAllFields();
    /// Stores what the user typed into the current field; a refused text is told to the user and gives false.
    bool commitCurrentField();

    const ControlMethod& controlMethod() const { return m_controlMethod; }
    void setControlMethod(const ControlMethod& method) { m_controlMethod = method; }
    int32_t entryMode() const { return m_entryMode; }
    /// Takes the data-entry mode, unless the window is in it already and the change is not forced. In a mode other
    /// than 0 the first field that data entry may enter, from the class's starting field on in entry and import,
    /// becomes the current field; in mode 0 the current field stays while it may still have the focus. A field with
    /// flag B is never chosen. Either way the window forgets its default and cancel buttons.
    /// entry_mode::kApplicationMode takes the mode of the data entry that waits in the method queue, and for a class
    /// that stays in data entry at least entry mode; the top window instance makes it the application's mode.
    void setEntryMode(int32_t mode, EntryModeChange change = EntryModeChange::IfChanged);
    /// Whether the window's data entry ends with the accept or cancel: an accept only once the current field's text
    /// is stored and the mode's checks pass. The window's default or cancel button then shows pressed.
    bool endsEntry(const ModeEvent& entry, bool accept);
    /// Shows a window just opened: in front and active, or behind the window in front for a class that opens
    /// behind.
    void bringUpNew();
    const WindowClassOptions& classOptions() const { return m_options; }
    /// Whether opening the window put standard menu 107 into the menu bar, which its closing takes out again.
    bool installedMenu107() const { return m_menu107Installed; }

    // The window's own bars, in the bands along its top and bottom edges; the fields lie between them.

    /// Null while the window has none.
    WindowMenuBar* menuBar() const;
    /// Gives the window a menu bar when it has none; the window grows by the bar's height, so that the fields keep
    /// their room.
    WindowMenuBar& addMenuBar();
    /// Takes the menu bar away; the window shrinks by its height.
    void removeMenuBar();
    /// Null while the window has none; a hidden bar keeps its panes.
    StatusBarField* statusBar() const;
    bool showsStatusBar() const;
    /// Shows the status bar, made when the window has none, in a band of its font's line height and
    /// kStatusBandMargin; the fields give the room.
    StatusBarField& showStatusBar();
    /// The band takes no room and the fields have it back.
    void hideStatusBar();
    /// The status bar takes the font; a shown band follows its line height.
    void setStatusBarFont(const FontSpec& font);
    /// The toolbar band of the class's toolbar; null while the window has none.
    ToolbarBand* toolbarBand() const;
    /// The edge of the toolbar band (1 to 4, as ToolbarPosition numbers them); 0 while the window has none.
    int toolbarPosition() const;
    /// Puts the toolbar band along another edge, or takes it away for 0; the band is made from the class's toolbar
    /// when the window has none. The window grows or shrinks by the bands' sizes, so that its fields keep their
    /// room. False for a position outside 0 to 4; a class without a toolbar gives no band.
    bool setToolbarPosition(int position);
    static constexpr int kStatusBandMargin = 11;

    /// The class title with the calculations that it embeds worked out, at most 255 characters.
    std::string evaluatedTitle();
    /// The class title as stored, and the window's title.
    std::string classTitle();
    void setTitle(std::string_view classTitle, std::string_view shown);

    void paintPane(const PaneView& view, const ScreenRect& clip) override;
    /// A press on the window while another is active finds nothing when the window may not take it.
    ScreenObject* objectAt(ScreenPoint point, HitMode mode) override;
    /// Whether a press on the window may reach it while another window is active: not, with a beep, while a
    /// method waits for the windows made after it to go; nor while the front window instance keeps presses from
    /// the windows behind it (it waits for data entry and its class does not allow clicks behind).
    bool hitRequest() const;
    /// The front window instance is another one that holds the user: it waits for data entry, and its class lets no
    /// press through to the windows behind it.
    bool heldByFrontWindow() const;
    /// The window's native window is the front one.
    bool isFrontWindow() const;
    void resize(int width, int height) override;
    /// Becoming the active window ends the application's mode.
    void notify(int32_t code, int32_t a, int32_t b) override;
    /// Keeps the records for the window's closing, after those of methods that ended before.
    bool holdUndoLog(std::vector<std::function<void()>>& log) override;
    /// The window became the active one: the application leaves its mode, and the method queue goes with it unless
    /// it holds a command 701 or a data entry that no method waits in front of.
    void activationChanged(bool active);
    /// Routes the event to the application's methods, then handles it as any window does.
    void processEvent(Event& event, EventSlot& slot) override;
    /// Queues the methods that an event of the window or of its field runs, with the event's parameters ahead of
    /// them; the parameters of an event that runs none are the current ones at once, with which the application
    /// completes its data entry. An event of the front window ends the application's mode first. The activation of
    /// another window instance is routed by that one. False when the event goes no further: the data client holds an
    /// error, or the window is gone.
    bool routeEvent(Event& event);
    /// The number of the field directly in this window that holds the object, 0 for an object in none.
    int32_t outermostFieldNumber(const ScreenObject* object) const;

    // Changes of the fields while the window is open. The class's items change with them, its methods do not: a
    // field whose number changes is bound to the method that it had, so that its method keeps running.

    /// Where a new field goes: appended for position 0 (or a position past the last field); else inserted before
    /// field `position` with `keep`, and without it in place of that field, whose item and object go.
    struct FieldPlace {
        int32_t position = 0;
        bool keep = true;
    };
    /// Copies the current item of another item list into the class, bound to `method`, and gives the field number
    /// of the new item (0 when it could not be added). A background item is only drawn; a field gets its object,
    /// shows its value and, when asked, opens.
    int32_t addFieldFromItem(ItemList& source, FieldPlace place, const FieldMethodBinding& method, bool open);
    /// The same for field `number` of another window instance, with its method.
    int32_t copyFieldFrom(WindowInstance& source, int32_t number, FieldPlace place, bool open);
    /// The same for foreground field `number` of a window class, bound to that class's method of its number; 0 when
    /// the class has no such field.
    int32_t addClassField(Library& library, ClassNumber classNumber, int32_t number, FieldPlace place, bool open);
    /// What a field of a kind starts with besides its kind and rectangle.
    struct NewFieldState {
        bool flagB = false;
        bool flagA = false;
        int32_t order = 0;  ///< the number of the grid whose column it is; 0 for none
    };
    /// Adds an item of the kind with that rectangle; its field opens. Gives the new field number, 0 for none.
    int32_t addFieldOfKind(int16_t kind, const ScreenRect& rect, FieldPlace place, const NewFieldState& state);
    /// Makes field n's object again from its item; the new one takes over the old one's place and state. False
    /// when field n has no object.
    bool recreateField(int32_t n);
    /// A property of field n's item changed: the field shows it in place when its kind can (`handleAttribute`).
    /// False when it cannot, or field n has no object, and the field is then to be made again.
    bool showFieldChange(int32_t n, int16_t property);
    /// Deletes field n's object and its item; the later fields keep their methods.
    void removeField(int32_t n);
    /// The class, whose data the window shares, gained item n: the window shows it (a field gets its object, a
    /// grid's column shows in its grid, a background item is drawn) and the later fields take their new numbers,
    /// keeping their methods.
    void showClassItem(int32_t n);

    /// The window as it is now, as class data in its stored form: its fields where they lie now, each with the code
    /// of the method that it is bound to, the background items, and the class's bounds where the window lies.
    /// Empty when the class cannot be read.
    MemHandle captureLayout();

    /// The library, class and number of field n's method (0 the window's): its binding, else the class's method n.
    FieldMethodBinding fieldMethod(int32_t n) const;
    /// A method instance of the method whose owner window this is.
    std::unique_ptr<MethodInstance> ownedMethod(const FieldMethodBinding& method);
    /// Binds field n to a method; binding it to its own default method removes the binding.
    void bindFieldMethod(int32_t n, const FieldMethodBinding& method);
    /// After the field's value changed: the fields that follow it and redisplay after a change show their values
    /// again, up to the first that does not; a radio button first passes over the rest of its group.
    void redisplayFollowingFields(const FieldObject& field);
    /// The fields that follow show the change, and so does a list whose line the field showed.
    void fieldValueChanged(FieldObject& field) override;
    /// Inside a grid the grid's list; otherwise the list of the nearest list-like field before it, passing over
    /// fields that redisplay after a change as this one does. Its current line, when it has one.
    std::optional<ListLine> precedingListRow(const FieldObject& field) override;
    /// The help of a field is the text of the help heading line at the start of its method that suits it best: one
    /// for a disabled field, one for a checked button, or one for any; without one the help line is cleared.
    void showFieldHelp(FieldObject& field, ScreenPoint point) override;

    // DragParticipant.
    uint32_t acceptWord() const override { return m_acceptWord; }
    void setAcceptWord(uint32_t word) { m_acceptWord = word; }
    /// A window that lets the user act in the windows behind it (its class's one option for that) lets its fields
    /// be dropped into them; a window that keeps clicks from them keeps its fields' drops from them as well.
    bool dropsIntoOtherWindows() const override { return m_options.clicksBehindAllowed; }
    /// The window itself is never dragged.
    RectList dragRegion(DragKind /*mode*/) const override { return {}; }
    /// A field dropped here is copied into the class as a field of the window instance, with its method, and its
    /// item takes the rectangle; a grid takes its columns and headings with it. A field from a grid, or from a
    /// window that is no window instance, is not copied.
    bool makesOwnFieldCopies() const override { return true; }
    ScreenObject* copyDroppedField(ScreenObject& source, const ScreenRect& rect) override;
    bool removeMovedField(ScreenObject& field) override;

    static constexpr int32_t kWindowId = 700;
    static constexpr ScreenRect kDefaultRect{55, 30, 55 + 445, 30 + 160};
    /// Scroll ranges are rounded up to this and then widened by kScrollMargin.
    static constexpr int kScrollRounding = 16;
    static constexpr int kScrollMargin = 32;
    static constexpr int kScrollStep = 8;
    static constexpr int32_t kStandardMenu107 = 107;
    static constexpr size_t kMaxTitleLength = 255;
    static constexpr TextId kNothingFound{8202};
    static constexpr TextId kNothingToFindBy{8206};
    static constexpr TextId kDuplicateValue{8207};

private:
    WindowInstance(Library& library, ClassNumber classNumber);

    void buildFromClass(ItemList& items);
    /// The class's background items, as the window draws them.
    void loadBackground(ItemList& items);
    /// addFieldFromItem, the copy becoming a column of `grid` when one is given.
    int32_t addItemCopy(ItemList& source, FieldPlace place, const FieldMethodBinding& method, bool open,
                        std::optional<int32_t> grid);
    /// Appends copies of the items of grid `sourceGrid` of the source window, its columns and the background items
    /// that it holds, as items of grid `grid`.
    void copyGridItems(WindowInstance& source, int32_t sourceGrid, int32_t grid);
    /// Makes the object of the list's current item and puts it among the children in item order; null for an item
    /// that has none.
    FieldObject* placeField(ItemList& items);
    /// Deletes the list's current item and field n's object, leaving the class's methods where they are.
    void deleteField(ItemList& items, int32_t n);
    /// Each field takes its item's number again; one whose number changed and that has no binding is bound to the
    /// method of its former number.
    void renumberFields(ItemList& items);
    /// A field was added: it shows its value, opens when asked and the scroll range covers it.
    void showAddedField(FieldObject* field, bool open);
    /// Draws the background item that the item list is on.
    void showBackgroundItem(ItemList& items);
    /// Where the rectangle's right and bottom edges end up in the scroll range.
    void coverInScrollRange(const ScreenRect& rect);
    /// The mode that the application is in, which the top window instance also makes the application's run mode.
    int32_t takeApplicationMode();
    /// The field that takes the focus in the mode; null when none may.
    FieldObject* fieldForMode(int32_t mode) const;
    /// Makes the field the window's current field, and the runtime's when the focus is in the window or the window
    /// is the top one; without a field, the window itself takes the focus from a field of its own.
    void giveFocusForMode(FieldObject* candidate);
    /// Stores what was typed into the window's current field, telling the user of a refusal; false when refused.
    bool storesEntryField(const ModeEvent& entry);
    /// The current field of the window shows its value again in place of a text typed and not stored.
    void dropUnstoredText();
    /// Find mode's answer to accept or cancel: true when the mode ends. A find that fails keeps the mode on.
    bool findStepEnds(bool accept);
    /// The first field that checks for unique values and holds one that its index has already; null when none.
    FieldObject* fieldHoldingDuplicate();
    /// A column field of a grid goes to its grid, which shows it; true when it went.
    bool adoptedByGrid(const FieldObject& field);
    /// A grid made again takes its columns from the class's items, and its background items.
    void adoptGridMembers(ItemList& items, FieldObject& grid);
    /// Gives the grids the background items of their panes, which they draw in place of the window.
    void shareBackgroundWithGrids();
    bool isHeldByGrid(const BackgroundItem& item) const;
    ScreenRect classClientRect(ItemList& items) const;
    /// A client rectangle grown by the class's scroll bars (direction 1), or shrunk by them (-1).
    ScreenRect withScrollBars(ScreenRect client, int direction) const;
    /// The class's colours, scroll bars and menu, which the window takes once its fields are there.
    void applyClassSettings(ItemList& items);
    /// The bands that the class asks for, and how much room they take from the client area.
    void makeBands();
    /// Puts the band along the edge of its position, at its size.
    void placeToolbarBand(std::unique_ptr<ToolbarBand> band);
    /// How much the bands that the class asks for add to the client area's width and height.
    ScreenPoint bandsRoom() const;
    int statusBandHeight(const FontSpec& font) const;
    /// Gives a new status bar the panes, the current pane and the font of the class's description.
    void describeStatusBar(StatusBarField& bar, const ClassStatusBar& description) const;
    /// Moves the native window's right edge by `dx` and its bottom edge by `dy`, keeping everything else.
    void growBy(int dx, int dy);
    void growBy(int dy) { growBy(0, dy); }
    void paintBackground(const BackgroundItem& item, const PaneView& view);
    /// The frames of the fields whose items the current library links through DDE, over the fields.
    void paintDdeLinkMarkers(const PaneView& view);

    // Routing, step by step.

    /// What the routing found of an event, from which its parameters are made.
    struct RoutedEvent {
        const UiEvent& event;
        const EventDescription& described;
        const RoutePlan& plan;
        FieldObject* field;
        int32_t own;        ///< the number of the field that the event is for; for a grid's cell, its column's field
        int32_t container;  ///< the container whose method runs after the field's own; 0 for none
    };
    /// The methods that a routed event runs, of those that the plan names that the window and libraries have.
    struct RoutedMethods {
        bool control = false;    ///< the window's installed control method
        bool libraries = false;  ///< the libraries' control methods
        std::optional<FieldMethodBinding> field;
        std::optional<FieldMethodBinding> container;
        bool any() const { return control || libraries || field || container; }
    };
    /// Return or Escape while data entry waits on the window becomes its accept or cancel event in the slot; false
    /// for any other key.
    bool giveEntryKey(const AppEvent& key, EventSlot& slot);
    /// Describes an event for the libraries: false for one that routing does not take, or has taken already.
    bool takeForRouting(const Event& event, EventDescription& described);
    /// The window instance that an activation concerns: this one for a window that is no window instance; none
    /// when the window is not open.
    std::optional<WindowInstance*> activatedWindow(const UiEvent& event);
    bool isOneOfTwoFrontWindows() const;
    /// The field of the window that the event concerns; null for none.
    FieldObject* routedField(const EventDescription& described) const;
    /// A field or a grid's cell (kinds 1 and 2), or a window (kinds 11 and 12), that reports what it reported last is
    /// not heard again.
    bool repeatsReport(const EventDescription& described, FieldObject* field, int32_t cell);
    RouteInput routeInput(const EventDescription& described, const FieldObject* field, bool heldBehind) const;
    RoutedEvent routedEvent(const UiEvent& event, const EventDescription& described, const RoutePlan& plan,
                            FieldObject* field) const;
    RoutedMethods methodsFor(const RoutedEvent& routed) const;
    /// Puts the methods at the front of the method queue with the event's parameters ahead of them, and runs them at
    /// once when the plan has an event follow them.
    void queueRoutedMethods(const RoutedEvent& routed, const RoutedMethods& methods);
    /// An event that runs no method is the current one, with which the application completes its data entry. False
    /// when that destroyed the window.
    bool completeUnheardEvent(const RoutedEvent& routed);
    void queueMethod(const FieldMethodBinding& method);
    EventParameters eventParameters(const RoutedEvent& routed);
    static int32_t routedEventCode(const RoutedEvent& routed);
    /// The value of the parameters: the data item of the field, of the current one, or of what a drop fell on.
    static void setRoutedValue(EventParameters& parameters, const RoutedEvent& routed);

    Library* m_library;
    ClassNumber m_classNumber;
    uint32_t m_lastRoutedSerial = 0;
    std::vector<BackgroundItem> m_background;
    /// The numbers of the grids that draw the background items of their panes.
    std::vector<int32_t> m_backgroundHolders;
    ControlMethod m_controlMethod;
    int32_t m_entryMode = 0;
    int16_t m_sizeDeltaX = 0;
    int16_t m_sizeDeltaY = 0;
    bool m_menu107Installed = false;
    WindowClassOptions m_options;
    uint32_t m_acceptWord = 0;
    /// The class's toolbar band, made before the window is sized and handed to the bands with them.
    std::unique_ptr<ToolbarBand> m_madeToolbar;
    /// The undo records of the window's finished methods, oldest first; replayed newest first when it closes.
    std::vector<std::function<void()>> m_heldUndoLog;
};

/// Field n of the window: from 1000 a child identifier, below it a field number; null for none.
FieldObject* findFieldObject(const WindowInstance& window, int32_t n);
/// Brings the open window of the class to the front, else opens one, its method 0 queued.
void openWindowInstanceOfClass(Library& library, ClassNumber classNumber);
/// The open window instance whose serial number is the key; null for none.
WindowInstance* findWindowByKey(uint32_t serial);

/// The window instances, front first in the runtime's window order.
std::vector<WindowInstance*> windowInstances(bool includeClosing = false);
/// The first window instance in window order; null for none.
WindowInstance* topWindowInstance();
/// The open window instance of the class; null for none.
WindowInstance* findWindowInstanceOfClass(const Library* library, ClassNumber classNumber);
/// The field number of a child identifier: the item number of that foreground item; 0 for none.
int32_t fieldNumberOfObject(const WindowInstance& window, int32_t childIdentifier);
/// Whether the field shows a list: a list, a combo box, a pop-up list or a grid.
bool isListLikeField(const FieldObject& field);
/// Draws a list-like field's lines again from its list.
void refreshListLikeField(FieldObject& field);

/// A field found by its name: its window and the field.
struct NamedField {
    WindowInstance* window = nullptr;
    FieldObject* field = nullptr;
    /// The field number of the column of the grid `field` that was found; 0 when the field itself was.
    int32_t column = 0;
};
/// The field that a text names: a text of digits only is a field number of the top window instance; any other text
/// is the name of an item in the scope, and the field is the first that shows it, in the top window or, with
/// `allWindows`, in each window instance in window order. With `preferEnabled` a disabled field is taken only when
/// no enabled one shows the item. With `withColumns` the columns of grids are fields too, each where its grid lies
/// (a column of a disabled grid counts as disabled); the grid is then found, with the column. None when nothing
/// matches.
std::optional<NamedField> findFieldByName(const ItemScope& scope, std::string_view text, bool allWindows,
                                          bool preferEnabled, bool withColumns = false);

/// Method n of the window (0 its own): field n's binding, else the class's method n. None when the binding is empty,
/// or when `requireCode` asks for a method with code and it has none.
std::optional<FieldMethodBinding> getFieldMethod(const WindowInstance& window, int32_t n, bool requireCode);

/// Whether method n of the window class has code.
bool windowMethodExists(Library& library, ClassNumber classNumber, int32_t methodNumber);

}  // namespace pardo
