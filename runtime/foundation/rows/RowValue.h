#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "runtime/foundation/core/Error.h"
#include "runtime/foundation/core/Handle.h"
#include "runtime/foundation/core/MaybeOwned.h"
#include "runtime/foundation/items/ItemRef.h"
#include "runtime/foundation/rows/CellReader.h"
#include "runtime/foundation/rows/ExternalCells.h"
#include "runtime/foundation/rows/PackedRow.h"
#include "runtime/foundation/values/Value.h"

namespace pardo {

class DefinitionList;
class ForeignRecord;

/// Whether a column of type Reference or Object stands for the item that it names, or is taken as it is.
enum class CellAccess { FollowReference, Direct };
/// Whether a number is rounded to the decimal places of the column that it is stored in.
enum class Precision { OfColumn, Keep };

/// One row of typed columns: the value of a row variable, the base of a list, and the base of a data file's record
/// buffer. Its contents are a PackedRow. A cell becomes a Value when it is first used, and changed cells are packed
/// again by saveRow().
///
/// Columns count from 1. Column -k is attribute k of the row's header, and column 0 is nothing. Using a column beyond
/// the last adds binary columns. Cell pointers, views and the values that getCell() lends last until the row is
/// loaded anew, gains columns, or that cell changes.
class RowValue : public Tracked {
public:
    /// The attribute that holds a record's sequence number, which columns of type Sequence show.
    static constexpr int kSequenceAttribute = -1;

    /// An empty row without columns.
    RowValue();
    /// An empty row. Definitions that are only lent must outlive the row and its copies.
    explicit RowValue(MaybeOwned<DefinitionList> definitions);
    /// The copy is a plain row: it has everything inside it, also what the other keeps apart.
    RowValue(const RowValue& other);
    RowValue& operator=(const RowValue&) = delete;
    virtual ~RowValue();

    /// Takes the other's columns and, with `withCells`, its contents; owned definitions are copied, lent ones shared.
    void copyFrom(const RowValue& other, bool withCells = true);
    /// Exchanges columns and contents.
    void swap(RowValue& other);

    // Columns.

    DefinitionList* definitions() const { return m_definitions.get(); }
    /// Keeps the contents, which are from now on read under the new definitions.
    void setDefinitions(MaybeOwned<DefinitionList> definitions);
    /// Does the same after the definitions were changed in place.
    void rebuild();
    /// Takes the other list's count words, and those of its types that are stored like ours.
    void adoptTypes(const DefinitionList& other);

    int columnCount() const { return static_cast<int>(m_columns.size()); }
    /// Binary for a column without a definition.
    TypeDesc storedColumnType(int column) const;
    /// A reference column has the type of the item that it names, unless the access is direct.
    TypeDesc columnType(int column, CellAccess access = CellAccess::FollowReference);
    int32_t columnMaxLength(int column) const { return storedColumnType(column).length; }
    bool isSequenceColumn(int column) const { return storedColumnType(column).type == DataType::Sequence; }
    /// Gives a column of the system class the decimal places that one of that class's group codes selects.
    void setColumnSubtype(int32_t groupCode, int column);
    /// Sets what a column is computed from; it is computed again when next read.
    void setColumnParameter(int column, Calculation parameter);
    /// From now on a column that has such a parameter is computed, in this scope, when it is first read.
    void enableComputedColumns(const ItemScope& scope) { m_computeScope = scope; }
    bool hasComputedColumns() const { return m_computeScope.has_value(); }

    // Cells.

    /// Reads a cell, converted unless the type is AsStored. The value may borrow from the row, unless it is the
    /// row's owner, which is then left with a copy of the cell.
    void getCell(int column, DataType type, uint8_t subtype, Value& value,
                 CellAccess access = CellAccess::FollowReference);
    /// The cell as stored, in a value that borrows nothing.
    Value copyOfCell(int column, CellAccess access = CellAccess::FollowReference);
    /// The same into a value that the caller keeps; a cell that is only packed goes straight into it.
    void readCell(int column, Value& value);
    /// The cell itself; null for a column below 1. Changes made through it are only saved with `markChanged`.
    Value* cellValue(int column, bool markChanged = false);
    /// Converts the value to the column's type, length and precision, and stores it. In a fixed layout a value that
    /// does not fit its slot raises the fatal error ValueTooLarge and leaves the cell as it was.
    void setCell(int column, const Value& value, CellAccess access = CellAccess::FollowReference,
                 Precision precision = Precision::OfColumn);
    /// The same, taking what the value owns instead of copying it.
    void setCell(int column, Value&& value, CellAccess access = CellAccess::FollowReference,
                 Precision precision = Precision::OfColumn);

