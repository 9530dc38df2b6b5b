/*
 * Keeps three things in step: the exchange description, a list with one line per column, and the
 * item field and sort check box that show the current column. storeColumn carries what is shown
 * into the description and showColumn carries it back, so code that changes the columns stores
 * first and shows afterwards. m_column links the two, and 0 means that there is nothing to store.
 * Menu commands arrive as events addressed to the window and are picked out before clicks and
 * edits.
 */
#include "runtime/exchange/dialogs/ColumnsWindow.h"

#include <fmt/format.h>

#include <algorithm>
#include <memory>
#include <optional>

#include "runtime/datafiles/context/DataFileServices.h"
#include "runtime/exchange/dialogs/ClassChooser.h"
#include "runtime/exchange/dialogs/ExchangeColumns.h"
#include "runtime/fieldkinds/ListFields.h"
#include "runtime/fieldkinds/NamingFields.h"
#include "runtime/foundation/items/ItemAccess.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/library/Library.h"
#include "runtime/shell/app/Alerts.h"
#include "runtime/shell/events/CommandEvent.h"
#include "runtime/shell/events/EventQueue.h"
#include "runtime/shell/events/Focus.h"
#include "runtime/shell/events/UiEvent.h"

namespace pardo {
namespace {

constexpr int32_t kFirstShownError = 100;
constexpr TextId kFirstFormatName{10001};
constexpr int32_t kFormatCount = 8;
constexpr TextId kUnknownFileClass{6201};
/// The application command that asks for a data file.
constexpr int32_t kOpenDataFileCommand = 52;
/// Where a column line puts its sort mark; the item's name follows it.
constexpr size_t kSortMarkAt = 3;
constexpr std::string_view kUnknownItemName = "#???";
/// Where the windows' menu goes in the bar.
constexpr int32_t kMenuPlace = 300;
// Has to equal the last value of Command, kClearColumns; a higher command would get no event and
// menuCommand would ignore it.
constexpr int32_t kCommandCount = 6;

/// The file class of the library whose records the reference's group is; nothing when none is.
std::optional<Library::ListedClass> fileClassOf(Library& library, const ItemRef& fileClass) {
    // The reference carries the group of the records and not a class number, so the file classes
    // are gone through until one has that group.
    for (auto listed = library.findClassOfKind(0, LibraryClassKind::File, {}); listed;
         listed = library.findClassOfKind(listed->number, LibraryClassKind::File, {})) {
        if (static_cast<int32_t>(library.fileClassRecord(listed->number)) == fileClass.groupCode()) return listed;
    }
    return std::nullopt;
}

}  // namespace

std::string_view formatName(int32_t number) {
    return resourceText(kFirstFormatName + (number - 1));
}

bool askForDataFileFirst(int32_t command) {
    if (nextGlobalContext(nullptr) != nullptr) return false;
    // Both go to the front: the data file is asked for first.
    mainEventQueue().postFront(std::make_unique<MenuCommandEvent>(command));
    // Posted last, so it ends up foremost: the queue then begins with 52, followed by the given
    // command.
    mainEventQueue().postFront(std::make_unique<MenuCommandEvent>(kOpenDataFileCommand));
    return true;
}

void fillFormatList(ListField& list, int32_t current) {
    list.clear();
    for (int32_t number = 1; number <= kFormatCount; ++number) {
        const std::string_view name = formatName(number);
        if (name.empty()) break;
        (void)list.insertLine(number, name, number);
    }
    list.setCurrentLine(std::max(list.findLineByDatum(current), 1));
}

ColumnsWindow::ColumnsWindow(const BuiltInWindowRow& row, Library* library, ExchangeSpec& spec, bool marksSort,
                             ColumnsMenu menu)
    : BuiltInWindow(row, library), m_spec(spec), m_marksSort(marksSort), m_menuRow(menu) {}

ColumnsWindow::~ColumnsWindow() {
    // The events of the menu's items are targeted at this window, so the menu must not outlast it.
    // If deactivation has already removed it, this does nothing.
    removeMenu();
}

void ColumnsWindow::activationChanged(bool active) {
    if (!active) return removeMenu();
    m_menu.open(m_menuRow.menu, m_menuRow.menu);
    m_menu.buildFromTexts(m_menuRow.menu + 1, false);
    for (int32_t command = 1; command <= kCommandCount; ++command) {
        // With firstCommand 500 the items get 501 to 506, and menuCommand subtracts 500 again to
        // reach commands 1 to 6. firstCommand is thus one below the number of the first item.
        const int32_t number = m_menuRow.firstCommand + command;
        auto event = std::make_unique<UiEvent>(kUiCommand);
        event->setCommand(number);
        event->setTarget(this, true);
        event->setDirect(true);
        m_menu.setItemEvent(number, std::move(event));
    }
    m_menu.install(kMenuPlace);
    updateMenuBar(false);
}

void ColumnsWindow::removeMenu() {
    if (m_menu.empty()) return;
    m_menu.install(0);
    m_menu.release();
    updateMenuBar(false);
}

int32_t ColumnsWindow::menuCommand(const Event& event) const {
    const auto* ui = dynamic_cast<const UiEvent*>(&event);
    if (!ui || ui->code() != kUiCommand) return 0;
    const int32_t command = ui->command() - m_menuRow.firstCommand;
    return command >= 1 && command <= kCommandCount ? command : 0;
}

void ColumnsWindow::runCommand(int32_t command) {
    switch (command) {
        case kChooseFileClass:
        case kChooseReport: (void)openClassChooser(row().windowId, library(), command == kChooseReport); return;
        case kInsertColumn:
        case kDeleteColumn:
        case kClearColumns: break;
        // kAskForSearch lands here too. These commands return before the shown column is stored or
        // the list is refilled.
        default: (void)runOwnCommand(command); return;
    }
    // The edits below move the stored items, so what the field shows has to be stored first to
    // move along with its column.
    storeColumn();
    if (m_column >= 1 && command == kInsertColumn) exchange_columns::insertBefore(m_spec, m_column);
    if (m_column >= 1 && command == kDeleteColumn) exchange_columns::remove(m_spec, m_column);
    if (command == kClearColumns) exchange_columns::clearAll(m_spec);
    // An insertion or deletion shifts the later columns, so the whole list is filled again.
    // m_column stays the same: after inserting at 5, the former item is in 6 and column 5 is
    // empty. showColumn must then refresh the field, or the next store would put the old item back
    // into 5.
    fillColumns();
    if (ListField* columns = list(kColumns); columns && m_column > 0) columns->setCurrentLine(m_column);
    showColumn();
    if (command != kClearColumns) setCurrentField(&control(kColumnItem));
}

void ColumnsWindow::reloadColumns() {
    std::optional<Library::ListedClass> fileClass;
    if (library() && !m_spec.fileClass.isEmpty()) fileClass = fileClassOf(*library(), m_spec.fileClass);
    setControlText(kFileClass, fileClass ? fileClass->name.view() : std::string_view());
    // The field still shows an item of the former choice. With 0 here the store inside
    // moveToColumn does nothing; otherwise that old item would overwrite a column just chosen.
    m_column = 0;
    fillColumns();
    moveToColumn(1);
}

void ColumnsWindow::notify(int32_t code, int32_t a, int32_t b) {
    if (code == ClassChooserWindow::kColumnsChosen) return reloadColumns();
    BuiltInWindow::notify(code, a, b);
}

void alertIfShown(int32_t result) {
    // UserBreak (3) and DataEnded (22) stay quiet, while OutOfMemory (1109) is shown.
    if (result >= kFirstShownError) alertMessage(result);
}

ListField* ColumnsWindow::list(int32_t id) const {
    return dynamic_cast<ListField*>(&control(id));
}

void ColumnsWindow::build() {
    placeAfterLabel(kColumnItem);
    // The item field has to be in place before reloadColumns, which shows column 1 in it.
    m_item = ItemNameField::replacePlaceholder(control(kColumnItem));
    reloadColumns();
}

std::string ColumnsWindow::columnLine(int16_t column) const {
    // Sort column 12 gives "12 *" and then the name. Column numbers up to 400 have at most three
    // digits, so the mark stays at position 3.
    std::string line = fmt::format("{:<{}}", column, kSortMarkAt);
    line += m_marksSort && column == m_spec.sortColumn ? '*' : ' ';
    const ItemRef& item = m_spec.columns[static_cast<size_t>(column)];
    if (item.isEmpty()) return line;
    const CountedString name = itemNames().getItemName(item);
    // A name that no longer leads to an item is not shown.
    if (name.view().find(kUnknownItemName) == std::string_view::npos) line += name.view();
    return line;
}

void ColumnsWindow::fillColumns() {
    ListField* columns = list(kColumns);
    if (!columns) return;
    columns->setUpdateMode(false);
    columns->clear();
    // Line n holds column n, which lets the rest of the window use line numbers as column numbers.
    // Empty columns get a line too.
    for (int16_t column = 1; column <= ExchangeSpec::kMaxColumns; ++column)
        (void)columns->insertLine(column, columnLine(column), column);
    columns->setUpdateMode(true);
}

void ColumnsWindow::storeColumn() {
    if (m_column < 1) return;
    const std::optional<ItemRef> item = m_item ? m_item->getItem() : std::nullopt;
    // A field that yields no item empties the column.
    m_spec.columns[static_cast<size_t>(m_column)] = item.value_or(ItemRef());
    const int16_t oldSort = m_spec.sortColumn;
    if (m_marksSort && isChecked(kSortColumn))
        m_spec.sortColumn = m_column;
    else if (m_marksSort && m_spec.sortColumn == m_column)
        m_spec.sortColumn = 0;
    ListField* columns = list(kColumns);
    if (!columns) return;
    if (oldSort != m_spec.sortColumn && oldSort > 0) (void)columns->setLine(oldSort, columnLine(oldSort), oldSort);
    (void)columns->setLine(m_column, columnLine(m_column), m_column);
}

void ColumnsWindow::showColumn() {
    const ItemScope scope = library() ? ItemScope{library(), 0, 0} : ItemScope{};
    // With no current column this reads slot 0, which storeColumn never writes.
    if (m_item) m_item->setItem(scope, m_spec.columns[static_cast<size_t>(m_column)], false);
    if (m_marksSort) setChecked(kSortColumn, m_column > 0 && m_column == m_spec.sortColumn);
}

void ColumnsWindow::moveToColumn(int16_t column) {
    // Stored while m_column still names the column being left; after the assignment below, the
    // item would go into the wrong column.
    storeColumn();
    m_column = column >= 1 && column <= ExchangeSpec::kMaxColumns ? column : 0;
    if (ListField* columns = list(kColumns); columns && m_column > 0) columns->setCurrentLine(m_column);
    showColumn();
}

bool ColumnsWindow::takeFileClassName() {
    const std::string name = controlText(kFileClass);
    if (name.empty()) {
        m_spec.fileClass = {};
        return true;
    }
    const auto found = library() ? library()->findClass(name, {}) : std::nullopt;
    // The search finds classes of other kinds too, so the kind is tested. A refused name leaves
    // the former file class in the description and puts the user back into the field.
    if (!found || found->kind != LibraryClassKind::File) {
        alertMessage(static_cast<int32_t>(kUnknownFileClass));
        setCurrentField(&control(kFileClass));
        return false;
    }
    // Only the file class changes here; columns already chosen keep their items.
    m_spec.fileClass = {{library(), 0, 0}, static_cast<int32_t>(library()->fileClassRecord(found->number)), 0};
    return true;
}

bool ColumnsWindow::handleColumnAction(const WindowAction& action, const Event& event) {
    if (const int32_t command = menuCommand(event); command != 0) {
        runCommand(command);
        return true;
    }
    if (action.isClickOn(kColumns)) {
        if (ListField* columns = list(kColumns)) moveToColumn(static_cast<int16_t>(columns->currentLine()));
        return true;
    }
    if (m_marksSort && action.isClickOn(kSortColumn)) {
        // The click is carried out before the store, because storeColumn reads the state of the
        // box.
        checkBoxClicked(kSortColumn);
        storeColumn();
        return true;
    }
    const bool changed = action.is(WindowAction::Kind::Edited) || action.is(WindowAction::Kind::LeftForwards);
    if (action.control == kColumnItem && changed) {
        storeColumn();
        // False although the item was stored, so the caller can still act on the edit or on
        // leaving the field.
        return false;
    }
    // The result is turned round: a refused name counts as handled, and an accepted one lets the
    // action go on.
    if (action.control == kFileClass && action.is(WindowAction::Kind::LeftForwards)) return !takeFileClassName();
    return false;
}

}  // namespace pardo
