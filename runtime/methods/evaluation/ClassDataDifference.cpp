/*
 * Compares two rows of class data into a difference list, and rebuilds the newer row from such a
 * list and the older row. The list names what the newer row holds, but carries bytes only for what
 * changed; the patch takes the rest from the older row. Both directions choose the treatment of a
 * column through formOf(), so they must stay in step. Both work on copies, and the patched copy is
 * given out only when the whole list could be applied and something changed.
 */
#include "runtime/methods/evaluation/ClassDataDifference.h"

#include <memory>
#include <vector>

#include "runtime/foundation/definitions/DefinitionList.h"
#include "runtime/foundation/lists/ListValue.h"
#include "runtime/foundation/rows/RowValue.h"
#include "runtime/library/classes/ClassData.h"

namespace pardo::class_data {

namespace {

using Packed = std::vector<uint8_t>;

// Comparing and patching both run from column 1 to this one, and a list entry outside that range
// is refused.
constexpr int kLastColumn = 14;
constexpr int kToolbarColumn = 14;
/// Column 1 of every line list holds the line's identifier.
constexpr int kLineIdentifier = 1;

/// The columns of a difference list.
namespace difference_column {
// These numbers must follow the order in which differenceColumns() sets the types.
constexpr int kColumn = 1;
// Holds the integer itself for an integer column, the line's identifier or number for a line
// column, and 0 for a packed one.
constexpr int kValue = 2;
constexpr int kChanged = 3;
constexpr int kBytes = 4;
}  // namespace difference_column

/// How a root column of class data is compared and patched.
enum class Form : uint8_t { Integer, Packed, ItemLines, NumberedLines };

constexpr Form formOf(int column) {
    switch (column) {
        case root_column::kKind:
        case root_column::kVersion:
        case root_column::kFlags: return Form::Integer;
        case root_column::kForegroundItems:
        case root_column::kBackgroundItems: return Form::ItemLines;
        case root_column::kMethods:
        case kToolbarColumn: return Form::NumberedLines;
        // A column without a case of its own is compared and replaced as one block of bytes.
        default: return Form::Packed;
    }
}

/// The names and library variables that travel with a class are no change of the class itself.
constexpr bool countsAsChange(int column) {
    // Such columns are still listed and patched. They just do not make the comparison report a
    // change.
    return column != root_column::kClassNames && column != root_column::kLibraryVariables;
}

const DefinitionList& differenceColumns() {
    // Built once and then shared; each difference list gets a copy of its own.
    static const DefinitionList columns = [] {
        DefinitionList list;
        for (const DataType type : {DataType::Integer, DataType::Integer, DataType::Integer, DataType::Binary})
            list.setType(list.count() + 1, TypeDesc{type});
        return list;
    }();
    return columns;
}

ListValue* linesOf(RowValue& row, int column) {
    Value* cell = row.cellValue(column);
    return cell ? cell->heldList() : nullptr;
}

// A missing list counts as one without lines, so the loops over its lines simply do not run.
int32_t lineCount(const ListValue* lines) {
    return lines ? lines->rowCount() : 0;
}

// The bytes are copied out of the list, so they outlast a later change to it, which placeLines()
// relies on.
Packed lineBytes(ListValue* lines, int32_t line) {
    if (!lines) return {};
    const Bytes cells = lines->rowCells(line);
    return {cells.begin(), cells.end()};
}

int32_t lineIdentifier(ListValue& lines, int32_t line) {
    return lines.copyOfCell(line, kLineIdentifier).getInt();
}

/// The line with the identifier, looked for first at the line that had the same position; 0 when there is none.
int32_t findLine(ListValue* lines, int32_t identifier, int32_t position) {
    if (!lines) return 0;
    if (lines->hasRow(position) && lineIdentifier(*lines, position) == identifier) return position;
    for (int32_t line = 1; line <= lines->rowCount(); ++line)
        if (lineIdentifier(*lines, line) == identifier) return line;
    return 0;
}

/// Empty bytes mean an absent cell, and also a cell that holds no bytes.
bool holdsNothing(const Packed& form) {
    // A form of one byte counts as nothing too, so going from an absent cell to such a form is no
    // change.
    return form.size() <= 1;
}

/// Compares two versions of a class's data column by column, collecting the difference list.
class DifferenceBuilder {
public:
    DifferenceBuilder(RowValue& newer, RowValue& older) : m_newer(newer), m_older(older) {
        m_list->setDefinitions(std::make_unique<DefinitionList>(differenceColumns()), false);
    }

    void build() {
        // The order matters to the patch, which knows a difference list by the entry for the kind
        // in its first row.
        for (int column = 1; column <= kLastColumn; ++column) compareColumn(column);
    }
    bool changed() const { return m_changed; }
    // Leaves the builder without a list, so nothing may be added after it.
    std::unique_ptr<ListValue> take() { return std::move(m_list); }

private:
    void compareColumn(int column) {
        switch (formOf(column)) {
            case Form::Integer: {
                const int32_t value = m_newer.getCellInt(column);
                // Listed even when equal, because the patch sets integers without looking at the
                // changed mark.
                add(column, value, value != m_older.getCellInt(column), {});
                break;
            }
            case Form::Packed: comparePacked(column); break;
            case Form::ItemLines: compareItemLines(column); break;
            case Form::NumberedLines: compareNumberedLines(column); break;
        }
    }