    // Cells used again and again, read and written in place. Both give false, having done nothing, where the cell
    // is not current (not read since the row was loaded, or gone with a reload or new columns), counts records, stands
    // for an item, is computed or shows only a part of its data; the caller then takes getCell() or setCell(), which
    // make it current.

    /// getCell(column, AsStored) of a current cell.
    bool readCurrentCell(int column, Value& value) {
        const Column* const current = plainCurrentColumn(column);
        if (!current || (value.ownsPayload() && isOwnedBy(value))) return false;
        if (current->cell.storageKind() == StorageKind::InlineScalar)
            value.assignScalar(current->cell);
        else
            value.assignShared(current->cell);
        return true;
    }
    /// The current cell itself, where readCurrentCell() would read it; null otherwise.
    const Value* currentCellValue(int column) {
        const Column* const current = plainCurrentColumn(column);
        return current ? &current->cell : nullptr;
    }
    /// setCell(column, value) of an inline integer, number or boolean that the column keeps in its own type. In a
    /// fixed layout the cell is packed in its slot at once, as setCell() packs it there.
    bool storeScalar(int column, const Value& value);
    /// The cell of a column of integers in which storeScalar() of an integer would change nothing but the cell, as
    /// after storeScalar() or setCell() of the column, while the row is left as it is: a loop that stores the
    /// column again and again stores there while it alone uses the row. Empty for any other column.
    class IntegerCell {
    public:
        explicit operator bool() const { return m_cell != nullptr; }
        [[gnu::always_inline]] void store(int32_t number) const {
            m_cell->setInt(number);
            m_cell->setSubtype(m_places);
        }

    private:
        friend class RowValue;
        Value* m_cell = nullptr;
        uint8_t m_places = 0;
    };
    IntegerCell integerCellAfterStore(int column) {
        IntegerCell found;
        if (column < 1 || column > columnCount() || !m_fresh || !m_changed || hasFixedLayout()) return found;
        Column& target = m_columns[column - 1];
        // The flags as markUnsaved() leaves them, in a column whose cell storeScalar() sets as an integer.
        if (target.type.type != DataType::Integer || (target.type.subtype & kShortStorage) || !isCurrent(target) ||
            target.partial || target.apart || !target.unsaved || !target.changed)
            return found;
        found.m_cell = &target.cell;
        found.m_places = target.type.subtype & kDecimalsMask;
        return found;
    }
    /// setCell(column, cell text + text) of a character cell that holds character text, cut at the column's length
    /// as setCell() cuts it. The text grows in place, with room to spare, so that appending again and again takes
    /// time in proportion to the text appended.
    bool appendToCell(int column, std::string_view text);

    /// A current cell is read where it lies; any other is made current first.
    int32_t getCellInt(int column) {
        if (const Column* const current = plainCurrentColumn(column)) return current->cell.getInt();
        return materialisedCellInt(column);
    }
    void setCellInt(int column, int32_t number);
    /// An item reference as a calculation, which is how one is kept in stored data.
    ItemRef getCellItemRef(int column, const ItemScope& scope);
    void setCellFromItem(int column, const ItemRef& item);
    /// The item that a column of type Reference or Object stands for. An object is only lent to the result.
    ItemRef getColumnReference(int column);
    void setColumnReference(int column, const ItemRef& item);

    /// The argument is negative. An attribute that the header lacks reads as 0; setting it makes the header grow.
    int32_t getAttribute(int attribute);
    void setAttribute(int attribute, int32_t number);

    // Reading cells without making values of them.

    /// The column's cell in the packed row, which does not show changes that are not saved yet.
    PackedCell cellSpan(int column) const { return m_packed.cell(column); }
    /// 0 unless the cell is stored as an integer.
    int32_t peekColumnInt(int column);
    ItemRef getColumnItem(int column, const ItemScope& scope);
    Bytes cellBytes(int column);
    Calculation cellCalculation(int column);
    size_t cellLength(int column);
    /// Writes a cell or attribute as a stored field, cut to the room, and answers the bytes used. A cell that is
    /// empty or null in the packed row gives zero bytes, behind a marker of 1 or 0 if the field is nullable.
    size_t cellStoredBytes(int column, StorageCode code, bool nullable, MutableBytes destination);
    /// The room that cellStoredBytes() needs.
    size_t cellStoredLength(int column, StorageCode code, bool nullable);

