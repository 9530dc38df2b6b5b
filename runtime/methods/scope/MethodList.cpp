/*
 * Reads and edits the methods and the toolbar description of a class, both kept as lists nested in
 * columns of its class-data row. The method accessors work on one selected index, m_current, so a
 * selection has to come before reading or writing a method. Indexes count from 0 and list rows
 * from 1, which is why `+ 1` appears wherever an index meets a list. A write to the current method
 * fetches the list through currentForChange(), sets cells and ends in changed(), which passes the
 * news up to the owner. Changes to the whole class run each method that has code through an edit
 * buffer, and pasting a method builds on that to fit its lines to the merged class variables.
 */
#include "runtime/methods/scope/MethodList.h"

#include <fmt/format.h>

#include "runtime/datafiles/client/ClassLibraries.h"
#include "runtime/datafiles/client/DataClient.h"
#include "runtime/datafiles/search/CalculationText.h"
#include "runtime/foundation/core/Host.h"
#include "runtime/foundation/definitions/ItemNumberMap.h"
#include "runtime/foundation/text/LetterCase.h"
#include "runtime/library/classes/ClassData.h"
#include "runtime/methods/code/MethodCode.h"
#include "runtime/methods/scope/MethodClipboard.h"
#include "runtime/methods/scope/MethodScope.h"