    void comparePacked(int column) {
        const Packed newer = m_newer.storedCellForm(column);
        const Packed older = m_older.storedCellForm(column);
        // A column emptied in the newer row is a change without bytes, which the patch empties in turn.
        if (holdsNothing(newer)) {
            // The changed mark tells this entry from an unchanged one, which has no bytes either.
            // When both rows hold nothing, the column gets no entry.
            if (!holdsNothing(older)) add(column, 0, true, {});
            return;
        }
        const bool changed = newer != older;
        add(column, 0, changed, changed ? newer : Packed{});
    }

    /// Lines matched by their identifiers, wherever they moved.
    void compareItemLines(int column) {
        ListValue* newer = linesOf(m_newer, column);
        ListValue* older = linesOf(m_older, column);
        // A line that is gone from the newer list has no entry of its own. With three older lines
        // and two unchanged newer ones, only the counts show the change.
        noteCounts(column, newer, older);
        for (int32_t line = 1; line <= lineCount(newer); ++line) {
            const int32_t identifier = lineIdentifier(*newer, line);
            const int32_t match = findLine(older, identifier, line);
            const Packed bytes = lineBytes(newer, line);
            // The test for 0 comes first, so that no bytes are asked for a line that was not
            // found. A line that moved with the same bytes is unchanged; its new place shows in
            // the order of the entries.
            const bool changed = match == 0 || bytes != lineBytes(older, match);
            add(column, identifier, changed, changed ? bytes : Packed{});
        }
    }

    void compareNumberedLines(int column) {
        ListValue* newer = linesOf(m_newer, column);
        ListValue* older = linesOf(m_older, column);
        noteCounts(column, newer, older);
        for (int32_t line = 1; line <= lineCount(newer); ++line) compareNumberedLine(column, newer, older, line);
    }

    void compareNumberedLine(int column, ListValue* newer, ListValue* older, int32_t line) {
        const Packed bytes = lineBytes(newer, line);
        // Lines past the older list's end are new. The count is tested first, so the older line is
        // read only where there is one.
        const bool changed = line > lineCount(older) || bytes != lineBytes(older, line);
        add(column, line, changed, changed ? bytes : Packed{});
    }

    void noteCounts(int column, const ListValue* newer, const ListValue* older) {
        if (lineCount(newer) != lineCount(older)) noteChange(column);
    }

    void noteChange(int column) {
        if (countsAsChange(column)) m_changed = true;
    }

    void add(int column, int32_t value, bool changed, const Packed& bytes) {
        if (changed) noteChange(column);
        if (m_list->appendRow() != ErrorCode::None) return;
        // The appended row is the last, so the count is its number.
        const int32_t row = m_list->rowCount();
        m_list->setCellAt(row, difference_column::kColumn, Value::ofInt(column));
        m_list->setCellAt(row, difference_column::kValue, Value::ofInt(value));
        m_list->setCellAt(row, difference_column::kChanged, Value::ofInt(changed ? 1 : 0));
        m_list->setCellAt(row, difference_column::kBytes, Value::ofBinary(bytes));
    }

    RowValue& m_newer;
    RowValue& m_older;
    std::unique_ptr<ListValue> m_list = std::make_unique<ListValue>(ListKind::Variable);
    bool m_changed = false;
};

/// One row of a difference list.
struct Entry {
    int column = 0;
    int32_t value = 0;
    bool changed = false;
    Packed bytes;
};

Entry entryOf(ListValue& list, int32_t row) {
    Entry entry{list.copyOfCell(row, difference_column::kColumn).getInt(),
                list.copyOfCell(row, difference_column::kValue).getInt(),
                list.copyOfCell(row, difference_column::kChanged).getInt() != 0,
                {}};
    // Kept in a variable so that both ends of the copied range come from the same value.
    const Value bytes = list.copyOfCell(row, difference_column::kBytes);
    entry.bytes.assign(bytes.bytes().begin(), bytes.bytes().end());
    return entry;
}

/// Applies a difference list to a copy of the older row. A line column that the list describes ends with the lines
/// it lists, in its order: each listed line takes the list's bytes when it changed, else the older row's line of the
/// same identifier (items) or number; a line that the list no longer lists is gone.
class Patcher {
public:
    explicit Patcher(RowValue& row) : m_row(row) {}