    // Changes. Column 0 stands for the row as a whole.

    void markColumnChanged(int column);
    bool isChanged(int column = 0) const { return column == 0 ? m_changed : isColumnChanged(column); }
    void clearChanged(int column = 0);
    /// Also looks into the lists and rows that the cells hold.
    bool hasChanges() const;
    void clearNestedChanges();
    /// False when a column that must not be null is.
    bool requiredColumnsSet() const;

    // The packed row. After giving the row other bytes, call rowLoaded(true).

    Bytes packedData() const { return m_packed.bytes(); }
    /// The column's cell as the packed row holds it once the row is saved: its tag and its contents. Empty for a
    /// column that holds nothing in the row (absent or null) and for one stored apart.
    std::vector<uint8_t> storedCellForm(int column);
    /// Gives the column the cell that storedCellForm() gave, of this row or of another with the same columns; an
    /// empty form empties the column. Cells read before are read again from the packed row.
    void setStoredCellForm(int column, Bytes form);
    size_t packedLength() const { return packedData().size(); }
    MemHandle copyPackedData() const { return MemHandle(packedData()); }
    /// Refers to bytes that the caller keeps unchanged for as long as the row uses them.
    void setPackedData(Bytes bytes) { m_packed.borrow(bytes); }
    /// Copies the bytes in, in place of the row's or behind them.
    void setPackedBytes(Bytes bytes, bool append = false);
    /// Loads the row from a block that it takes over; an empty one starts an empty row.
    void attachPackedBlock(MemHandle block);
    /// Saves the row, exchanges its bytes with the block's and loads those.
    void takePackedBlock(MemHandle& block);
    /// Loads the other's contents as a change of this row.
    void loadFromRow(RowValue& other);
    /// Loads a record of the older layout. Its fields are converted at once and packed by the next saveRow();
    /// it may lie in the row's own packed bytes.
    void attachForeignRecord(const ForeignRecord& record);

    /// Starts on new contents, unchanged: with `loaded` the packed bytes as they are, without it an empty row.
    void rowLoaded(bool loaded);
    /// Packs the changed cells. Answers the packed length plus the bytes that went to externalCells(), which only
    /// happens with `allowOutOfRow`.
    size_t saveRow(bool allowOutOfRow = false);
    bool hasFixedLayout() const { return m_packed.hasFixedLayout(); }
    void setHeaderSize(uint8_t size) { m_packed.setHeaderSize(size); }
    /// Drops the cells that lie behind the last definition.
    void trimPackedRow();

    /// The size of the largest row that the definitions allow; kUnboundedRowSize when they set no limit.
    size_t maxPackedSize(uint8_t headerSize) const;
    static constexpr size_t kUnboundedRowSize = 0x7FFFFFF0;

    // Cells that are stored apart.

    /// Nothing for a cell that is inside the row.
    std::optional<ExternalReference> externalReference(int column) const;
    /// Those of all cells, also behind the last definition.
    std::vector<ExternalReference> externalReferences() const;
    /// Whether the cell's value was fetched from outside the row, or is only a part of what is stored.
    bool isCellStoredApart(int column) const;
    /// Reads every such cell and makes the row forget where it was stored. With `release` the store is told that their
    /// data is no longer used.
    void dropLargeCells(bool release);

protected:
    // What a record buffer adds.

    /// Called before a cell is used while the row is not fresh.
    virtual void refreshRecord() {}
    /// Called at the end of rowLoaded().
    virtual void rowStarted(bool /*loaded*/) {}
    /// Null for a row that keeps every cell inside. Such a row reads a cell that is stored apart as empty.
    virtual ExternalCells* externalCells() const { return nullptr; }

    /// Whether the contents are known to match the record. rowLoaded() makes the row fresh.
    bool isFresh() const { return m_fresh; }
    void setFresh(bool fresh) { m_fresh = fresh; }
    void ensureFresh() {
        if (!m_fresh) refresh();
    }
    /// Whether the contents came from packed bytes rather than from an empty row.
    bool isLoadedForUpdate() const { return m_loadedForUpdate; }
    /// Whether the cell has a change that saveRow() has yet to pack.
    bool isCellUnsaved(int column) const;
    /// Makes the cell refer to data that the buffer has stored itself.
    void setExternalReference(int column, StorageCode code, ExternalReference reference);
    /// Lets the cell show a part of its data. That value is never saved; an assignment replaces it as usual.
    void showCellPart(int column, Value part);

