#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/foundation/core/Handle.h"
#include "runtime/foundation/core/Service.h"
#include "runtime/foundation/items/ItemRef.h"
#include "runtime/foundation/items/NotationObject.h"
#include "runtime/foundation/memory/MemHandle.h"
#include "runtime/foundation/system/Appearance.h"
#include "runtime/methods/scope/PropertyRequest.h"
#include "runtime/notation/live/LiveToolbars.h"
#include "runtime/widgets/attributes/GridLayout.h"

namespace pardo {
class Library;
}  // namespace pardo

namespace pardo::paths {

/// Where an object lies, in pixels: its top and left edges and its size.
struct LiveBox {
    int32_t top = 0;
    int32_t left = 0;
    int32_t height = 0;
    int32_t width = 0;

    bool operator==(const LiveBox&) const = default;
};

/// One of the four measures of a box, by the property that names it.
enum class LiveEdge : int16_t { Top = 401, Left = 402, Height = 403, Width = 404 };

/// A field or background object of an open window, as the window has it at the time of the request. The notation
/// asks for it afresh on each request and never keeps it beyond the request.
class LiveField {
public:
    virtual ~LiveField() = default;

    /// The field's number in its window: foreground from 1, background from kFirstBackground.
    virtual int32_t number() const = 0;
    /// The field's item identifier plus kIdentifierBase.
    virtual int32_t identifier() const = 0;
    virtual std::string name() const = 0;
    virtual bool isBackground() const = 0;
    /// Whether the field has an object on show; a background object has none.
    virtual bool isOnShow() const = 0;

    virtual LiveBox box() const = 0;
    /// Moves one edge of the field; false when the size would not be positive.
    virtual bool setEdge(LiveEdge edge, int32_t value) = 0;
    virtual bool isVisible() const = 0;
    virtual void setVisible(bool shown) = 0;
    virtual bool isEnabled() const = 0;
    virtual void setEnabled(bool enabled) = 0;
    /// Whether the field is the one that takes input now.
    virtual bool isCurrent() const = 0;
    /// A number that the application keeps with the field while it stays in its window.
    virtual int32_t userValue() const = 0;
    virtual void setUserValue(int32_t value) = 0;
    /// How the user may drag the field: 0 not at all, else a drag kind of the widgets.
    virtual int32_t dragKind() const = 0;
    /// False, keeping the kind, for a kind that the field cannot have: moving or copying a field in a grid.
    virtual bool setDragKind(int32_t kind) = 0;
    /// Answers a property that the field's definition in its window's class holds (its colours, options and
    /// appearance); an assignment that it takes also reaches the field on show. False when it has no such property.
    virtual bool definitionAttribute(PropertyRequest& request) = 0;

    // A grid's collections: the objects of its panes and its two column tables (its split lines). A field that is no
    // grid has none of them. The objects of a pane are definitions of the window's class, which the grid shows as its
    // columns; they go by their identifiers (plus kIdentifierBase).

    /// One object of a pane: its number in the window's class and its identifier.
    struct PaneMember {
        int32_t number = 0;
        int32_t identifier = 0;
    };
    /// The foreground or background objects of pane 1 to 4, in item order.
    virtual std::vector<PaneMember> paneMembers(bool background, int pane) = 0;
    /// Adds an object of a kind to a pane, its top counted from the pane's start, before the object of that number
    /// or after the last for 0; its identifier, 0 when it could not be added (a grid goes in no grid).
    virtual int32_t addPaneMember(int pane, int32_t before, int16_t kind, const LiveBox& box) = 0;
    /// Removes an object of one of the grid's panes; false for any other.
    virtual bool removePaneMember(int32_t identifier) = 0;
    /// Answers a property of the definition of an object of the grid's panes, as definitionAttribute does for the
    /// field itself; a change shows the grid afresh.
    virtual bool memberAttribute(int32_t identifier, PropertyRequest& request) = 0;
    /// The grid's stored layout, as the window's copy of its definition holds it; nothing for a field that is no
    /// grid or a layout that cannot be read.
    virtual std::optional<GridLayout> gridLayout() = 0;
    /// Stores the layout and makes the grid anew from its changed definition, so that the window shows it. False
    /// for a field that is no grid.
    virtual bool setGridLayout(const GridLayout& layout) = 0;