namespace pardo {
namespace {

/// The kind of the stored name of a method: a name text.
constexpr CalculationKind kNameText{0};
/// What an empty method's code is: the reserved byte alone.
constexpr uint8_t kEmptyCode[] = {0};
/// A method that has code at all has more than the reserved byte.
constexpr size_t kReservedBytes = 1;

/// Column 14 of the class data, and its rows.
constexpr int kToolbarColumn = 14;
// The values are row positions in the stored list, so reordering the names would make existing
// descriptions read wrongly.
enum ToolbarRow { Dock = 1, Title, Floatable, ControlCount, Buttons, Tooltips };
constexpr int kToolbarRows = 6;
constexpr int32_t kGrownToolbarRows = 7;
constexpr int32_t kSettingOn = 1;
/// The columns of a control, named apart from those of the method list.
namespace button_column {
// The values are column positions and must agree with the order of types in buttonColumns(). The
// three texts have to stay adjacent, because the loops address them as FirstText + k: columns 3, 4
// and 5.
enum : int { First = 1, Second, FirstText, SecondText, ThirdText, Flags, Number, Text8, Text9 };
}  // namespace button_column

// The single column is untyped because its rows hold different things: numbers, a text and, in row
// 5, the nested list of controls.
const DefinitionList& toolbarColumns() {
    static const DefinitionList columns = [] {
        DefinitionList list;
        list.setType(1, {DataType::Untyped});
        return list;
    }();
    return columns;
}

const DefinitionList& buttonColumns() {
    using enum DataType;
    static const DefinitionList columns =
        columnsOfTypes({Integer, Integer, Character, Character, Character, Integer, Integer, Character, Character});
    return columns;
}

// Returns a string of its own, since callers pass in the temporary that copyOfCell() gives them.
std::string textOf(const Value& value) {
    return std::string(asText(value.bytes()));
}

// The types stand in the order of the Column values, Name to EditorWord; a change to one needs the
// same change to the other.
const DefinitionList& methodColumns() {
    using enum DataType;
    static const DefinitionList columns = columnsOfTypes({Calculation, Integer, Binary, Definitions, Integer});
    return columns;
}

// The first byte of the cell is the kind and the rest are the tokens: three stored bytes give a
// kind and two bytes of tokens. A cell of another type, or an empty one, gives a calculation
// without tokens.
Calculation nameCalculation(Value& cell) {
    if (cell.type() != DataType::Calculation) return {};
    const Bytes stored = cell.bytes();
    if (stored.empty()) return {};
    return {static_cast<CalculationKind>(stored.front()), stored.subspan(1)};
}

}  // namespace

MethodList::MethodList(Library& library, ClassNumber number, DataFileError* error)
    : ListAccess(library, number, error) {}

MethodList::MethodList(std::shared_ptr<RowValue> classData, Library* context)
    : ListAccess(std::move(classData), context) {}

// With `create` false, an empty cell that is not yet a list gives null and is left alone, so
// merely reading does not turn it into one. A cell that has bytes is opened as a list in either
// case.
ListValue* MethodList::methods(bool create) {
    Value* cell = cellValue(root_column::kMethods);
    if (!cell) return nullptr;
    if (!create && cell->type() != DataType::List && cell->bytes().empty()) return nullptr;
    ListValue& list = cell->getList();
    // A list without columns gets the method layout here, before a caller addresses a cell by
    // column number.
    if (list.columnCount() == 0) list.setDefinitions(std::make_unique<DefinitionList>(methodColumns()), true);
    return &list;
}

// The cast is needed because methods() can set up a list; passing false keeps an empty cell as it
// is, and a class without methods counts 0.
int MethodList::rowCount() const {
    ListValue* list = const_cast<MethodList*>(this)->methods(false);
    return list ? list->rowCount() : 0;
}

// The selection is cleared first, so each early return leaves no method selected. Index 4 in a
// list of two methods grows it to five rows, and the new rows in between are methods without name
// or code.
void MethodList::selectRow(int index) {
    m_current = kNoMethod;
    if (index < 0 || index > kMaxIndex) return;
    ListValue* list = methods(true);
    if (!list) return;
    if (index >= list->rowCount() && list->setRowCount(index + 1) != ErrorCode::None) return;
    m_current = index;
}

// Writers start here and must finish with changed(). Without a current method it returns null
// before methods(true) could create a list.
ListValue* MethodList::currentForChange() {
    ListValue* list = m_current == kNoMethod ? nullptr : methods(true);
    if (list) list->loadRow(m_current + 1, true);
    return list;
}

// The list is nested in a column of the class data, so the change is marked on both levels: the
// column of the row that holds the list, and the column inside the list.
void MethodList::changed(int column) {
    markColumnChanged(root_column::kMethods);
    if (ListValue* list = methods(false)) list->markColumnChanged(column);
    notifyOwner(true);
}

// Gives the raw bytes of the cell, the kind byte included, so the result suits comparison and not
// display.
std::string MethodList::storedNameAt(int index) {
    ListValue* list = methods(false);
    if (!list || !list->hasRow(index + 1)) return {};
    Value* cell = list->cellAt(index + 1, Name);
    return cell ? std::string(asText(cell->bytes())) : std::string();
}

// The tokens are turned into text within the scope of this class. A name of the kind byte alone
// has no tokens and gives an empty text.
std::string MethodList::nameTextAt(int index) {
    ListValue* list = methods(false);
    if (!list || !list->hasRow(index + 1)) return {};
    Value* cell = list->cellAt(index + 1, Name);
    const Calculation name = cell ? nameCalculation(*cell) : Calculation();
    if (name.tokens.empty()) return {};
    const ItemScope scope = makeScopeRef(library(), classNumber());
    return std::string(calculationText().detokenizeText(scope, name).text());
}

std::string MethodList::getRowName() {
    return m_current == kNoMethod ? std::string() : storedNameAt(m_current);
}

std::string MethodList::getRowNameText() {
    return m_current == kNoMethod ? std::string() : nameTextAt(m_current);
}

void MethodList::setRowName(std::string_view name) {
    ListValue* list = currentForChange();
    if (!list) return;
    MemHandle tokens;
    const ItemScope scope = makeScopeRef(library(), classNumber());
    const auto error = calculationText().tokenizeText(scope, kNameText, name, tokens);
    Value stored;
    // If the name cannot be tokenized, `stored` stays a default value and still goes into the
    // cell, so the previous name does not survive a failed call.
    if (error.code == ErrorCode::None) stored.setCalculation({kNameText, tokens.bytes()});
    list->setCellAt(m_current + 1, Name, std::move(stored));
    changed(Name);
}

bool MethodList::findRowByName(std::string_view name) {
    for (int index = 0; index < rowCount(); ++index) {
        std::string shown = nameTextAt(index);
        // The method at index 3 without a name is compared as "P3". An earlier method whose real
        // name is P3 is found before it, since the first match wins.
        if (shown.empty()) shown = fmt::format("P{}", index);
        if (sameText(shown, name, true)) {
            m_current = index;
            return true;
        }
    }
    // A failed search also loses the earlier selection; a caller that needs it must keep
    // currentIndex() beforehand.
    m_current = kNoMethod;
    return false;
}

// Compares byte for byte, so case counts and the "P" names do not apply. An empty `stored` finds
// the first method without a name.
int MethodList::findRowByStoredName(std::string_view stored) {
    for (int index = 0; index < rowCount(); ++index) {
        if (storedNameAt(index) == stored) return index;
    }
    return kNoMethod;
}

// The number is a stored cell of the row and independent of the index: when rows are swapped it
// travels with its method, while the index stays with the position.
int32_t MethodList::methodNumber() {
    ListValue* list = m_current == kNoMethod ? nullptr : methods(false);
    return list ? list->copyOfCell(m_current + 1, Number).getInt() : 0;
}

int32_t MethodList::rowValue() {
    ListValue* list = m_current == kNoMethod ? nullptr : methods(false);
    return list ? list->copyOfCell(m_current + 1, EditorWord).getInt() : 0;
}

void MethodList::setRowValue(int32_t value) {
    if (ListValue* list = currentForChange()) {
        list->setCellAt(m_current + 1, EditorWord, Value::ofInt(value));
        changed(EditorWord);
    }
}

// The result has at least one byte. For no method, or an empty cell, it points to the static
// kEmptyCode, so callers test for more than kReservedBytes to learn whether there is code.
Bytes MethodList::codeBytes() {
    ListValue* list = m_current == kNoMethod ? nullptr : methods(false);
    Value* cell = list && list->hasRow(m_current + 1) ? list->cellAt(m_current + 1, Code) : nullptr;
    if (!cell || cell->bytes().size() < kReservedBytes) return kEmptyCode;
    return cell->bytes();
}

void MethodList::clearDefinitionMarks(bool notify) {
    bool marked = false;
    // Looks only at definitions that already exist and records whether a mark was really set, so
    // the owner is notified once at the end, and not at all when nothing was marked.
    const auto clearMark = [&](Value* cell) {
        DefinitionList* definitions = cell ? cell->existingDefinitionList() : nullptr;
        if (!definitions || !definitions->isChanged()) return;
        definitions->clearChanged();
        marked = true;
    };
    clearMark(cellValue(root_column::kVariables));
    if (ListValue* list = methods(false)) {
        for (int32_t row = 1; row <= list->rowCount(); ++row)
            if (list->hasRow(row)) clearMark(list->cellAt(row, Locals));
    }
    if (marked && notify) notifyOwner(true);
}

// Returns a copy, so a caller can go on using the definitions while it rewrites the row they came
// from.
DefinitionList MethodList::localVariables() {
    ListValue* list = m_current == kNoMethod ? nullptr : methods(false);
    Value* cell = list && list->hasRow(m_current + 1) ? list->cellAt(m_current + 1, Locals) : nullptr;
    const DefinitionList* stored = cell ? cell->existingDefinitionList() : nullptr;
    return stored ? *stored : DefinitionList();
}

namespace {

/// The cell of a method's local variables; an empty one for none.
Value localsCell(const DefinitionList* locals) {
    // A list with no definitions is stored as a blank cell, just like a null one; localVariables()
    // reads both back as an empty list.
    Value variables;
    if (locals && locals->count() > 0) variables.setDefinitionList(std::make_unique<DefinitionList>(*locals));
    return variables;
}

}  // namespace

void MethodList::setLocalVariables(const DefinitionList& locals) {
    ListValue* list = currentForChange();
    if (!list) return;
    list->setCellAt(m_current + 1, Locals, localsCell(&locals));
    changed(Locals);
}

int16_t MethodList::writeRowCode(int32_t number, Bytes code, const DefinitionList* locals) {
    // The length is checked before any cell is touched. Code of 30000 bytes is taken, 30001 is
    // refused.
    if (code.size() > kMaxCodeBytes) return kCodeTooLong;
    ListValue* list = currentForChange();
    // Without a current method the result is still 0, so 0 alone does not prove that something was
    // stored.
    if (!list) return 0;
    const int32_t row = m_current + 1;
    list->setCellAt(row, Number, Value::ofInt(number));
    // Empty code is stored as the single reserved byte, the same form codeBytes() gives for a
    // method without code.
    list->setCellAt(row, Code, Value::ofBinary(code.empty() ? Bytes(kEmptyCode) : code));
    list->setCellAt(row, Locals, localsCell(locals));
    changed(Code);
    return 0;
}

void MethodList::readRowCode(MethodCode& code, bool withLocals) {
    code.clear();
    if (m_current == kNoMethod) {
        code.setCode(kEmptyCode);
        return;
    }
    // The stored number has 32 bits and the code object takes 16, so only the low half arrives:
    // 65537 would become 1.
    code.setNumber(static_cast<uint16_t>(methodNumber()));
    code.setName(getRowNameText());
    code.setCode(codeBytes());
    if (!withLocals) return;
    // The definitions are set within a scope made for this method. It ends with this function, and
    // its destructor then removes what the data client holds for that scope's local variables.
    MethodScope scope(library(), classNumber(), methodNumber());
    (void)code.setLocalDefinitions(scope.itemScope(), std::make_unique<DefinitionList>(localVariables()), true);
}

// Leaves `index` selected, and through selectRow() may grow the list. A false result still fills
// `code` with the number and name of the method.
bool MethodList::readCodeAt(int index, MethodCode& code) {
    selectRow(index);
    readRowCode(code, true);
    return code.codeLength() > kReservedBytes;
}

void MethodList::readIndexedCode(MethodEditBuffer& code, bool withLocals) {
    readRowCode(code, withLocals);
    // The index is built from the code just read, and the changed mark is cleared last so that
    // loading does not count as an edit.
    code.rebuildIndex();
    code.clearChanged();
}

int16_t MethodList::writeRowCode(const MethodCode& code, bool withLocals) {
    // Checked here as well as in the other overload, because the name is written first: without
    // this test, code that is too long would be refused after the method had already been renamed.
    if (code.codeLength() > kMaxCodeBytes) return kCodeTooLong;
    setRowName(code.name().view());
    return writeRowCode(code.number(), code.codeBytes(), withLocals ? code.localDefinitions() : nullptr);
}

std::optional<CountedString> MethodList::methodHeaderText() {
    MethodCode code;
    readRowCode(code, false);
    return code.descriptionText();
}

// Moves the selection along, so callers find the last visited method selected afterwards, not the
// one they had. Methods without code, and those whose code the buffer cannot load, are passed over
// unchanged.
void MethodList::rewriteEveryMethod(const std::function<bool(MethodEditBuffer&, const ItemScope&)>& change,
                                    bool breakable) {
    for (int index = 0; index < rowCount(); ++index) {
        // Asked before a method is read, so no method is left half rewritten. Those before the
        // break keep their new code, the later ones their old.
        if (breakable && host().checkUserBreak(true)) return;
        MethodEditBuffer code;
        if (!readCodeAt(index, code) || code.load(codeBytes()) != MethodError::None) continue;
        MethodScope scope(library(), classNumber(), methodNumber());
        scope.setLocalVariables(localVariables());
        (void)code.setLocalDefinitions(scope.itemScope(), std::make_unique<DefinitionList>(localVariables()), true);
        // The write below stores name, number and local variables from the buffer along with the
        // code, so the buffer must hold all of them by then.
        code.setName(getRowNameText());
        code.setNumber(static_cast<uint16_t>(methodNumber()));
        if (change(code, scope.itemScope())) (void)writeRowCode(code, true);
    }
}

// Runs without a break, since stopping midway would leave some methods with the old item numbers
// and others with the new.
ErrorCode MethodList::remapItems(ItemNumberMap& map) {
    rewriteEveryMethod([&](MethodEditBuffer& code, const ItemScope& scope) { return code.remapItems(scope, map); },
                       false);
    return ErrorCode::None;
}

void MethodList::renumberAllLocals() {
    rewriteEveryMethod(
        [](MethodEditBuffer& code, const ItemScope& scope) {
            // The counts are compared because dropping a variable need not alter a line. If only
            // the last of three is unused, no number shifts, yet the count goes from 3 to 2 and
            // the shorter list has to be stored.
            const int before = code.localDefinitions() ? code.localDefinitions()->count() : 0;
            code.removeUnusedLocals(scope, true);
            const int after = code.localDefinitions() ? code.localDefinitions()->count() : 0;
            return code.isChanged() || before != after;
        },
        host().isWorkingMessageOpen());
}

void MethodList::insertRow(int index) {
    ListValue* list = index < 0 || index > kMaxIndex ? nullptr : methods(true);
    if (!list) return;
    // There is nothing to push down at or past the end, so selectRow() grows the list instead:
    // index 3 with three methods adds a fourth.
    if (index >= list->rowCount()) {
        selectRow(index);
        return;
    }
    // Inserting at index 1 opens row 2, and the methods from index 1 on each move up by one index.
    int32_t position = index + 1;
    if (list->insertRow(position) != ErrorCode::None) return;
    m_current = position - 1;
    changed(Name);
}

void MethodList::moveRow(int index, int target) {
    ListValue* list = methods(false);
    if (!list || !list->hasRow(index + 1)) return;
    if (target < 0) {
        list->deleteRow(index + 1);
    } else {
        // Moving down goes by swaps of neighbours, which keeps the order of the others: A B C D
        // with index 1 and target 3 becomes A C D B. A target past the end stops at the last row.
        for (int at = index; at < target && list->hasRow(at + 2); ++at) list->swapRows(at + 1, at + 2);
    }
    // The old index may now stand for a different method, so the selection is dropped.
    m_current = kNoMethod;
    changed(Name);
}

// The selection stays on its index, not on its method: with 1 selected, swapping 1 and 2 makes the
// method that was at 2 the current one.
void MethodList::swapRows(int a, int b) {
    ListValue* list = methods(false);
    if (!list || !list->hasRow(a + 1) || !list->hasRow(b + 1)) return;
    list->swapRows(a + 1, b + 1);
    changed(Name);
}

// getRowName() and codeBytes() work on the current method, so m_current is pointed at `index` for
// the test and then put back. Setting it directly avoids selectRow(), which could grow the list.
bool MethodList::isEmptyMethod(int index) {
    const int keep = m_current;
    m_current = index;
    const bool empty = getRowName().empty() && codeBytes().size() <= kReservedBytes;
    m_current = keep;
    return empty;
}

void MethodList::trimEmptyRows() {
    ListValue* list = methods(false);
    if (!list) return;
    // Counting runs back from the end and stops at the first method with a name or code. Five rows
    // of A, empty, B, empty, empty are cut to three; the empty one in the middle stays, so B keeps
    // its index.
    int count = list->rowCount();
    while (count > 0 && isEmptyMethod(count - 1)) --count;
    if (count == list->rowCount()) return;
    (void)list->setRowCount(count);
    if (m_current >= count) m_current = kNoMethod;
    changed(Name);
}

// Reading gives null for an empty column that is not a list and leaves it alone; writing turns it
// into a list with the toolbar layout.
ListValue* MethodList::toolbar(bool forWriting) {
    Value* cell = cellValue(kToolbarColumn, forWriting);
    if (!cell || (!forWriting && cell->type() != DataType::List && cell->bytes().empty())) return nullptr;
    ListValue& list = cell->getList();
    if (list.columnCount() == 0) list.setDefinitions(std::make_unique<DefinitionList>(toolbarColumns()), true);
    // A list of five rows or fewer grows to seven, while one of six already has each named row and
    // keeps its size. Reading does not grow it.
    if (forWriting && list.rowCount() < kToolbarRows && list.setRowCount(kGrownToolbarRows) != ErrorCode::None) {
        return nullptr;
    }
    return &list;
}

// The setters of single settings all pass through here, so each call marks the column and notifies
// the owner on its own.
void MethodList::setToolbarRow(int row, Value value) {
    ListValue* list = toolbar(true);
    if (!list) return;
    list->setCellAt(row, 1, std::move(value));
    markColumnChanged(kToolbarColumn);
    notifyOwner(true);
}

ToolbarHeader MethodList::readToolbarHeader() {
    ToolbarHeader header;
    ListValue* list = toolbar(false);
    if (!list) return header;
    const int32_t dock = list->copyOfCell(Dock, 1).getInt();
    // A missing description gives 1 as well, through the default of ToolbarHeader.
    header.dock = static_cast<int16_t>(dock == 0 ? 1 : dock);
    header.title = textOf(list->copyOfCell(Title, 1));
    header.floatable = list->copyOfCell(Floatable, 1).getInt() == kSettingOn;
    header.tooltips = list->copyOfCell(Tooltips, 1).getInt() == kSettingOn;
    return header;
}

void MethodList::setToolbarDock(int16_t dock) {
    setToolbarRow(Dock, Value::ofInt(dock));
}

void MethodList::setToolbarTitle(std::string_view title) {
    setToolbarRow(Title, Value::ofText(title));
}

void MethodList::setToolbarFloatable(bool floatable) {
    setToolbarRow(Floatable, Value::ofInt(floatable ? kSettingOn : 0));
}

void MethodList::setToolbarTooltips(bool tooltips) {
    setToolbarRow(Tooltips, Value::ofInt(tooltips ? kSettingOn : 0));
}

// The count is a row of its own. Writing or deleting a control does not touch it, so a caller that
// changes how many there are must set it too.
void MethodList::setToolbarControlCount(int32_t count) {
    setToolbarRow(ControlCount, Value::ofInt(count));
}

int32_t MethodList::toolbarControlCount() {
    ListValue* list = toolbar(false);
    return list ? list->copyOfCell(ControlCount, 1).getInt() : 0;
}

// The controls are a list within a cell of the toolbar list, two levels below the class data.
// Reading requires that the cell is a list already; writing makes it one.
ListValue* MethodList::toolbarButtons(bool forWriting) {
    ListValue* list = toolbar(forWriting);
    if (!list || !list->hasRow(Buttons)) return nullptr;
    Value* cell = list->cellAt(Buttons, 1, forWriting);
    if (!cell || (!forWriting && cell->type() != DataType::List)) return nullptr;
    ListValue& buttons = cell->getList();
    if (buttons.columnCount() == 0) buttons.setDefinitions(std::make_unique<DefinitionList>(buttonColumns()), true);
    return &buttons;
}

ToolbarButton MethodList::readToolbarButton(int button) {
    ToolbarButton control;
    ListValue* buttons = toolbarButtons(false);
    if (!buttons || !buttons->hasRow(button)) return control;
    control.first = buttons->copyOfCell(button, button_column::First).getInt();
    control.second = buttons->copyOfCell(button, button_column::Second).getInt();
    for (int k = 0; k < 3; ++k) control.texts[k] = textOf(buttons->copyOfCell(button, button_column::FirstText + k));
    control.flags = buttons->copyOfCell(button, button_column::Flags).getInt();
    control.number = buttons->copyOfCell(button, button_column::Number).getInt();
    control.text8 = textOf(buttons->copyOfCell(button, button_column::Text8));
    control.text9 = textOf(buttons->copyOfCell(button, button_column::Text9));
    return control;
}

void MethodList::writeToolbarButton(int button, const ToolbarButton& control) {
    // A number below 1 is refused before toolbarButtons(true) is called, since that call alone
    // could create a description.
    ListValue* buttons = button < 1 ? nullptr : toolbarButtons(true);
    // Writing control 4 into a list of two adds rows 3 and 4, and row 3 stays blank.
    if (!buttons || (buttons->rowCount() < button && buttons->setRowCount(button) != ErrorCode::None)) return;
    buttons->setCellAt(button, button_column::First, Value::ofInt(control.first));
    buttons->setCellAt(button, button_column::Second, Value::ofInt(control.second));
    for (int k = 0; k < 3; ++k)
        buttons->setCellAt(button, button_column::FirstText + k, Value::ofText(control.texts[k]));
    buttons->setCellAt(button, button_column::Flags, Value::ofInt(control.flags));
    buttons->setCellAt(button, button_column::Number, Value::ofInt(control.number));
    buttons->setCellAt(button, button_column::Text8, Value::ofText(control.text8));
    buttons->setCellAt(button, button_column::Text9, Value::ofText(control.text9));
    markColumnChanged(kToolbarColumn);
    notifyOwner(true);
}

// The controls after the deleted one close up: after deleting 2 of 4, the former third is number
// 2.
void MethodList::deleteToolbarButton(int button) {
    ListValue* buttons = toolbarButtons(true);
    if (!buttons || !buttons->hasRow(button)) return;
    (void)buttons->deleteRow(button);
    markColumnChanged(kToolbarColumn);
    notifyOwner(true);
}

int16_t MethodList::copyToClipboard(MemHandle& block) {
    // A method that cannot be packed leaves the clipboard as it was. If the clipboard itself
    // refuses, `block` still holds the packed method.
    if (const int16_t error = packMethod(block); error != 0) return error;
    return methodClipboard().putMethodList(block.bytes());
}

int16_t MethodList::packMethod(MemHandle& block) {
    // Emptied first, so that after an error `block` does not hold an earlier method.
    block = {};
    if (m_current == kNoMethod || !row()) return MethodClipboard::kUnavailable;
    const auto data = newClassData(kindOfClassData(*row()));
    // `copy` shares ownership of `data`, so what is written through it lands in the row that is
    // packed below.
    MethodList copy(data, library());
    // The class variables go along as a whole list, so the numbers in the method's lines stay
    // right without a remap.
    copy.storeClassVariables(classVariables(), true);
    copy.selectRow(0);
    MethodCode code;
    readRowCode(code, true);
    if (const int16_t error = copy.writeRowCode(code, true); error != 0) return error;
    data->saveRow();
    block = MemHandle(data->packedData());
    return 0;
}

int16_t MethodList::pasteFromClipboard(MemHandle& block) {
    const std::optional<std::vector<uint8_t>> taken = methodClipboard().takeMethodList();
    // `block` is filled only after both tests, so on this error the caller's block is unchanged.
    if (!taken || m_current == kNoMethod) return MethodClipboard::kUnavailable;
    block = MemHandle(Bytes(*taken));
    return unpackMethod(block.bytes());
}

int16_t MethodList::unpackMethod(Bytes block) {
    if (m_current == kNoMethod) return MethodClipboard::kUnavailable;
    MethodList pasted(classDataFromBlock(block), library());
    // The merge below walks the pasted methods and leaves its last one selected. For a packed
    // block that is again index 0, its only method.
    pasted.selectRow(0);
    // The pasted method's lines are renumbered to the merged variables before its code is taken.
    mergeClassVariables(pasted, DefinitionList::OnClash::Keep);
    MethodCode code;
    pasted.readRowCode(code, true);
    // Passing this method's own number, and using the overload that takes no name, lets the
    // current method keep its number and name while its code and local variables are replaced.
    if (const int16_t error = writeRowCode(methodNumber(), code.codeBytes(), code.localDefinitions()); error != 0)
        return error;
    if (Library* owner = library()) {
        DataClient& client = owner->client();
        // The temporary MethodScope lives to the end of the statement, so its word is still
        // registered during the call.
        client.dropClassData(MethodScope(owner, classNumber(), 0).itemScope(), item_group::kClassVariables);
        client.dropClassData({.library = owner}, item_group::kLibraryVariables);
    }
    return 0;
}

// Only the methods of `other` are rewritten. This class's lines stay as they are, which relies on
// the merge starting from this class's list and keeping its numbers.
void MethodList::mergeClassVariables(MethodList& other, DefinitionList::OnClash onClash) {
    DefinitionList merged = classVariables();
    ItemNumberMap places(ItemNumberMap::Mode::TranslateInGroup, item_group::kClassVariables);
    // The rule of the library's file decides whether names that differ only in case, such as Total
    // and total, count as the same variable.
    const bool ignoreCase = classLibraries().fileNameCase(library()) == NameCase::Ignore;
    // Fills `places` with where each of the other's variables went. If its variable 1 lands at 3,
    // the remap turns references to 1 in its lines into 3.
    merged.mergeFrom(other.classVariables(), places, onClash, ignoreCase);
    (void)other.remapItems(places);
    // The other class needs the merged list as well, because its lines now carry merged numbers.
    other.storeClassVariables(merged, true);
    storeClassVariables(merged, true);
}

}  // namespace pardo