    // What a list adds.

    PackedRow& packedRow() { return m_packed; }
    /// Forgets every cell, because the packed row holds other contents now.
    void forgetCells() {
        ++m_generation;
        m_changed = false;
    }
    /// Gives every column a fixed place and answers the size of a row; rebuild() ends that.
    size_t buildFixedLayout(uint8_t headerSize);
    /// Definitions that may be changed: they are made if there are none, and copied if they are only lent.
    DefinitionList& ownDefinitions();
    /// How many columns had a definition when the row was last built; the others were added by using them.
    int definedColumnCount() const { return m_definedColumnCount; }
    /// readCell() for a defined column, faster when the columns of a row are read in order.
    void readDefinedCell(int column, Value& value) {
        const Column& source = m_columns[column - 1];
        CellCursor& cursor = m_packed.cursor();
        if (!isOnlyPacked(source) || !cursor.moveTo(column) ||
            !kPlainCellReaders[cursor.rest().front()](cursor, source.type, source.emptyReadsAsNull, value))
            readCell(column, value);
    }

private:
    struct Column {
        Value cell;
        uint64_t generation = 0;  ///< The cell and its flags are stale unless this is the row's.
        TypeDesc type{DataType::Binary};
        bool mustNotBeNull = true;
        bool emptyReadsAsNull = false;
        bool unsaved = false;
        bool changed = false;
        bool apart = false;
        bool partial = false;
        bool computesNothing = false;  ///< the column has no parameter to compute it from
    };

    /// A stored field that can be copied straight from the packed row, or a whole number that the row packs in
    /// fewer bytes than a field of 32 bits.
    struct PackedField {
        Bytes data;
        bool isNull = false;
        std::optional<int32_t> shortInteger;
    };

    void refresh();
    void buildColumns();
    void growColumns(int column);
    Column& columnAt(int column) {
        if (column > columnCount()) growColumns(column);
        return m_columns[column - 1];
    }
    /// Attributes are numbered -1 to -kMaxAttribute; any other number names none.
    static bool isAttribute(int attribute) { return attribute < 0 && attribute >= -PackedRow::kMaxAttribute; }
    bool isCurrent(const Column& column) const { return column.generation == m_generation; }
    /// Whether the packed row alone says what the column reads as.
    bool isOnlyPacked(const Column& column) const {
        const DataType type = column.type.type;
        return !isCurrent(column) && type != DataType::Sequence && !standsForItem(type) && !m_computeScope;
    }
    bool isOwnedBy(const Value& value) const;
    /// A current cell that reads and writes as it is; see readCurrentCell().
    Column* plainCurrentColumn(int column) {
        if (column < 1 || column > columnCount() || !m_fresh) return nullptr;
        Column& current = m_columns[column - 1];
        const DataType type = current.type.type;
        if (!isCurrent(current) || current.partial || type == DataType::Sequence || standsForItem(type)) return nullptr;
        return !m_computeScope || current.unsaved || current.changed || current.computesNothing ? &current : nullptr;
    }
    const Column* currentColumn(int column) const;
    Column& startCell(int column);
    Column& materialise(int column);
    int32_t materialisedCellInt(int column);
    Value* unpackedCell(int column);
    void computeColumn(int column);
    void markUnsaved(Column& column);
    void readThroughReference(int column, Value& value);
    void writeThroughReference(int column, const Value& value);
    void storeCell(int column, Value& value, Precision precision);
    bool storePackedScalar(int column, const Value& value);
    void copyContentsFrom(const RowValue& other);
    void bringInCellsOf(const RowValue& other);

    void decodeCell(int column, bool whole);
    MemHandle fetchExternal(ExternalReference reference) const;
    bool isColumnChanged(int column) const;
    bool hasNestedChanges(const Value& cell) const;
    void clearChangesIn(const Value& cell) const;
    std::optional<PackedField> packedField(int column, StorageCode code);
    static std::optional<PackedField> shortIntegerField(const PackedCell& packed);

    MaybeOwned<DefinitionList> m_definitions;
    std::vector<Column> m_columns;
    PackedRow m_packed;
    std::optional<ItemScope> m_computeScope;
    uint64_t m_generation = 1;
    int m_definedColumnCount = 0;
    bool m_changed = false;
    bool m_fresh = true;
    bool m_loadedForUpdate = false;
};

}  // namespace pardo
