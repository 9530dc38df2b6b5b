#pragma once

#include <cstdint>
#include <vector>

#include "runtime/builtin/BuiltInWindow.h"
#include "runtime/fieldkinds/ColumnListField.h"
#include "runtime/fieldkinds/TextField.h"
#include "runtime/foundation/items/ItemRef.h"
#include "runtime/library/LibraryClass.h"

namespace pardo {

class MenuRef;
class ValuesWindow;

/// The list of a values window: names in the first column, never edited, and values in the second, edited only
/// where the item's value reads as text.
class ValuesListField final : public ColumnListField {
public:
    ValuesListField(const ControlFieldRequest& request, ValuesWindow& window);

protected:
    bool isCellLocked(int32_t line, size_t column) override;

private:
    ValuesWindow& m_window;
};

/// Window 1930: every named item of one group (the fields of a file class, the library's variables, the # items)
/// with its current value, one line each; a value that reads as text is edited in place and stored as the item's
/// type, and one that does not convert keeps the old value. Each group has one such window. Window 1931 is the same
/// for the debugger's watch list, of which there is one.
class ValuesWindow final : public BuiltInWindow, public GridCallbacks, public ClassNameShown {
public:
    static constexpr int32_t kWindowId = 1930;
    static constexpr int32_t kWatchWindowId = 1931;
    static constexpr int32_t kList = 1;
    /// The value pane: the current line's value in full, shown or hidden with command 3452.
    static constexpr int32_t kValuePane = 2;
    static constexpr size_t kNameColumn = 0;
    static constexpr size_t kValueColumn = 1;
    /// The context menu and its own commands; the class menu's commands act on the group's class.
    static constexpr int32_t kContextMenu = 1930;
    static constexpr int32_t kRefreshCommand = 3451;
    static constexpr int32_t kPaneCommand = 3452;
    static constexpr int32_t kClassCommand = 3453;

    /// Without a group, the window of the watch list.
    ValuesWindow(const BuiltInWindowRow& row, Library* library, ItemRef group);

    /// The watch list's window comes to the front, or is made.
    static ValuesWindow* openWatchWindow();
    /// The debugger's watch list changed: its window, when open, lists it again; with `select` the item's line
    /// becomes current.
    static void watchListChanged(const ItemRef& item, bool select);

    /// The window of the item's group comes to the front, or is made; either way the item's line is current.
    static ValuesWindow* openValuesWindow(const ItemRef& item);

    /// The first line of the item; 0 when it has none.
    int32_t findItemLine(const ItemRef& item) const;
    /// Writes the item into line n (0: a new last line) and draws it again.
    void setItemLine(int32_t n, const ItemRef& item);
    /// Line n (from 1) becomes current.
    void showLine(int32_t n);
    /// The items again, the current one kept (line 1 when it is gone).
    void refreshValues();
    const ItemRef& groupItem() const { return m_group; }
    bool isWatchList() const { return m_group.isEmpty(); }
    int32_t lineCount() const { return static_cast<int32_t>(m_items.size()); }
    const ItemRef& lineItem(int32_t line) const { return m_items.at(line - 1); }

    /// Whether the value of the line cannot be edited in place.
    bool isValueLocked(int32_t line) const;
    /// Whether the value pane shows under the list.
    bool showValuePane() const { return m_showValuePane; }

    void notify(int32_t code, int32_t a, int32_t b) override;

    /// Fills the context menu, created or brought up to date: refreshing and, for the variables of a class or the
    /// fields of a file class, the class menu of that class.
    void buildContextMenu(MenuRef& menu);
    /// Runs a command of the context menu.
    void runContextCommand(int32_t command);
    /// The class whose variables or fields the window lists; none for other groups.
    ClassRef groupClass() const;

    void windowClosing() override;
    void resize(int width, int height) override;
    /// The title names the group's class as its library now calls it.
    void showClassName() override;

protected:
    void build() override;
    void activationChanged(bool active) override;
    /// The pane follows the list's current line.
    void updateControls() override;
    /// A double click on a line opens the value window of its item.
    bool handleAction(const WindowAction& action, Event& event, EventSlot& slot) override;
    std::unique_ptr<ScreenObject> makePlaceholderField(const PlaceholderRow& placeholder,
                                                       const ScreenRect& rect) override;

private:
    ColumnListField* list() const;
    /// Whether the group still has its definitions: a class that went takes them along.
    bool groupExists() const;
    /// The item numbers of the group in the order they are listed.
    std::vector<int16_t> listedNumbers(int count) const;
    void fill();
    void fillGroup();
    /// The list over the whole window, or over its upper half with the pane under it.
    void layOut();
    TextField* pane() const;
    /// The pane shows the value of the current line's item.
    void showPaneValue();
    /// The pane's text goes into the current line's item; false when it does not convert.
    bool storePaneValue();

    std::string cellText(int32_t line, size_t column) override;
    std::string cellValue(int32_t line, size_t column) override;
    FieldCommit storeCell(int32_t line, size_t column, std::string_view text) override;
    bool isColumnLocked(size_t column) override;
    /// On a name, the item menu of the line's item; elsewhere the window's own menu.
    void contextClick(int32_t line, size_t column, ScreenPoint point) override;

    ItemRef m_group;
    /// Beside each line, the item it shows.
    std::vector<ItemRef> m_items;
    bool m_showValuePane = false;
    /// The line whose value the pane shows.
    int32_t m_paneLine = 0;
};

}  // namespace pardo
