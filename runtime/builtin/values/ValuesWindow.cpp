/*
 * Shows the items of one group, or the debugger's watch list, as lines of name and value. m_items
 * holds the item of each line, and the list field beside it holds blank lines, so fill() rebuilds
 * both together and the cell callbacks look the item up by line number whenever text is wanted.
 * Edits in a cell go through storeCell, edits in the value pane through storePaneValue, and both
 * convert the text to the item's type before writing. The pane works on m_paneLine, which may lag
 * behind the list's current line, so its text has to be stored before showPaneValue moves that
 * line. An empty m_group is what marks a window as the watch list.
 */
#include "runtime/builtin/values/ValuesWindow.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "runtime/builtin/BuiltInServices.h"
#include "runtime/builtin/itemmenus/ClassMenu.h"
#include "runtime/builtin/itemmenus/ItemMenu.h"
#include "runtime/builtin/values/ValueWindow.h"
#include "runtime/datafiles/client/DataClient.h"
#include "runtime/datafiles/context/RecordContexts.h"
#include "runtime/foundation/definitions/DefinitionList.h"
#include "runtime/foundation/items/ItemAccess.h"
#include "runtime/foundation/system/Desktop.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/library/Library.h"
#include "runtime/methods/scope/MethodScope.h"
#include "runtime/widgets/menus/Menus.h"
#include "runtime/windows/DevTools.h"