    Status apply(ListValue& difference) {
        // One list of entries for each column, with index 0 unused. Lines are gathered first
        // because placing them needs the complete order of their column.
        std::vector<std::vector<Entry>> lines(kLastColumn + 1);
        for (int32_t row = 1; row <= difference.rowCount(); ++row) {
            Entry entry = entryOf(difference, row);
            // Tested before the column is used as an index. The row may already be partly patched
            // here, which is why the caller hands in a copy it can drop.
            if (entry.column < 1 || entry.column > kLastColumn) return Status::NoSuchColumn;
            // Any changed entry counts here, also one for a column that countsAsChange() leaves
            // out.
            m_changed = m_changed || entry.changed;
            switch (formOf(entry.column)) {
                case Form::Integer: m_row.setCellInt(entry.column, entry.value); break;
                case Form::Packed:
                    // A changed entry without bytes empties the column; an unchanged one leaves
                    // the older row's content.
                    if (entry.changed) m_row.setStoredCellForm(entry.column, entry.bytes);
                    break;
                default: lines[entry.column].push_back(std::move(entry)); break;
            }
        }
        for (int column = 1; column <= kLastColumn; ++column)
            if (!lines[column].empty())
                if (const Status status = placeLines(column, lines[column]); status != Status::Done) return status;
        m_row.saveRow();
        return Status::Done;
    }

    bool changed() const { return m_changed; }

private:
    Status placeLines(int column, const std::vector<Entry>& entries) {
        Value* cell = m_row.cellValue(column, true);
        ListValue* list = cell ? cell->heldList() : nullptr;
        if (!list || list->columnCount() == 0) return Status::LineNotPlaced;
        const bool byIdentifier = formOf(column) == Form::ItemLines;
        std::vector<Packed> placed;
        for (size_t k = 0; k < entries.size(); ++k) {
            const Entry& entry = entries[k];
            if (entry.changed) {
                placed.push_back(entry.bytes);
                continue;
            }
            const auto position = static_cast<int32_t>(k + 1);
            const int32_t line = byIdentifier ? findLine(list, entry.value, position) : entry.value;
            // An identifier that was not found comes back as 0. Without the older line an
            // unchanged entry has no content, so the patch fails rather than leaving a hole.
            if (!list->hasRow(line)) return Status::LineNotPlaced;
            placed.push_back(lineBytes(list, line));
        }
        const auto count = static_cast<int32_t>(placed.size());
        // A dropped line is a change even when each listed line is unchanged, as in noteCounts().
        if (count != list->rowCount()) m_changed = true;
        if (list->setRowCount(count) != ErrorCode::None) return Status::LineNotPlaced;
        for (int32_t line = 1; line <= count; ++line)
            if (list->setRowCells(line, placed[line - 1]) != ErrorCode::None) return Status::LineNotPlaced;
        // The cells were written through the list and not through the row, so the row has to be
        // told.
        m_row.markColumnChanged(column);
        return Status::Done;
    }

    RowValue& m_row;
    bool m_changed = false;
};

void giveRow(Value& result, const RowValue& row) {
    result.setRow(std::make_unique<RowValue>(row));
}

}  // namespace

Status classDataDifference(const Value& newRow, const Value& oldRow, Value& result) {
    const RowValue* newHeld = newRow.heldRow();
    const RowValue* oldHeld = oldRow.heldRow();
    if (!newHeld || !oldHeld) {
        // The result is a list on failure as well, only an empty one.
        result.setList(std::make_unique<ListValue>(ListKind::Variable));
        return Status::NotARow;
    }
    RowValue newer(*newHeld);
    RowValue older(*oldHeld);
    // Rows of different kinds are not compared, since a difference can only be applied to a row of
    // the same kind.
    if (newer.getCellInt(root_column::kKind) != older.getCellInt(root_column::kKind)) {
        result.setList(std::make_unique<ListValue>(ListKind::Variable));
        return Status::OtherClass;
    }
    DifferenceBuilder builder(newer, older);
    builder.build();
    const bool changed = builder.changed();
    result.setList(builder.take());
    // Without a change the result still holds the full list, its entries marked as unchanged or
    // not counted.
    return changed ? Status::Done : Status::NothingChanged;
}

Status applyClassDataDifference(const Value& differenceList, const Value& oldRow, Value& result) {
    const RowValue* oldHeld = oldRow.heldRow();
    if (!oldHeld) {
        // There is no older row to give back here, unlike in the failures below.
        result.setText("");
        return Status::NotARow;
    }
    RowValue older(*oldHeld);
    ListValue* list = differenceList.heldList();
    // The row count is tested before the first row is read. A list that does not open with the
    // kind's entry is not taken for a difference.
    if (!list || list->rowCount() == 0 ||
        list->copyOfCell(1, difference_column::kColumn).getInt() != root_column::kKind) {
        giveRow(result, older);
        return Status::NoDifference;
    }
    if (list->copyOfCell(1, difference_column::kValue).getInt() != older.getCellInt(root_column::kKind)) {
        giveRow(result, older);
        return Status::OtherClass;
    }
    // The patch works on a second copy, so that the older row is still whole if an entry fails
    // halfway.
    RowValue newer(older);
    Patcher patcher(newer);
    const Status status = patcher.apply(*list);
    // Both a failed patch and one without effect give back the older row; the status tells them
    // apart.
    if (status != Status::Done || !patcher.changed()) {
        giveRow(result, older);
        return status != Status::Done ? status : Status::NothingChanged;
    }
    giveRow(result, newer);
    return Status::Done;
}

}  // namespace pardo::class_data
