// RowValue: copying, the column table, and tracking changes.

#include "runtime/foundation/rows/RowValue.h"

#include <algorithm>
#include <memory>

#include "runtime/foundation/definitions/DefinitionList.h"
#include "runtime/foundation/items/ItemAccess.h"
#include "runtime/foundation/lists/ListValue.h"

namespace pardo {
namespace {

/// How many columns beyond the one that is asked for are added with it.
constexpr int kSpareColumns = 9;

/// The bytes behind the tag of a column's largest cell; nothing when the definition sets no limit.
std::optional<size_t> largestCellData(const TypeDesc& type) {
    // A width of zero means that the type has no fixed size, and the declared length decides
    // instead.
    if (const size_t width = storageCodeWidth(storageCodeFor(type.type, type.subtype))) return width;
    if (!isVariableLengthType(type.type) || type.length <= 0) return std::nullopt;
    // The length prefix is stored with the data, so a limit of 20 with a one-byte prefix gives 21.
    return LengthPrefix::of(type.length).size + type.length;
}

}  // namespace

RowValue::RowValue() : RowValue(nullptr) {}

RowValue::RowValue(MaybeOwned<DefinitionList> definitions) : m_definitions(std::move(definitions)) {
    buildColumns();
    m_packed.writeEmptyRow();
}

RowValue::RowValue(const RowValue& other) : Tracked(other) {
    // An owned list is cloned, so that edits to one row's definitions do not reach the other. A
    // borrowed list stays shared and must outlive both rows.
    if (other.m_definitions.isOwned()) {
        m_definitions = std::make_unique<DefinitionList>(*other.m_definitions);
    } else if (other.m_definitions) {
        m_definitions = *other.m_definitions;
    }
    m_computeScope = other.m_computeScope;
    m_definedColumnCount = other.m_definedColumnCount;
    m_loadedForUpdate = other.m_loadedForUpdate;
    copyContentsFrom(other);
}

RowValue::~RowValue() = default;

void RowValue::copyContentsFrom(const RowValue& other) {
    m_packed = PackedRow(other.m_packed);
    m_columns.reserve(other.m_columns.size());
    for (const Column& source : other.m_columns) {
        // Such a cell is already contained in the packed bytes copied above, and can be decoded
        // again from the copy.
        const bool inPackedRow = source.cell.storageKind() == StorageKind::ListCell && !source.unsaved;
        if (other.isCurrent(source) && !source.partial && !inPackedRow) {
            m_columns.push_back(source);
            // The other row's generation number has no meaning here, so the cell is made current
            // by this row's own.
            m_columns.back().generation = m_generation;
            // Changes inside a nested value are missing from the copied bytes, so the cell has to
            // count as unsaved.
            m_columns.back().unsaved |= other.hasNestedChanges(source.cell);
        } else {
            // Only the type and the null rules are kept. The value is decoded from the packed
            // bytes when next needed.
            m_columns.push_back({.type = source.type,
                                 .mustNotBeNull = source.mustNotBeNull,
                                 .emptyReadsAsNull = source.emptyReadsAsNull});
        }
    }
    // References copied with the bytes belong to the other row's store, so their data is brought
    // inside.
    bringInCellsOf(other);
}

void RowValue::copyFrom(const RowValue& other, bool withCells) {
    // The copy is complete before this row is touched, so an exception while copying leaves it as
    // it was, and copying a row onto itself works.
    RowValue copy(other);
    // Empties the copy but keeps its definitions and column types.
    if (!withCells) copy.rowLoaded(false);
    swap(copy);
}

void RowValue::swap(RowValue& other) {
    // Cells that may still borrow their bytes take their own before anything moves, so that no
    // cell depends on storage that changes hands.
    for (RowValue* const row : {this, &other}) {
        for (Column& column : row->m_columns) {
            if (row->isCurrent(column) && column.cell.storageKind() == StorageKind::ListCell) column.cell.makeOwned();
        }
    }
    std::swap(m_definitions, other.m_definitions);
    std::swap(m_columns, other.m_columns);
    std::swap(m_packed, other.m_packed);
    std::swap(m_computeScope, other.m_computeScope);
    // Has to travel with the columns, whose currency is judged against it. Otherwise stale cells
    // could pass as current.
    std::swap(m_generation, other.m_generation);
    std::swap(m_definedColumnCount, other.m_definedColumnCount);
    std::swap(m_changed, other.m_changed);
    std::swap(m_fresh, other.m_fresh);
    std::swap(m_loadedForUpdate, other.m_loadedForUpdate);
}

void RowValue::buildColumns() {
    // Clearing before the resize gives fresh columns, with no cell or generation left from the old
    // table.
    m_columns.clear();
    const std::span<const DefinitionList::ColumnShape> shapes =
        m_definitions ? m_definitions->columnShapes() : std::span<const DefinitionList::ColumnShape>();
    m_columns.resize(shapes.size());
    // Recorded now, because growColumns may later add columns that no definition describes.
    m_definedColumnCount = columnCount();
    for (size_t n = 0; n < shapes.size(); ++n) {
        Column& column = m_columns[n];
        column.type = shapes[n].type;
        column.mustNotBeNull = (shapes[n].countWord & DefinitionList::kMustNotBeNull) != 0;
        column.emptyReadsAsNull = (shapes[n].countWord & DefinitionList::kEmptyReadsAsNull) != 0;
    }
}

void RowValue::growColumns(int column) {
    if (column > INT16_MAX) outOfMemory();
    // The column must lie past the end, since a resize to a smaller number would cut the table.
    // Asking for column 12 gives 21 columns. The resize can move the table, so references to
    // columns do not survive it.
    m_columns.resize(column + kSpareColumns);
}

DefinitionList& RowValue::ownDefinitions() {
    // A borrowed list is cloned before it is edited, and a row without definitions starts an empty
    // list. Pointers to the borrowed list do not see later edits.
    if (!m_definitions.isOwned())
        m_definitions =
            m_definitions ? std::make_unique<DefinitionList>(*m_definitions) : std::make_unique<DefinitionList>();
    return *m_definitions;
}

void RowValue::setDefinitions(MaybeOwned<DefinitionList> definitions) {
    // If the row owns its list and is handed a borrowed pointer to that same list, assigning it
    // would destroy the list and leave the pointer dangling.
    if (definitions.get() != m_definitions.get() || definitions.isOwned()) m_definitions = std::move(definitions);
    // Done even for the same list, whose contents may have changed since the columns were built.
    rebuild();
}

void RowValue::rebuild() {
    // Pending cells must be encoded while the old column types are still in place.
    saveRow(true);
    // The offsets were worked out from the earlier definitions and no longer apply.
    m_packed.setFixedLayout({});
    buildColumns();
    rowLoaded(true);
}

void RowValue::adoptTypes(const DefinitionList& other) {
    if (!m_definitions) return;
    for (int n = 1; n <= std::min(columnCount(), other.count()); ++n) {
        TypeDesc& type = m_columns[n - 1].type;
        const TypeDesc theirs = other.getType(n);
        // Only types with the same storage code are taken over, because the packed cells are not
        // encoded anew. The column keeps its own length.
        if (storageCodeFor(theirs.type, theirs.subtype) == storageCodeFor(type.type, type.subtype)) {
            type = {theirs.type, theirs.subtype, type.length};
            m_definitions->setType(n, type);
        }
        m_definitions->setCount(n, other.getCount(n));
    }
}

TypeDesc RowValue::storedColumnType(int column) const {
    return column >= 1 && column <= columnCount() ? m_columns[column - 1].type : TypeDesc{DataType::Binary};
}

TypeDesc RowValue::columnType(int column, CellAccess access) {
    const TypeDesc stored = storedColumnType(column);
    if (access == CellAccess::Direct || !standsForItem(stored.type)) return stored;
    const ItemRef item = getColumnReference(column);
    // An empty reference, or one nested too deeply, gives a default type.
    if (item.isEmpty() || ReferenceNesting::atLimit()) return {};
    // Counts one level for as long as the lookup runs, so that items referring to each other in a
    // circle stop at the limit.
    const ReferenceNesting nesting;
    return currentItems().getItemType(item);
}

void RowValue::setColumnSubtype(int32_t groupCode, int column) {
    if (!m_definitions || column < 1 || column > columnCount()) return;
    // Ordinary group codes count from one above kSystem: kSystem + 3 gives subtype 2.
    const auto subtype = static_cast<uint8_t>(
        groupCode == item_group::kFloatingSystem ? kFloatingDecimals : groupCode - item_group::kSystem - 1);
    TypeDesc& type = m_columns[column - 1].type;
    // The definitions are told only of a real change, so setting the same subtype again leaves
    // them alone.
    if (std::exchange(type.subtype, subtype) != subtype) m_definitions->setType(column, type);
}

void RowValue::setColumnParameter(int column, Calculation parameter) {
    if (!m_definitions || column < 1) return;
    m_definitions->setExtraParameter(column, parameter);
    // The cell was decoded under the old parameter and must be read again.
    columnAt(column).generation = 0;
}

size_t RowValue::maxPackedSize(uint8_t headerSize) const {
    size_t size = headerSize + size_t{2};
    for (int n = 1; m_definitions && n <= m_definitions->count(); ++n) {
        const std::optional<size_t> data = largestCellData(m_definitions->getType(n));
        // A single column without a limit leaves the whole row without one.
        if (!data) return kUnboundedRowSize;
        // Each cell takes a tag byte before its data. With a 5-byte header, one four-byte column
        // gives 5 + 2 + 5 = 12.
        size += 1 + *data;
    }
    return std::min(size, kUnboundedRowSize);
}

size_t RowValue::buildFixedLayout(uint8_t headerSize) {
    // Holds the start of each cell, counted from the first one, and finally the end of the last.
    // Widths of 4 and 2 give 0, 5 and 8, and with a 5-byte header a size of 15.
    std::vector<uint32_t> offsets{0};
    for (int n = 1; m_definitions && n <= m_definitions->count(); ++n) {
        // A column without a limit reserves room for its tag byte only.
        const size_t next = offsets.back() + 1 + largestCellData(m_definitions->getType(n)).value_or(0);
        offsets.push_back(static_cast<uint32_t>(std::min(next, kUnboundedRowSize)));
    }
    const size_t size = headerSize + size_t{2} + offsets.back();
    m_packed.setFixedLayout(std::move(offsets));
    return size;
}

const RowValue::Column* RowValue::currentColumn(int column) const {
    return column >= 1 && column <= columnCount() && isCurrent(m_columns[column - 1]) ? &m_columns[column - 1]
                                                                                      : nullptr;
}

bool RowValue::isOwnedBy(const Value& value) const {
    return value.ownsPayload() && (value.heldRow() == this || value.heldList() == this);
}

void RowValue::markColumnChanged(int column) {
    cellValue(column, true);
    m_changed = true;
}

bool RowValue::isCellUnsaved(int column) const {
    const Column* const current = currentColumn(column);
    return current && (current->unsaved || hasNestedChanges(current->cell));
}

bool RowValue::isColumnChanged(int column) const {
    const Column* const current = currentColumn(column);
    return current && current->changed;
}

void RowValue::clearChanged(int column) {
    // Column 0 stands for the row's own mark and leaves those of the columns alone.
    if (column == 0) m_changed = false;
    if (column != 0 && currentColumn(column)) m_columns[column - 1].changed = false;
}

bool RowValue::hasNestedChanges(const Value& cell) const {
    // A cell can hold the very row or list it belongs to. Leaving that case out keeps this method
    // and hasChanges from calling each other without end.
    if (const ListValue* const list = cell.heldList()) return list != this && list->isListChanged();
    if (const RowValue* const row = cell.heldRow()) return row != this && row->hasChanges();
    return cell.heldDefinitionList() && cell.heldDefinitionList()->isChanged();
}

bool RowValue::hasChanges() const {
    return m_changed || std::ranges::any_of(m_columns, [this](const Column& column) {
               return isCurrent(column) && hasNestedChanges(column.cell);
           });
}

void RowValue::clearChangesIn(const Value& cell) const {
    if (!hasNestedChanges(cell)) return;
    if (ListValue* const list = cell.heldList()) list->clearListChanged();
    if (RowValue* const row = cell.heldRow()) row->clearNestedChanges();
    if (DefinitionList* const definitions = cell.heldDefinitionList()) definitions->clearChanged();
}

void RowValue::clearNestedChanges() {
    m_changed = false;
    for (Column& column : m_columns) {
        if (!isCurrent(column) || !hasNestedChanges(column.cell)) continue;
        clearChangesIn(column.cell);
        // The nested mark has just been cleared, so this flag is what still tells the next save
        // that the packed bytes are out of date.
        column.unsaved = true;
    }
}

bool RowValue::requiredColumnsSet() const {
    const int defined = m_definitions ? std::min(m_definitions->count(), columnCount()) : 0;
    for (int n = 1; n <= defined; ++n) {
        const Column& column = m_columns[n - 1];
        if (!column.mustNotBeNull || column.type.type == DataType::Sequence) continue;
        // A current cell may be newer than the packed row and so decides. Otherwise the packed
        // class answers without decoding anything.
        if (isCurrent(column) ? column.cell.isNull() : m_packed.cell(n).readsAsNull(column.emptyReadsAsNull))
            return false;
    }
    return true;
}

}  // namespace pardo