namespace pardo {
namespace {

constexpr PlaceholderRow kPlaceholders[] = {{.control = ValuesWindow::kList, .kind = ControlFieldKind::ColumnList}};
const BuiltInWindowRow kRow{
    .windowId = ValuesWindow::kWindowId, .templateId = ValuesWindow::kWindowId, .placeholders = kPlaceholders};
// Has a window id of its own, by which watchListChanged finds the window, but borrows the template
// of the values window and therefore the same placeholder.
const BuiltInWindowRow kWatchRow{.windowId = ValuesWindow::kWatchWindowId,
                                 .templateId = ValuesWindow::kWindowId,
                                 .opener = OpenerRule::OnePerProcess,
                                 .placeholders = kPlaceholders};

constexpr TextId kFileClassTitle{20048};
constexpr TextId kSystemTitle{20049};
constexpr TextId kLibraryVariablesTitle{20039};
constexpr TextId kWatchTitle{20055};
constexpr TextId kClassVariablesTitle{20050};
constexpr TextId kLocalVariablesTitle{20051};
constexpr TextId kContextMenuTitle{20440};
constexpr TextId kRefreshText{20441};
constexpr TextId kClassEntryText{20022};
constexpr TextId kPaneText{20442};
/// The list ends this far above the middle of the window while the pane shows.
constexpr int kPaneGap = 1;

/// What a title shows for a class or method that cannot be found.
constexpr std::string_view kUnknownOwner = "???";
/// The places of values windows and of the watch list among the standard placements.
constexpr int kValuesPlacement = 12;
constexpr int kWatchPlacement = 11;
constexpr int16_t kNameColumnWidth = 96;
constexpr int16_t kValueColumnWidth = 200;
constexpr size_t kLongestValue = 200;

/// Windows hear that values changed.
constexpr int32_t kValuesChanged = 17;

/// A file class lists its fields from 61 on, then 1 to 60, and never field 240.
constexpr int16_t kFirstListedField = 61;
constexpr int16_t kLastField = 255;
constexpr int16_t kUnlistedField = 240;

// Keeps the scope, group code and data file of the item and drops its number, so the window stands
// for the group and not for the item it was opened with.
ItemRef groupOf(const ItemRef& item) {
    ItemRef group(item);
    group.setItemNumber(0);
    return group;
}

/// Any group that the codes do not name is a file class.
bool isFileClass(int32_t group) {
    using namespace item_group;
    // Works by elimination: a new group code that is not a file class has to be excluded here, or
    // its window would list fields 61 to 255 first and take the code for a class number.
    return group != kNone && !isSystem(group) && group != kConstants && group != kLibraryVariables &&
           group != kClassVariables && group != kLocalVariables;
}

/// The class whose variables the scope sees, by name.
std::string classVariablesOwner(const ItemScope& scope) {
    const ScopeOwner owner = scopeOwnerId(scope);
    if (!owner.library || owner.identifier == 0) return std::string(kUnknownOwner);
    const CountedString name = owner.library->className(static_cast<ClassNumber>(owner.identifier));
    return name.view().empty() ? std::string(kUnknownOwner) : std::string(name.view());
}

/// The method whose local variables the scope sees: its class's name, "/" and its number.
std::string localVariablesOwner(const ItemScope& scope) {
    const MethodScope* method = MethodScope::fromWord(scope.methodWord);
    if (!method || !method->library()) return std::string(kUnknownOwner);
    const CountedString name = method->library()->className(method->classNumber());
    return std::string(name.view()) + "/" + std::to_string(method->methodNumber());
}

// Item numbers are left out of the comparison, so that an item of the group matches the window
// whichever item that window was opened for.
bool sameGroup(const ItemRef& a, const ItemRef& b) {
    return a.scope() == b.scope() && a.groupCode() == b.groupCode();
}

}  // namespace

ValuesListField::ValuesListField(const ControlFieldRequest& request, ValuesWindow& window)
    : ColumnListField(request), m_window(window) {}

// Adds the per-line rule to isColumnLocked, which can speak just for a whole column: a value cell
// is locked too when its item does not read as text.
bool ValuesListField::isCellLocked(int32_t line, size_t column) {
    return column != ValuesWindow::kValueColumn || m_window.isValueLocked(line);
}

ValuesWindow::ValuesWindow(const BuiltInWindowRow& row, Library* library, ItemRef group)
    : BuiltInWindow(row, library), m_group(std::move(group)) {}

ValuesWindow* ValuesWindow::openValuesWindow(const ItemRef& item) {
    for (NativeWindow* cursor = nullptr; nextWindow(cursor);) {
        auto* shown = dynamic_cast<ValuesWindow*>(cursor->windowObject());
        if (shown && !cursor->isClosing() && !shown->isWatchList() && sameGroup(shown->groupItem(), item)) {
            shown->showLine(std::max(shown->findItemLine(item), 1));
            cursor->bringToFront(true);
            return shown;
        }
    }
    ValuesWindow* made = openWindow<ValuesWindow>(kRow, item.scope().library, groupOf(item));
    if (made) made->showLine(std::max(made->findItemLine(item), 1));
    return made;
}

// The empty item makes isWatchList() true, and the row's opener rule takes care that there is one
// such window.
ValuesWindow* ValuesWindow::openWatchWindow() {
    return openWindow<ValuesWindow>(kWatchRow, nullptr, ItemRef());
}

// The line is looked up after the refresh because the refill renumbers the lines. Without `select`
// the refresh leaves the item that was current as it was, if it is still listed.
void ValuesWindow::watchListChanged(const ItemRef& item, bool select) {
    ValuesWindow* shown = find<ValuesWindow>(kWatchWindowId);
    if (!shown) return;
    shown->refreshValues();
    if (const int32_t line = shown->findItemLine(item); select && line != 0) shown->showLine(line);
}

// The order in which the columns are added gives them their indexes, which must agree with
// kNameColumn (0) and kValueColumn (1). Setting this window as the callbacks is what routes cell
// text, storing and clicks to the methods below.
std::unique_ptr<ScreenObject> ValuesWindow::makePlaceholderField(const PlaceholderRow& placeholder,
                                                                 const ScreenRect& rect) {
    auto made =
        std::make_unique<ValuesListField>(placeholderRequest(placeholder, rect, PlaceholderFrame::Border), *this);
    (void)made->addColumn({.identifier = 32, .width = kNameColumnWidth, .options = ColumnDescriptor::kLocked});
    (void)made->addColumn({.identifier = kValueColumnWidth, .width = kValueColumnWidth});
    made->setCallbacks(this);
    return made;
}

// Gives null while the list does not exist or is of another kind, which is why callers test the
// result.
ColumnListField* ValuesWindow::list() const {
    return dynamic_cast<ColumnListField*>(findChild(kList, true));
}

// The watch list is tested first, since its empty group has no owner to name. The names are read
// anew at each call, so calling this again after a class was renamed is enough to correct the
// title. A file class without a library leaves the title unchanged.
void ValuesWindow::showClassName() {
    NativeWindow* native = nativeWindow();
    if (!native) return;
    const int32_t group = m_group.groupCode();
    Library* owner = m_group.scope().library;
    if (isWatchList())
        native->setTitle(resourceText(kWatchTitle));
    else if (group == item_group::kLibraryVariables)
        native->setTitle(resourceText(kLibraryVariablesTitle));
    else if (item_group::isSystem(group))
        native->setTitle(resourceText(kSystemTitle));
    else if (group == item_group::kClassVariables)
        native->setTitle(fillText(kClassVariablesTitle, classVariablesOwner(m_group.scope())).view());
    else if (group == item_group::kLocalVariables)
        native->setTitle(fillText(kLocalVariablesTitle, localVariablesOwner(m_group.scope())).view());
    else if (isFileClass(group) && owner)
        native->setTitle(fillText(kFileClassTitle, owner->className(group).view()).view());
}

// The pane is made here, hidden, because the template has a placeholder for the list alone. It
// must be inserted before layOut, which does nothing until both list and pane exist.
void ValuesWindow::build() {
    showClassName();
    if (NativeWindow* native = nativeWindow())
        BuiltInServices::placeByCode(*native, isWatchList() ? kWatchPlacement : kValuesPlacement);
    ControlFieldRequest request;
    request.kind = ControlFieldKind::Text;
    request.id = kValuePane;
    request.border = true;
    auto pane = std::make_unique<ValueTextField>(request, ItemRef());
    pane->setNumber(kValuePane);
    pane->setVisible(false);
    (void)insertChild(std::move(pane));
    fill();
    layOut();
}

TextField* ValuesWindow::pane() const {
    return dynamic_cast<TextField*>(findChild(kValuePane, false));
}

void ValuesWindow::layOut() {
    ColumnListField* lines = list();
    TextField* shown = pane();
    if (!lines || !shown) return;
    const ScreenRect area = visibleRect();
    const ScreenRect whole = ScreenRect::ofSize(0, 0, area.width(), area.height());
    if (!m_showValuePane) {
        lines->setRect(whole);
        shown->setVisible(false);
    } else {
        // With a height of 301 the middle is 150: the list gets 149, a gap of 1 follows, and the
        // pane starts at 150 with a height of 151, so an odd pixel goes to the pane.
        const int middle = whole.height() / 2;
        lines->setRect(ScreenRect::ofSize(0, 0, whole.width(), middle - kPaneGap));
        shown->setRect(ScreenRect::ofSize(0, middle, whole.width(), whole.height() - middle));
        shown->setVisible(true);
    }
    invalidate();
}

void ValuesWindow::resize(int width, int height) {
    BuiltInWindow::resize(width, height);
    layOut();
}

// Moves m_paneLine to the list's current line and replaces the pane's text, so text not yet stored
// is lost unless storePaneValue ran before. A line outside the list empties and disables the pane.
void ValuesWindow::showPaneValue() {
    TextField* shown = pane();
    const ColumnListField* lines = list();
    if (!shown || !lines) return;
    m_paneLine = lines->currentLine();
    const bool valid = m_paneLine >= 1 && m_paneLine <= lineCount();
    const TypeDesc type = valid ? currentItems().getItemType(lineItem(m_paneLine)) : TypeDesc{};
    std::string text;
    if (valid && ValueWindow::showsAsText(type.type)) {
        Value value;
        currentItems().getItemValue(lineItem(m_paneLine), DataType::Character, 0, value);
        text = ValueWindow::shownText(value);
    }
    // Text is filled in just for values that read as text, so this disables the pane for the other
    // kinds and for a missing line, while an empty text value stays open for typing.
    shown->setDisabled(text.empty() && !(valid && ValueWindow::showsAsText(type.type)));
    // Equal text is not set again, which leaves the editor alone when nothing changed.
    if (shown->text() != text && shown->setText(text, false)) shown->invalidate();
}

// True means that nothing stands in the way, which includes having nothing to store: the pane
// hidden, no valid line, or a value that does not read as text. The text belongs to m_paneLine,
// not to the list's current line, which may have moved on already.
bool ValuesWindow::storePaneValue() {
    TextField* shown = pane();
    if (!shown || !m_showValuePane || m_paneLine < 1 || m_paneLine > lineCount()) return true;
    const ItemRef& item = lineItem(m_paneLine);
    const TypeDesc type = currentItems().getItemType(item);
    if (!ValueWindow::showsAsText(type.type)) return true;
    // Conversion comes before the write, so text that does not fit the type leaves the item's
    // value as it was.
    const std::optional<Value> value = ValueWindow::valueOfText(shown->editor().text(), type);
    if (!value) return false;
    currentItems().setItemValue(item, *value);
    if (ColumnListField* lines = list()) lines->refresh();
    return true;
}

// A difference between the two lines means that the user has moved in the list. The old line's
// text is stored first, because showPaneValue overwrites it; text that does not convert is dropped
// here without a beep.
void ValuesWindow::updateControls() {
    const ColumnListField* lines = list();
    if (m_showValuePane && lines && lines->currentLine() != m_paneLine) {
        (void)storePaneValue();
        showPaneValue();
    }
}

// Last chance to keep what was typed in the pane, so it is stored before the base class takes the
// closing further.
void ValuesWindow::windowClosing() {
    (void)storePaneValue();
    BuiltInWindow::windowClosing();
}

// A file class gives 61 to 239, 241 to 255 and then 1 to 60, whatever `count` is; fillGroup drops
// the numbers beyond the count. With 70 fields the lines are therefore 61 to 70 followed by 1 to
// 60. Other groups run plainly from 1 to `count`.
std::vector<int16_t> ValuesWindow::listedNumbers(int count) const {
    std::vector<int16_t> numbers;
    if (!isFileClass(m_group.groupCode())) {
        for (int n = 1; n <= count; ++n) numbers.push_back(static_cast<int16_t>(n));
        return numbers;
    }
    for (int16_t n = kFirstListedField; n <= kLastField; ++n)
        if (n != kUnlistedField) numbers.push_back(n);
    for (int16_t n = 1; n < kFirstListedField; ++n) numbers.push_back(n);
    return numbers;
}

// Lines go in blank, because the list asks cellText for what they show. There must be one line for
// each entry of m_items in the same order, as line n is looked up as entry n - 1.
void ValuesWindow::fill() {
    m_items.clear();
    if (isWatchList())
        m_items = devTools().watchList();
    else
        fillGroup();
    ColumnListField* lines = list();
    if (!lines) return;
    lines->setUpdateMode(false);
    lines->clear();
    for (int32_t line = 1; line <= lineCount(); ++line) (void)lines->insertLine(line, {});
    lines->setUpdateMode(true);
}

// Without definitions the count is 0, so `n <= count` fails for each number and the null pointer
// is not followed; the order of the two tests matters. Unnamed items are left out, so line numbers
// and item numbers can differ.
void ValuesWindow::fillGroup() {
    const DefinitionList* definitions = dataClient().classDefinitions(m_group.scope(), m_group.groupCode());
    const int count = definitions ? definitions->count() : 0;
    for (const int16_t n : listedNumbers(count))
        if (n <= count && !definitions->isUnnamed(n))
            m_items.emplace_back(m_group.scope(), m_group.groupCode(), n, m_group.dataFile());
}

int32_t ValuesWindow::findItemLine(const ItemRef& item) const {
    const auto found = std::ranges::find_if(m_items, [&](const ItemRef& listed) { return listed.sameItem(item); });
    return found == m_items.end() ? 0 : static_cast<int32_t>(found - m_items.begin()) + 1;
}

// When appending, the item goes into m_items first, so lineCount() is already the number of the
// new line. Other numbers outside the list change no item.
void ValuesWindow::setItemLine(int32_t n, const ItemRef& item) {
    ColumnListField* lines = list();
    if (n == 0) {
        m_items.push_back(item);
        if (lines) (void)lines->insertLine(lineCount(), {});
    } else if (n >= 1 && n <= lineCount()) {
        m_items[n - 1] = item;
    }
    if (lines) lines->refresh();
}

void ValuesWindow::showLine(int32_t n) {
    if (ColumnListField* lines = list(); lines && n >= 1 && n <= lineCount()) lines->setCurrentLine(n);
}

void ValuesWindow::refreshValues() {
    ColumnListField* lines = list();
    const int32_t current = lines ? lines->currentLine() : 0;
    // Has to be a copy: fill() clears m_items, and a reference into it would dangle by the time
    // the item is looked up again.
    const ItemRef kept = current >= 1 && current <= lineCount() ? lineItem(current) : ItemRef();
    fill();
    showLine(std::max(kept.isEmpty() ? 0 : findItemLine(kept), 1));
}

// A line outside the list counts as locked, which lets storeCell rely on this test before it calls
// lineItem.
bool ValuesWindow::isValueLocked(int32_t line) const {
    if (line < 1 || line > lineCount()) return true;
    return !ValueWindow::showsAsText(currentItems().getItemType(lineItem(line)).type);
}

// The value is requested as characters whatever the item's type, and is read afresh at each call,
// so refreshing the list is enough to show changes.
std::string ValuesWindow::cellText(int32_t line, size_t column) {
    if (line < 1 || line > lineCount()) return {};
    const ItemRef& item = lineItem(line);
    if (column == kNameColumn) return std::string(itemNames().getItemName(item).view());
    Value value;
    currentItems().getItemValue(item, DataType::Character, 0, value);
    std::string text = ValueWindow::shownText(value);
    if (text.size() > kLongestValue) text.resize(kLongestValue);
    return text;
}

std::string ValuesWindow::cellValue(int32_t line, size_t column) {
    return cellText(line, column);
}

FieldCommit ValuesWindow::storeCell(int32_t line, size_t column, std::string_view text) {
    // A text that does not convert leaves the value as it was.
    if (column != kValueColumn || isValueLocked(line)) return {};
    const ItemRef& item = lineItem(line);
    const TypeDesc type = currentItems().getItemType(item);
    Value value = Value::ofText(text);
    // Text for a character item is stored as typed; for other types it must convert first, subtype
    // included.
    if (type.type != DataType::Character && !value.convertTo(type.type, type.subtype)) return {};
    currentItems().setItemValue(item, value);
    // Goes to this window's own notify, which refreshes the list.
    notify(ValueWindow::kValueChanged, 0, 0);
    return {};
}

bool ValuesWindow::isColumnLocked(size_t column) {
    return column != kValueColumn;
}

// The watch list mixes items and so has no class. For class variables the number comes from the
// owner of the scope, for a file class it is the group code itself. Callers must test the result,
// since the library or the number may be missing.
ClassRef ValuesWindow::groupClass() const {
    const int32_t group = m_group.groupCode();
    if (isWatchList()) return {};
    if (group == item_group::kClassVariables) {
        const ScopeOwner owner = scopeOwnerId(m_group.scope());
        return {owner.library, static_cast<ClassNumber>(owner.identifier)};
    }
    if (isFileClass(group)) return {m_group.scope().library, static_cast<ClassNumber>(group)};
    return {};
}

// Clearing the items first lets the same menu be filled again with the present check mark and
// class name. Groups without a class stop after the refresh and pane commands.
void ValuesWindow::buildContextMenu(MenuRef& menu) {
    if (!menu.find(kContextMenu)) menu.create(kContextMenu, resourceText(kContextMenuTitle));
    menu.clearItems();
    menu.addItem(kRefreshCommand, resourceText(kRefreshText));
    menu.addItem(kPaneCommand, resourceText(kPaneText), {}, true, m_showValuePane);
    const ClassRef owner = groupClass();
    if (!owner.library || owner.number == 0) return;
    MenuRef classMenu;
    buildClassMenu(classMenu, owner, true);
    menu.addItem(kClassCommand, fillText(kClassEntryText, owner.library->className(owner.number).view()).view());
    menu.setItemSubmenu(kClassCommand, classMenu);
}

void ValuesWindow::runContextCommand(int32_t command) {
    // A cell still being edited is committed first, so that the command works with the value the
    // user typed.
    if (ColumnListField* lines = list()) (void)lines->commitEdit();
    if (command == kRefreshCommand) {
        refreshValues();
    } else if (command == kPaneCommand) {
        (void)storePaneValue();
        // The switch comes after the pane's text is stored, because storePaneValue does nothing
        // while the flag says that the pane is hidden.
        m_showValuePane = !m_showValuePane;
        layOut();
        // On being shown the pane has to be filled, as its text and line may date from before it
        // was hidden.
        if (m_showValuePane) showPaneValue();
    } else if (const ClassRef owner = groupClass(); owner.library)
        runClassMenuCommand(command, owner);
}

// Names lead to the item's own menu, with a source that tells the watch list from a group's names;
// values and the space outside the lines lead to the window's menu.
void ValuesWindow::contextClick(int32_t line, size_t column, ScreenPoint point) {
    NativeWindow* native = nativeWindow();
    if (!native) return;
    if (column == kNameColumn && line >= 1 && line <= lineCount()) {
        if (ColumnListField* lines = list()) (void)lines->commitEdit();
        popupItemMenu(*native, lineItem(line), point,
                      isWatchList() ? ItemMenuSource::WatchList : ItemMenuSource::Names);
        return;
    }
    MenuRef menu;
    buildContextMenu(menu);
    const int32_t command = trackMenuCommand(menu, *native, point);
    // The chosen command is already held in a local, so the menu can go before the command runs; 0
    // means that nothing was chosen.
    menu.release();
    if (command != 0) runContextCommand(command);
}

// Leaving the window stores both the open cell and the pane. Coming back reads the pane's value
// again, since it may have been changed elsewhere in the meantime.
void ValuesWindow::activationChanged(bool active) {
    if (ColumnListField* lines = list(); lines && !active) (void)lines->commitEdit();
    if (!active) (void)storePaneValue();
    if (active && m_showValuePane) showPaneValue();
}

bool ValuesWindow::handleAction(const WindowAction& action, Event& /*event*/, EventSlot& slot) {
    if (action.editedOrLeft() && action.control == kValuePane) {
        // A text that does not convert stays for correction.
        if (storePaneValue()) {
            // Reads the item back, so the pane shows the value as it was stored and not the text
            // as typed.
            showPaneValue();
            return false;
        }
        beep();
        slot.setNull();
        return true;
    }
    if (!action.is(WindowAction::Kind::DoubleClick) || action.control != kList) return false;
    const ColumnListField* lines = list();
    const int32_t line = lines ? lines->currentLine() : 0;
    // An item whose type is the empty description opens no value window, but the double click
    // still counts as handled.
    if (line >= 1 && line <= lineCount() && currentItems().getItemType(lineItem(line)) != TypeDesc{})
        (void)ValueWindow::openValueWindow(lineItem(line));
    return true;
}

bool ValuesWindow::groupExists() const {
    return dataClient().classDefinitions(m_group.scope(), m_group.groupCode()) != nullptr;
}

// Changed values need just a redraw, as the cells read them live. When libraries or items change,
// a group that has lost its definitions closes its window and the base class is not told; the
// watch list is exempt because it does not depend on one group.
void ValuesWindow::notify(int32_t code, int32_t a, int32_t b) {
    if (code == ValueWindow::kValueChanged || code == kValuesChanged)
        if (ColumnListField* lines = list()) lines->refresh();
    const bool gone = code == ValueWindow::kLibrariesChanged || code == ValueWindow::kItemsChanged;
    if (gone && !isWatchList() && !groupExists()) {
        closeWindow();
        return;
    }
    BuiltInWindow::notify(code, a, b);
}

}  // namespace pardo
