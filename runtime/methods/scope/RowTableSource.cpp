/*
 * Reads and edits the class data of a row table: a list of typed lines in one root cell, and in
 * another a row of settings that holds a list of names. Construction fills in the settings if that
 * has not been done yet; after that, lines(), settings() and listedNames() look up their cells at
 * each access. Line methods work on m_current, which the movement methods set and some loops
 * borrow and restore. A write to a line's cell is followed by lineChanged(), which marks the
 * columns and notifies through the base class. The override of notifyOwner() also cuts blank lines
 * off the end, so the edits here call the base version instead.
 */
#include "runtime/methods/scope/RowTableSource.h"

#include "runtime/foundation/definitions/DefinitionList.h"
#include "runtime/foundation/text/CharMap.h"
#include "runtime/library/classes/ClassData.h"

namespace pardo {
namespace {

/// The columns of the settings row.
namespace settings_column {
enum : int { Initialised = 1, Flag, First, Second, Number, ListedNames };
}  // namespace settings_column

constexpr int32_t kSettingsOn = 1;
constexpr double kInitialNumber = 100000;
constexpr int32_t kFirstSortPosition = 1;
/// The sort position's number; the bits above it are the order's options.
constexpr int32_t kSortNumberBits = 0xFF;
constexpr int32_t kLastSortPosition = 9;

constexpr int32_t kFlagBit0 = 1;
constexpr int32_t kFlagBit1 = 2;

// The order must match line_column, since cells are addressed by that index. The content column is
// untyped because it takes a text, a calculation or binary data.
const DefinitionList& lineColumns() {
    using enum DataType;
    static const DefinitionList columns =
        columnsOfTypes({Integer, Calculation, Untyped, Character, Character, Integer, Integer, Character, Integer});
    return columns;
}

const DefinitionList& settingsColumns() {
    using enum DataType;
    static const DefinitionList columns = columnsOfTypes({Integer, Integer, Boolean, Boolean, Number, List});
    return columns;
}

const DefinitionList& listedNameColumns() {
    static const DefinitionList columns = columnsOfTypes({DataType::Calculation});
    return columns;
}

// The map works in place on a copy, so the bytes passed in stay as they are and the text keeps its
// length.
std::string convertedText(Bytes bytes, const CharMap& map) {
    std::string text(asText(bytes));
    (void)map.convertBuffer(MutableBytes(reinterpret_cast<uint8_t*>(text.data()), text.size()));
    return text;
}

}  // namespace

RowTableSource::RowTableSource(Library& library, ClassNumber number, DataFileError* error)
    : ListAccess(library, number, error), m_scope(makeScopeRef(&library, number)) {
    initialiseSettings();
}

RowTableSource::RowTableSource(std::shared_ptr<RowValue> classData, Library* context)
    : ListAccess(std::move(classData), context), m_scope(makeScopeRef(context, 0)) {
    initialiseSettings();
}

// The Initialised cell is stored with the data, so a table that is opened again keeps the settings
// written since.
void RowTableSource::initialiseSettings() {
    RowValue* const row = settings();
    if (!row || row->getCellInt(settings_column::Initialised) != 0) return;
    row->setCellInt(settings_column::Initialised, kSettingsOn);
    row->setCellInt(settings_column::Second, kSettingsOn);
    row->setCell(settings_column::Number, Value::ofNumber(kInitialNumber));
    markColumnChanged(root_column::kProperties);
}

// Without `create`, getList() is not called on an empty cell that is no list yet, and callers take
// the null as a table without lines. The columns are given only to a list that has none, which
// leaves a stored table's own definitions in place.
ListValue* RowTableSource::lines(bool create) {
    Value* const cell = cellValue(root_column::kForegroundItems);
    if (!cell) return nullptr;
    if (!create && cell->type() != DataType::List && cell->bytes().empty()) return nullptr;
    ListValue& list = cell->getList();
    if (list.columnCount() == 0) list.setDefinitions(std::make_unique<DefinitionList>(lineColumns()), true);
    return &list;
}

RowValue* RowTableSource::settings() {
    Value* const cell = cellValue(root_column::kProperties);
    if (!cell) return nullptr;
    return &cell->getRowWithDefinitions(std::make_unique<DefinitionList>(settingsColumns()));
}

ListValue* RowTableSource::listedNames(bool create) {
    RowValue* const row = settings();
    Value* const cell = row ? row->cellValue(settings_column::ListedNames) : nullptr;
    if (!cell) return nullptr;
    if (!create && cell->type() != DataType::List && cell->bytes().empty()) return nullptr;
    ListValue& list = cell->getList();
    if (list.columnCount() == 0) list.setDefinitions(std::make_unique<DefinitionList>(listedNameColumns()), true);
    return &list;
}

void RowTableSource::setCurrentRow(int line) {
    m_current = line >= 1 && line <= kMaxLines ? line : kNoLine;
    if (m_current == kNoLine) return;
    ListValue* const table = lines(true);
    if (table && table->rowCount() < line && table->setRowCount(line) != ErrorCode::None) {
        fatalError(ErrorCode::OutOfMemory);
    }
}

bool RowTableSource::nextRow() {
    const int next = m_current + 1;
    m_current = next <= lastUsedRow(false) ? next : kNoLine;
    return m_current != kNoLine;
}

bool RowTableSource::previousRow() {
    m_current = m_current == kNoLine ? lastUsedRow(false) : m_current - 1;
    return m_current != kNoLine;
}

// Only kind 0 is trimmed here; a kind 1 line without a name still counts, although
// notifyOwner(true) would cut it from the end.
int RowTableSource::lastUsedRow(bool trim) {
    ListValue* const table = lines(false);
    int last = table ? table->rowCount() : 0;
    while (trim && last > 0 && intAt(last, line_column::kKind) == row_line::kEmpty) --last;
    return last;
}

void RowTableSource::insertRow(int32_t kind, int maximum) {
    ListValue* const table = lines(true);
    if (!table) return;
    // The default maximum is one below kMaxLines, so the table has at most 2000 lines after the
    // insertion. A full table loses its last line to make room.
    if (table->rowCount() > maximum) (void)table->setRowCount(maximum);
    int32_t position = m_current == kNoLine ? table->rowCount() + 1 : m_current;
    if (table->insertRow(position) != ErrorCode::None) fatalError(ErrorCode::OutOfMemory);
    m_current = position;
    setLineInt(line_column::kKind, kind);
    if (m_observer) m_observer->lineInserted(m_current);
}

void RowTableSource::deleteRow() {
    ListValue* const table = m_current == kNoLine ? nullptr : lines(false);
    if (table && table->hasRow(m_current)) {
        (void)table->deleteRow(m_current);
        lineChanged(line_column::kKind);
        if (m_observer) m_observer->lineDeleted(m_current);
    }
    m_current = kNoLine;
}

void RowTableSource::clearRows() {
    while (lastUsedRow(false) > 0) {
        // Going from the end keeps the numbers of the remaining lines steady while the observer
        // hears of each deletion.
        m_current = lastUsedRow(false);
        deleteRow();
    }
    m_current = kNoLine;
}

// With no line current, insertRow() appends. The kind is not among the copied columns, so the new
// line counts as blank until it is given one, and notifyOwner(true) would cut it before that.
void RowTableSource::copyRowFrom(RowTableSource& other) {
    if (other.m_current == kNoLine) return;
    m_current = kNoLine;
    insertRow(row_line::kEmpty, kMaxLines - 1);
    for (int column = line_column::kName; column <= line_column::kLevel; ++column) {
        const Value* const from = other.lineCell(column);
        if (!from || from->isEmpty()) continue;
        lines(true)->setCellAt(m_current, column, *from);
        lineChanged(column);
    }
}

Value* RowTableSource::lineCellAt(int line, int column, bool forChange) {
    ListValue* const table = line == kNoLine ? nullptr : lines(forChange);
    // The current line can lie past the end, for instance after another source over the same table
    // has shortened it; the answer is then null, as with no line.
    if (!table || !table->hasRow(line)) return nullptr;
    if (forChange) table->loadRow(line, true);
    return table->cellAt(line, column, forChange);
}

Value* RowTableSource::lineCell(int column, bool forChange) {
    return lineCellAt(m_current, column, forChange);
}

int32_t RowTableSource::intAt(int line, int column) {
    const Value* const cell = lineCellAt(line, column);
    return cell ? cell->getInt() : 0;
}

void RowTableSource::lineChanged(int column) {
    markColumnChanged(root_column::kForegroundItems);
    if (ListValue* const table = lines(false)) table->markColumnChanged(column);
    // Names the base version because the override cuts blank lines from the end and could remove
    // the very line being edited, such as the kind 0 line that copyRowFrom() has just appended.
    ListAccess::notifyOwner(true);
}

void RowTableSource::setLineInt(int column, int32_t number) {
    ListValue* const table = m_current == kNoLine ? nullptr : lines(true);
    if (!table || !table->hasRow(m_current)) return;
    table->setCellAt(m_current, column, Value::ofInt(number));
    lineChanged(column);
}

std::string RowTableSource::lineText(int column) {
    const Value* const cell = lineCell(column);
    return cell ? convertedText(cell->bytes(), outboundMap()) : std::string();
}

void RowTableSource::setLineText(int column, std::string_view text) {
    ListValue* const table = m_current == kNoLine ? nullptr : lines(true);
    if (!table || !table->hasRow(m_current)) return;
    table->setCellAt(m_current, column, Value::ofText(convertedText(asBytes(text), inboundMap())));
    lineChanged(column);
}

int32_t RowTableSource::kind() {
    return intAt(m_current, line_column::kKind);
}

bool RowTableSource::isCalculationKind() {
    const int32_t line = kind();
    return line >= row_line::kFirstCalculation && line <= row_line::kLastCalculation;
}

// True for kind 2 and kinds 10 to 15. Kinds 16 and 17, which test a calculation for true or false,
// are calculation kinds but not text kinds.
bool RowTableSource::isTextKind() {
    const int32_t line = kind();
    return line == row_line::kText || (line >= row_line::kFirstCalculation && line <= row_line::kGreaterOrEqual);
}

bool RowTableSource::isConnectorAt(int line) {
    const int32_t kind = intAt(line, line_column::kKind);
    return kind == row_line::kAnd || kind == row_line::kOr;
}

bool RowTableSource::isConnector() {
    return isConnectorAt(m_current);
}

// A comparison of kind 10 to 17 is not blank even without a name, so the trimming in notifyOwner()
// stops at it.
bool RowTableSource::isBlankAt(int line) {
    const int32_t kind = intAt(line, line_column::kKind);
    if (kind == row_line::kEmpty) return true;
    if (kind != row_line::kField) return false;
    const Value* const name = lineCellAt(line, line_column::kName);
    return !name || name->toItemRef(m_scope).isEmpty();
}

bool RowTableSource::isBlankLine() {
    return m_current != kNoLine && isBlankAt(m_current);
}

ItemRef RowTableSource::getName() {
    const Value* const cell = lineCell(line_column::kName);
    return cell ? cell->toItemRef(m_scope) : ItemRef();
}

void RowTableSource::setName(const ItemRef& name) {
    ListValue* const table = m_current == kNoLine ? nullptr : lines(true);
    if (!table || !table->hasRow(m_current)) return;
    Value stored;
    stored.setCalculationFromItemRef(name);
    table->setCellAt(m_current, line_column::kName, std::move(stored));
    lineChanged(line_column::kName);
}

bool RowTableSource::nameIs(const ItemRef& name) {
    return m_current != kNoLine && getName().sameItem(name);
}

// `other` must be a separate object: its cursor does the searching, and moving this one's would
// change the bound of the loop. When no duplicate is found, `other` is left with no line current.
bool RowTableSource::findEarlierDuplicate(RowTableSource& other) {
    const ItemRef name = getName();
    for (int line = 1; line < m_current; ++line) {
        other.setCurrentRow(line);
        if (other.nameIs(name)) return true;
    }
    other.setCurrentRow(kNoLine);
    return false;
}

// A content cell of another type gives an empty calculation, which is how lineTerm() recognises a
// pattern that is stored as plain text.
Calculation RowTableSource::calculation() {
    Value* const cell = lineCell(line_column::kContent);
    if (!cell || cell->type() != DataType::Calculation) return {};
    return cell->calculationCursor();
}

void RowTableSource::setBinary(Bytes bytes) {
    ListValue* const table = m_current == kNoLine ? nullptr : lines(true);
    if (!table || !table->hasRow(m_current)) return;
    Value stored;
    stored.setText(DataType::Calculation, bytes);
    table->setCellAt(m_current, line_column::kContent, std::move(stored));
    lineChanged(line_column::kContent);
    setSettingsFlag();
}

std::string RowTableSource::text4() {
    return lineText(line_column::kText4);
}

void RowTableSource::setText4(std::string_view text) {
    setLineText(line_column::kText4, text);
}

std::string RowTableSource::text5() {
    return lineText(line_column::kText5);
}

void RowTableSource::setText5(std::string_view text) {
    setLineText(line_column::kText5, text);
}

std::string RowTableSource::text8() {
    return lineText(line_column::kText8);
}

void RowTableSource::setText8(std::string_view text) {
    setLineText(line_column::kText8, text);
}

int32_t RowTableSource::sortPosition() {
    return intAt(m_current, line_column::kSortPosition);
}

void RowTableSource::setSortPosition(int32_t position) {
    setLineInt(line_column::kSortPosition, position);
}

int32_t RowTableSource::flags() {
    return intAt(m_current, line_column::kFlags);
}

// Changes the given bit and keeps the rest: with flags 1, setting the bit of value 2 stores 3, and
// clearing the bit of value 1 then leaves 2.
void RowTableSource::setFlag(int32_t bit, bool on) {
    setLineInt(line_column::kFlags, on ? flags() | bit : flags() & ~bit);
}

bool RowTableSource::isFlagBit0Set() {
    return (flags() & kFlagBit0) != 0;
}

void RowTableSource::setFlagBit0(bool on) {
    setFlag(kFlagBit0, on);
}

bool RowTableSource::isFlagBit1Set() {
    return (flags() & kFlagBit1) != 0;
}

void RowTableSource::setFlagBit1(bool on) {
    setFlag(kFlagBit1, on);
}

// The setters write to the current line, so m_current itself is the loop counter. The name and the
// line count are read once beforehand; `set` must therefore not insert or delete lines, nor move
// the current one.
template <class Setter>
void RowTableSource::forEveryLineOfName(Setter set) {
    const int kept = m_current;
    if (kept == kNoLine) return;
    const ItemRef name = getName();
    const int count = lastUsedRow(false);
    for (m_current = 1; m_current <= count; ++m_current) {
        if (nameIs(name)) set();
    }
    m_current = kept;
}

void RowTableSource::setText4ForName(std::string_view text) {
    forEveryLineOfName([&] { setText4(text); });
}

void RowTableSource::setText5ForName(std::string_view text) {
    forEveryLineOfName([&] { setText5(text); });
}

void RowTableSource::setSortPositionForName(int32_t position) {
    forEveryLineOfName([&] { setSortPosition(position); });
}

void RowTableSource::setFlagBit0ForName(bool on) {
    forEveryLineOfName([&] { setFlagBit0(on); });
}

void RowTableSource::setFlagBit1ForName(bool on) {
    forEveryLineOfName([&] { setFlagBit1(on); });
}

bool RowTableSource::settingsFlag() {
    RowValue* const row = settings();
    return row && row->getCellInt(settings_column::Flag) != 0;
}

void RowTableSource::setSettingsFlag(bool on) {
    if (RowValue* const row = settings()) {
        row->setCellInt(settings_column::Flag, on ? kSettingsOn : 0);
        markColumnChanged(root_column::kProperties);
    }
}

// Without a settings row this gives false, false and 0, not the values that initialiseSettings()
// stores.
RowTableSettings RowTableSource::readSettings() {
    RowValue* const row = settings();
    if (!row) return {};
    return {row->getCellInt(settings_column::First) != 0, row->getCellInt(settings_column::Second) != 0,
            row->copyOfCell(settings_column::Number).getNumber()};
}

void RowTableSource::writeSettings(const RowTableSettings& values) {
    RowValue* const row = settings();
    if (!row) return;
    row->setCell(settings_column::First, Value::ofBoolean(values.first));
    row->setCell(settings_column::Second, Value::ofBoolean(values.second));
    row->setCell(settings_column::Number, Value::ofNumber(values.number));
    markColumnChanged(root_column::kProperties);
    ListAccess::notifyOwner(true);
}

// `index` is the entry given last, so a walk begins with 0. Both variables are back at 0 when it
// ends and can start another.
bool RowTableSource::nextListedGroup(int& index, int32_t& group) {
    ListValue* const names = listedNames(false);
    if (!names || !names->hasRow(index + 1)) {
        index = 0;
        group = 0;
        return false;
    }
    ++index;
    group = names->copyOfCell(index, kListedNameColumn).toItemRef(m_scope).groupCode();
    return true;
}

void RowTableSource::addListedName(int32_t group) {
    int index = 0;
    for (int32_t listed = 0; nextListedGroup(index, listed);) {
        if (listed == group) return;
    }
    ListValue* const names = listedNames(true);
    if (!names) return;
    if (names->appendRow() != ErrorCode::None) fatalError(ErrorCode::OutOfMemory);
    Value reference;
    reference.setCalculationFromItemRef(ItemRef(m_scope, group, 0));
    names->setCellAt(names->rowCount(), kListedNameColumn, std::move(reference));
    // Also marks kProperties as changed, which covers the name appended to the list inside the
    // settings row.
    setSettingsFlag();
    ListAccess::notifyOwner(true);
}

// The walk ends with the deletion, since the entries behind it move up and going on from `index`
// would skip one.
void RowTableSource::removeListedName(int32_t group) {
    int index = 0;
    for (int32_t listed = 0; nextListedGroup(index, listed);) {
        if (listed != group) continue;
        (void)listedNames(false)->deleteRow(index);
        markColumnChanged(root_column::kProperties);
        ListAccess::notifyOwner(true);
        return;
    }
}

// Positions 2 and 5 give the answer 5, with slots 1, 3 and 4 left empty, so callers must expect
// gaps. Where two lines share a position, the later line's name stays. Slot 0 is never filled; it
// lets a position serve as the index.
int RowTableSource::toSortFieldTable(ItemRefTable& table) {
    table.assign(kLastSortPosition + 1, ItemRefEntry{});
    int count = 0;
    const int kept = m_current;
    const int last = lastUsedRow(false);
    for (m_current = 1; m_current <= last; ++m_current) {
        // The options share the cell with the number: a stored 0x103 counts as position 3.
        const int32_t position = sortPosition() & kSortNumberBits;
        if (position < kFirstSortPosition || position > kLastSortPosition) continue;
        table[position].reference = getName();
        count = std::max(count, position);
    }
    m_current = kept;
    return count;
}

// Trimming stops at the first line from the end that is not blank: a named field, a kind 0 line, a
// comparison and another kind 0 line become three lines, and the blank one in the middle stays. A
// current line that was cut off is deselected, so later setters do not address a line that is
// gone.
void RowTableSource::notifyOwner(bool changed) {
    if (changed) {
        ListValue* const table = lines(false);
        int last = table ? table->rowCount() : 0;
        while (last > 0 && isBlankAt(last)) --last;
        if (table && last < table->rowCount()) (void)table->setRowCount(last);
        if (m_current > last) m_current = kNoLine;
    }
    ListAccess::notifyOwner(changed);
}

RowRecord initRowRecord() {
    RowRecord record;
    record.text.reserve(RowRecord::kMaxText);
    return record;
}

}  // namespace pardo