    // A grid's element list: the settings of the objects of its panes for one line, which the grid draws that line
    // with. An object goes by its number in the window's class; lines count from 1.

    /// Whether the field is a grid, which keeps settings for its lines.
    virtual bool isGrid() const = 0;
    /// Drops the grid's settings of one object of its panes (by identifier; 0 for every object) in one line (0 for
    /// every line) and draws what changed; false for a field that is no grid or an object that its panes lack.
    virtual bool dropLineSettings(int32_t memberIdentifier, int32_t line) = 0;
    /// The kind of the object of the grid's panes of that number; nothing for one that its panes lack.
    virtual std::optional<int16_t> paneMemberKind(int32_t number) = 0;
    /// The number of the first field of the grid's panes whose data names the item; 0 for none.
    virtual int32_t paneFieldShowing(const ItemRef& item) = 0;
    /// The setting of an object in a line; false when none was made.
    virtual bool elementAttribute(int32_t number, int32_t line, int16_t attribute, Value& value) = 0;
    virtual void setElementAttribute(int32_t number, int32_t line, int16_t attribute, const Value& value) = 0;

    static constexpr int32_t kFirstBackground = 0x4000;
    static constexpr int32_t kIdentifierBase = 1000;
};

/// The status bar of an open window: the field that its status bar band holds, and the band's height.
class LiveStatusBar {
public:
    virtual ~LiveStatusBar() = default;

    /// Whether the window's band holds a status bar, shown or not.
    virtual bool exists() const = 0;
    virtual bool isShown() const = 0;
    /// Showing makes the status bar when the window has none; hiding keeps it in a band of no height.
    virtual void setShown(bool shown) = 0;
    virtual int32_t paneCount() const = 0;
    /// The pane that shows the messages, from 1; 0 for none.
    virtual int32_t currentPane() const = 0;
    /// 0 leaves no current pane; false for a pane that the status bar lacks.
    virtual bool setCurrentPane(int32_t pane) = 0;
    /// Appends a pane of the width in pixels; its number, 0 when the bar is full or there is none.
    virtual int32_t addPane(int32_t width) = 0;
    /// False for a pane that the bar lacks, or for its last pane.
    virtual bool removePane(int32_t pane) = 0;
    virtual std::string paneText(int32_t pane) const = 0;
    virtual bool setPaneText(int32_t pane, std::string_view text) = 0;
    /// Whether a pane draws a bar for its position between the least and the greatest value.
    virtual bool showsProgress(int32_t pane) const = 0;
    virtual bool setShowsProgress(int32_t pane, bool on) = 0;
    /// The least (false) or the greatest (true) value of a pane's progress.
    virtual int32_t progressBound(int32_t pane, bool greatest) const = 0;
    /// Changes one bound and keeps the other; nothing is redrawn.
    virtual bool setProgressBound(int32_t pane, bool greatest, int32_t value) = 0;
    virtual int32_t progressPosition(int32_t pane) const = 0;
    virtual bool setProgressPosition(int32_t pane, int32_t position) = 0;

    /// The size of the status bar's font in points; 0 without a status bar.
    virtual int32_t fontSize() const = 0;
    /// Gives the font the size; the band grows or shrinks with its line height. False without a status bar.
    virtual bool setFontSize(int32_t points) = 0;
    /// A pane's width (404), icon (250), colour number (416) or text alignment (468: 0 left, 1 right, 2 centred);
    /// nothing for another property or a pane that the bar lacks.
    virtual std::optional<int32_t> paneAttribute(int32_t pane, int16_t property) const = 0;
    /// Sets one of them; false for a pane that the bar lacks or a width below the narrowest.
    virtual bool setPaneAttribute(int32_t pane, int16_t property, int32_t value) = 0;
    /// The pane's flag word (enabled, border, stretch and alignment bits); nothing for a pane that the bar lacks.
    virtual std::optional<uint32_t> paneFlags(int32_t pane) const = 0;
    /// The pane is laid out again; false for a pane that the bar lacks.
    virtual bool setPaneFlags(int32_t pane, uint32_t flags) = 0;
    /// The font of the status bar's texts, as a font table holds it; its name is empty for the default font.
    virtual FontRecord font() const = 0;
    /// The band follows the new line height; false without a status bar.
    virtual bool setFont(const FontRecord& font) = 0;
    /// Whether the status bar belongs to an open window, whose panes also have texts, icons, colours and progress.
    virtual bool isLive() const { return true; }
};

/// A menu of a window's own menu bar, known by its key: the library and the number of its menu class, or no library
/// and the number of a standard menu.
struct LiveMenuKey {
    Library* library = nullptr;
    int32_t number = 0;

