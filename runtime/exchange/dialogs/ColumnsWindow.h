#pragma once

#include <cstdint>
#include <string>

#include "runtime/builtin/BuiltInWindow.h"
#include "runtime/exchange/ExchangeSpec.h"
#include "runtime/widgets/menus/Menus.h"

namespace pardo {

class ItemNameField;
class ListField;

/// The menu that a window of columns puts into the bar while it is active, and the commands of its items, whose
/// events go to the window: the first stands for command 1.
struct ColumnsMenu {
    int32_t menu = 0;
    int32_t firstCommand = 0;
};

/// The base of the export and import windows: the file class of the interactive description of the exchange, named
/// in a text field, and its 400 columns in a list, of which the current one shows its item in an item-name field.
/// Moving to another column stores the item shown first. While the window is active its menu offers the class
/// chooser and the edits of the columns.
class ColumnsWindow : public BuiltInWindow {
public:
    enum Control : int32_t { kColumns = 2, kFileClass = 20, kColumnItem = 30 };
    /// The commands of the menu, counted from its first.
    enum Command : int32_t {
        kChooseFileClass = 1,
        kChooseReport,
        kAskForSearch,
        kInsertColumn,
        kDeleteColumn,
        kClearColumns,
    };

    /// `marksSort`: the lines mark the sort column, and the window has the check box that chooses it.
    ColumnsWindow(const BuiltInWindowRow& row, Library* library, ExchangeSpec& spec, bool marksSort, ColumnsMenu menu);
    ~ColumnsWindow() override;

    void notify(int32_t code, int32_t a, int32_t b) override;

    /// The column whose item the window shows; 0 for none.
    int16_t currentColumn() const { return m_column; }
    /// Stores the shown item and shows column n's.
    void moveToColumn(int16_t column);
    /// The column's number, the sort mark at position 3, and its item's name from position 4.
    std::string columnLine(int16_t column) const;

    static constexpr int32_t kSortColumn = 31;

protected:
    void build() override;
    void activationChanged(bool active) override;
    /// The clicks and edits of the file class, the column list and the item field, and the menu's commands.
    bool handleColumnAction(const WindowAction& action, const Event& event);
    /// A command of the menu that only one of the windows knows; false when it is none.
    virtual bool runOwnCommand(int32_t /*command*/) { return false; }

    ListField* list(int32_t id) const;
    ExchangeSpec& spec() { return m_spec; }
    /// The item and the sort choice shown become the current column's.
    void storeColumn();
    /// The file class named in its field; false, after telling the user, for a name that is none.
    bool takeFileClassName();

private:
    void fillColumns();
    void showColumn();
    /// The menu's command that the event carries; 0 when it carries none.
    int32_t menuCommand(const Event& event) const;
    void runCommand(int32_t command);
    /// The file class and the columns have been chosen anew: they are shown from column 1.
    void reloadColumns();
    void removeMenu();

    ExchangeSpec& m_spec;
    const bool m_marksSort;
    const ColumnsMenu m_menuRow;
    MenuRef m_menu;
    ItemNameField* m_item = nullptr;
    int16_t m_column = 0;
};

/// Fills a list with the names of the formats, each line's datum its number, and selects `current`.
void fillFormatList(ListField& list, int32_t current);
/// Shows an error of 100 or more; smaller results pass quietly.
void alertIfShown(int32_t result);
/// The name of format n.
std::string_view formatName(int32_t number);

/// Without an open data file the user is asked for one first, and the application command comes back after that:
/// true then.
bool askForDataFileFirst(int32_t command);

/// What the openers of the windows answer.
constexpr int16_t kWindowOpened = 0;
constexpr int16_t kWindowNotOpened = 1;

}  // namespace pardo