    bool operator==(const LiveMenuKey&) const = default;
};

/// The menu bar of an open window. Menus count from 1 in the order of the bar; a menu is found again by its key on
/// every request.
class LiveMenuBar {
public:
    virtual ~LiveMenuBar() = default;

    /// Whether the window has a menu bar.
    virtual bool exists() const = 0;
    virtual int32_t menuCount() const = 0;
    /// The menu's place in the bar; 0 when the bar lacks it.
    virtual int32_t placeOf(const LiveMenuKey& key) const = 0;
    /// The key of the menu at the place; no number for a place that the bar lacks.
    virtual LiveMenuKey keyAt(int32_t place) const = 0;
    /// The place of the first menu of the title, without its "&" and case alike; 0 for none.
    virtual int32_t placeOfTitle(std::string_view title) const = 0;
    virtual std::string title(int32_t place) const = 0;
    virtual bool setTitle(int32_t place, std::string_view title) = 0;
    virtual bool isEnabled(int32_t place) const = 0;
    virtual bool setEnabled(int32_t place, bool enabled) = 0;
    /// Takes the menu at the place out of the bar; false for a place that the bar lacks.
    virtual bool remove(int32_t place) = 0;
    /// Puts the menu into the bar, making the bar when the window has none, or moves it when the bar holds it
    /// already; at `position` (from 1), or at the end for 0. A menu class that was not open yet has its method 0 run,
    /// unless `quiet`. Its place; 0 when the bar is full or the menu cannot be opened.
    virtual int32_t install(const LiveMenuKey& key, int32_t position, bool quiet) = 0;

    /// The most menus that a window's bar holds.
    static constexpr int32_t kMostMenus = 24;
};

/// An open window as the notation reaches it. Items keep a Handle to it and the serial number that it had when they
/// were made; a window that closes stops being live, and a window opened later has another serial number.
class LiveWindow : public Tracked {
public:
    virtual ~LiveWindow() = default;

    virtual bool isLive() const = 0;
    virtual uint32_t serial() const = 0;
    virtual Library* library() const = 0;
    virtual int32_t classNumber() const = 0;
    /// The name of the window's class; empty when the class has gone.
    virtual std::string className() const = 0;

    /// The title as stored, with its calculations as written.
    virtual std::string title() const = 0;
    /// Stores a title calculation and shows what it gives.
    virtual void setTitle(std::string_view calculation) = 0;
    /// Top from the top of the main window's work area, left as it stands, the size of the window's frame.
    virtual LiveBox box() const = 0;
    /// Moves or sizes the window by one edge; false when the size would not be positive.
    virtual bool setEdge(LiveEdge edge, int32_t value) = 0;
    virtual bool drawsOwnFrame() const = 0;
    virtual int32_t userValue() const = 0;
    virtual void setUserValue(int32_t value) = 0;
    /// The window's class data in its packed form; empty when it cannot be packed.
    virtual MemHandle classData() const = 0;
    /// The method reference that the application keeps with the window; null for none.
    virtual const NotationObject* keptMethod() const = 0;
    virtual void keepMethod(std::unique_ptr<NotationObject> method) = 0;
    /// The column (sideways) or row at the top left of the window's panes.
    virtual int32_t scrollPosition(bool vertical) const = 0;
    /// Scrolls every pane so that the column or row is the value; the other stays.
    virtual void scrollTo(bool vertical, int32_t value) = 0;
    /// Where the window's panes are split side by side (sideways) or one above the other; negative for no split.
    virtual int32_t splitPosition(bool vertical) const = 0;
    /// Splits the panes there, or joins them for a negative value; false when nothing changed, or when the window
    /// has no scroll bars to split.
    virtual bool setSplitPosition(bool vertical, int32_t value) = 0;
    /// Answers a property that the window's class holds (its style, options, colours and pattern); an assignment
    /// that it takes also reaches the window on show. False when the class has no such property.
    virtual bool classAttribute(PropertyRequest& request) = 0;
    /// The window's status bar, which exists only while the window shows or hid one.
    virtual LiveStatusBar& statusBar() = 0;
    /// The toolbar of the window's own band; no container while the window has none.
    virtual ToolbarPlace toolbarBand() const = 0;
    /// The edge of the window's toolbar band, 1 to 4 (top, bottom, left, right); 0 while it has none.
    virtual int32_t toolbarPosition() const = 0;
    /// Moves the band to another edge or takes it away for 0; the window keeps its fields' room. False for a
    /// position outside 0 to 4.
    virtual bool setToolbarPosition(int32_t position) = 0;
    /// The window's menu bar, which exists only while the window has one.
    virtual LiveMenuBar& menuBar() = 0;
    virtual bool hasMenuBar() const = 0;
    /// Puts a menu bar into the window's band or takes it out; the window grows or shrinks by the band's height.
    virtual void setMenuBar(bool shown) = 0;

    /// The numbers of the window's foreground fields or background objects in item-list order, leaving out those
    /// that lie inside another field.
    virtual std::vector<int32_t> fieldNumbers(bool background) const = 0;
    /// The field of the number; null for none. The window keeps it while the field stays in the window.
    virtual LiveField* field(int32_t number) const = 0;
    /// The number of the field with the identifier (plus LiveField::kIdentifierBase); 0 for none.
    virtual int32_t numberOfIdentifier(int32_t identifier) const = 0;
    /// Removes a field from the window; false when it lies inside another field or is none.
    virtual bool removeField(int32_t number) = 0;

    /// Where a new field goes: before the field of that number, or after the last one for 0.
    struct NewField {
        int32_t before = 0;
        int16_t kind = 0;
        LiveBox box;
        bool optionA = false;
        bool optionB = false;
    };
    /// Adds a field of a kind; its number, 0 when it could not be added.
    virtual int32_t addField(const NewField& field) = 0;
    /// Adds a copy of a field of an open window (this one or another); its number, 0 when it could not be added.
    virtual int32_t addCopy(LiveWindow& source, int32_t number, int32_t before) = 0;
    /// The window's class, whose data the window shares, gained the item of that number: the window shows it.
    virtual void classItemAdded(int32_t /*number*/) {}
    /// Adds a field built from the definition of foreground field `number` of a window class; its number, 0 when
    /// the class has no such field.
    virtual int32_t addClassField(Library& library, int32_t classNumber, int32_t number, int32_t before) = 0;
};

/// The open windows, which a layer above the notation provides; without it there are none.
class LiveWindows {
public:
    virtual ~LiveWindows() = default;

    /// Front first.
    virtual std::vector<LiveWindow*> openWindows() { return {}; }
    /// The first open window of the class in window order; null for none.
    virtual LiveWindow* findOpenWindowOfClass(const Library* /*library*/, int32_t /*classNumber*/) { return nullptr; }
    /// The open window of the window class brought to the front, or else a new one, opened in front with its
    /// construct method queued to run first; null when none can be opened.
    virtual LiveWindow* openWindowOfClass(Library& /*library*/, int32_t /*classNumber*/) { return nullptr; }
    /// Closes the window and redraws every window; false when it was not open.
    virtual bool closeWindow(LiveWindow& /*window*/) { return false; }

    /// Where the runtime's current field is: its window and number.
    struct FieldPlace {
        LiveWindow* window = nullptr;
        int32_t number = 0;
    };
    /// No window while no field of an open window is current.
    virtual FieldPlace currentField() { return {}; }

    // The standard menus, which menu bars and the menu lists of window classes name as "*" and a title.

    /// The standard menu that "*" and its title name, in any case; 0 for none.
    virtual int32_t standardMenuNamed(std::string_view /*name*/) { return 0; }
    /// "*" and the title of the standard menu, without its "&"; empty for a number that names none.
    virtual std::string standardMenuName(int32_t /*number*/) { return {}; }
};

inline LiveWindows& liveWindows() {
    return Service<LiveWindows>::get();
}

}  // namespace pardo::paths
