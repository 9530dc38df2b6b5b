#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "runtime/foundation/items/ItemAccess.h"
#include "runtime/foundation/lists/RowStore.h"
#include "runtime/foundation/rows/RowValue.h"
#include "runtime/foundation/text/CharMap.h"

namespace pardo {

class RowOrder;

/// How a list stores its rows; see docs/formats/lists.md.
enum class ListKind : uint8_t {
    Slots,       ///< Packed rows, each in a slot as large as the definitions allow a row to be.
    Variable,    ///< Packed rows of any length.
    Text,        ///< A text and a tag for each row; every column reads as that text.
    FixedLayout  ///< Slots in which every column has a fixed place.
};

/// Column numbers that stand for properties of the list, from whichever row they are read.
namespace list_column {
constexpr int kLastReal = 400;
constexpr int kCurrentLine = 401;
constexpr int kLineCount = 402;
constexpr int kMaxLines = 403;
constexpr int kSelected = 404;
constexpr int kRowNumber = 405;
}  // namespace list_column

/// The two marks that every row has.
enum class RowFlag : uint8_t { Selected = 1, Saved = 2 };

/// What selectRows() does with the two marks.
enum class Selection { Select, Deselect, Invert, Save, Restore, Exchange, AndSaved, OrSaved, XorSaved };

/// Whether a character value passes a character map on its way into or out of a list.
enum class Translate { No, Yes };

/// The runtime's list: rows over typed columns, with a current line, a maximum line count, columns that may be bound
/// to variables, and linked lists that follow every change in the number and order of its rows.
///
/// The rows are kept packed. The RowValue part holds the columns and the cells of the one row that is loaded; changes
/// to it are written back when another row is loaded and before rows move. So cell pointers, and lists or rows that
/// were read from a cell, last only until another row is used. A changed row that does not fit a slot raises the
/// fatal error ValueTooLarge and keeps its old contents.
///
/// Rows count from 1. Reading out of range gives empty values and writing out of range changes nothing.
class ListValue : public RowValue {
public:
    static constexpr int32_t kMaxLines = 1000000000;
    static constexpr int32_t kNoRow = -1;

    explicit ListValue(ListKind kind = ListKind::Variable, MaybeOwned<DefinitionList> definitions = nullptr);
    /// Linked lists are not copied.
    ListValue(const ListValue& other);
    ~ListValue() override;

    /// Destroys the linked lists.
    void copyFrom(const ListValue& source);
    /// Each list keeps its linked lists, which take its new line count.
    [[nodiscard]] ErrorCode swapContents(ListValue& other);

    ListKind storageKind() const { return m_kind; }
    /// Whether rows, cells, columns or marks have changed, counting the loaded row.
    bool isListChanged() const { return m_listChanged || hasUnsavedRow(); }
    void clearListChanged();

    // Rows.

    int32_t rowCount() const { return m_rowCount; }
    bool hasRow(int32_t row) const { return row >= 1 && row <= m_rowCount; }
    int32_t loadedRow() const { return m_loadedRow; }
    /// Makes the RowValue part hold this row, or an empty one for a row that the list lacks. Only in a row that is
    /// loaded for editing are changes to the lists and rows inside its cells noticed.
    void loadRow(int32_t row, bool forEditing = false) {
        if (row != m_loadedRow) switchRow(row);
        m_editing |= forEditing;
    }
    /// Loads the next row, if asked the next that is not empty. Behind the last, false and the counter back at 0.
    bool nextRow(int32_t& counter, bool skipEmpty, bool forEditing);

    /// Adds an empty row, which is row rowCount(). ListFull at the maximum line count.
    [[nodiscard]] ErrorCode appendRow();
    /// Inserts a row with this text and tag. A position outside the list appends; it is set to where the row went.
    [[nodiscard]] ErrorCode insertRow(int32_t& position, std::string_view text = {}, int32_t tag = 0);
    ErrorCode deleteRow(int32_t row);
    /// Adds empty rows, raising the maximum line count if need be, or drops rows from the end.
    [[nodiscard]] ErrorCode setRowCount(int32_t count);
    /// Empties a row and clears its marks; a text row keeps its marks and its tag.
    void clearRow(int32_t row);
    bool isRowEmpty(int32_t row);
    void swapRows(int32_t a, int32_t b);
    /// Moves the upper of the two rows to the place of the lower or, without `fromFirst`, the lower to that of the
    /// upper.
    void moveRow(int32_t a, int32_t b, bool fromFirst);
    /// Gives a row the cells of the source; Refused for a text list.
    [[nodiscard]] ErrorCode setRowFromRow(int32_t row, RowValue& source);
    /// Removes every row and destroys the linked lists; the columns stay.
    void dropAll();
    /// The row as it is stored, header and all; empty beyond the last.
    Bytes rowSpan(int32_t row);
    /// The packed cells of a stored row, without its header and marks; empty for a row that is not stored and for
    /// the rows of a text list. Valid until the list changes.
    Bytes rowCells(int32_t row);
    /// Gives a stored row the cells that rowCells() gave, of this list or of another with the same columns; its
    /// marks stay. Refused for a row that is not stored and for a text list.
    ErrorCode setRowCells(int32_t row, Bytes cells);

    /// 0 for none, up to rowCount() + 1.
    int32_t currentLine() const { return m_currentLine; }
    ErrorCode setCurrentLine(int32_t line);
    int32_t maxLines() const { return m_maxLines; }
    /// Never below the line count.
    void setMaxLines(int32_t count);
    bool isRowFlagSet(int32_t row, RowFlag flag = RowFlag::Selected) const;
    ErrorCode setRowFlag(int32_t row, bool on, RowFlag flag = RowFlag::Selected);
    /// UserBreak when the user stopped it part of the way.
    ErrorCode selectRows(Selection operation, int32_t from, int32_t to, bool breakable);

    // Cells.

    /// Reads a cell or property, converted unless the type is AsStored. Only a list, row or object is lent.
    void getCellValue(int32_t row, int column, DataType type, uint8_t subtype, Value& value,
                      Translate translate = Translate::No) {
        if (!hasDefinedCell(row, column)) return getOtherCellValue(row, column, type, subtype, value, translate);
        loadRow(row);
        readDefinedCell(column, value);
        convertAsAsked(value, type, subtype, translate);
    }
    /// The cell as stored, in a value that borrows nothing.
    Value copyOfCell(int32_t row, int column);
    /// The cell itself, marked as changed if `forEditing`. Null outside the rows and in a text list.
    Value* cellAt(int32_t row, int column, bool forEditing = false);
    /// Stores a cell, without following a reference column, or sets a property.
    void setCellAt(int32_t row, int column, const Value& value, Translate translate = Translate::No);
    /// The same, taking what the value owns instead of copying it.
    void setCellAt(int32_t row, int column, Value&& value, Translate translate = Translate::No);
    /// Stores a cell after growing the list to its row. With `fillFrom`, a new row first takes the values that the
    /// bound variables have there.
    [[nodiscard]] ErrorCode setCellGrowing(int32_t row, int column, const Value& value, ItemAccess* fillFrom = nullptr);

    /// The text of a text row, or of column 1. Row 0, the empty row that every list has, counts as well.
    CountedString getRowText(int32_t row);
    /// Only text rows have a tag.
    int32_t getRowTag(int32_t row) const;
    ErrorCode setRowText(int32_t row, std::string_view text, int32_t tag = 0);

    // Columns and their bindings to variables.

    int columnCount() const;
    TypeDesc columnType(int column) const;
    /// Defines a column, named after and bound to `item` unless that is empty, and drops all rows. It is the column
    /// that the item is bound to already, else the given one if it exists, else a new one. Answers its number, or 0
    /// when the list has 400 columns.
    int defineColumn(int column, const ItemRef& item, TypeDesc type);
    /// Drops the rows unless `keepRows`.
    void setDefinitions(MaybeOwned<DefinitionList> definitions, bool keepRows);
    /// Drops rows, columns and bindings.
    void clearColumns();
    /// Drops the rows and, unless `keepColumns`, the columns, and takes another kind.
    void redefine(ListKind kind, bool keepColumns = false);
    /// Adds the source's columns or, with `bindingsOnly`, binds the existing columns as the source's are.
    [[nodiscard]] ErrorCode copyColumns(const ListValue& source, bool bindingsOnly);

    /// Empty for a column that is not bound.
    ItemRef getBinding(int column) const;
    void setBinding(int column, const ItemRef& item, bool nameAfterItem);
    /// Steps through the columns. Behind the last, nothing and the counter back at 0.
    std::optional<ItemRef> nextBinding(int& counter) const;
    /// The column, also one of list_column, that stands for the item; 0 when none does.
    int findColumnByItem(const ItemRef& item) const;
    int findColumnByName(std::string_view name, Translate translate = Translate::No) const;

    /// Assigns a row's cells to the bound variables, or to the items that parts 2, 3 ... of `parameters` name.
    /// For a row that the list lacks they are cleared, and the result is Refused.
    ErrorCode loadRowToItems(ItemAccess& items, int32_t row, const ItemScope& scope = {}, Bytes parameters = {});
    /// Fills a row from the bound variables, or from the values of parts 2, 3 ... of `parameters`.
    ErrorCode storeItemsToRow(ItemAccess& items, int32_t row, const ItemScope& scope = {}, Bytes parameters = {});

    // Linked lists.

    /// Takes a list over and gives it this list's line count and maximum; raises ListStorage if it cannot have them.
    /// Whoever made it keeps a ListRef, which goes stale when this list destroys it.
    ListValue& link(std::unique_ptr<ListValue> linked);
    /// Hands a linked list back; null when it is not one of this list's.
    std::unique_ptr<ListValue> unlink(const ListValue& linked);

    // Sorting. Equal rows keep their order only in a list of up to ten rows.

    /// Refused for a text list. After UserBreak or OutOfMemory the rows are as they were.
    [[nodiscard]] ErrorCode sortRows(RowOrder& order, bool breakable);
    /// Gives the row numbers in sorted order, from element 1 on, and leaves the rows where they are.
    [[nodiscard]] ErrorCode sortIndex(RowOrder& order, std::vector<int32_t>& rows, bool breakable);

    // The binary form; see docs/formats/lists.md.

    enum class Form { Current, Old };
    enum class Columns { Include, LeaveOut };

    /// Replaces the whole list by a stored one, unchanged. Refused when the bytes are not a valid form; the list is
    /// then empty.
    [[nodiscard]] ErrorCode fromBinary(Bytes bytes, Form form = Form::Current);
    /// The same for a form that was written without its columns, which are given here.
    [[nodiscard]] ErrorCode fromBinary(Bytes bytes, MaybeOwned<DefinitionList> definitions);
    /// 0 for a list without rows and columns.
    size_t binarySize(Columns columns = Columns::Include);
    /// The destination holds binarySize() bytes.
    void writeBinary(MutableBytes destination, Columns columns = Columns::Include);
    MemHandle toBinary();

private:
    friend class RowReader;

    /// A cursor on a stored row; a lost one unless its cells lie one behind the other and say all there is to say.
    CellCursor cursorOn(int32_t row) {
        if (m_loadedRow != kNoRow) [[unlikely]]
            writeBack();
        if (!hasRow(row) || m_kind > ListKind::Variable || hasComputedColumns()) [[unlikely]]
            return {};
        return CellCursor(m_rows.at(row));
    }

    /// Reads a column's bound item through the place kept for it; false when there is none that holds.
    bool readKeptBinding(ItemAccess& items, int column, Value& value);
    bool hasSlots() const { return m_kind == ListKind::Slots || m_kind == ListKind::FixedLayout; }
    bool hasStorage() const { return m_rows.size() != 0; }
    bool hasUnsavedRow() const { return m_loadedRow != kNoRow && (isChanged() || (m_editing && hasChanges())); }

    /// Whether the row is stored; unlike hasRow() this counts row 0.
    bool isStored(int32_t row) const { return row >= 0 && static_cast<size_t>(row) < m_rows.size(); }
    bool hasCell(int32_t row, int column) const;
    bool hasDefinedCell(int32_t row, int column) const {
        return hasRow(row) && column >= 1 && column <= definedColumnCount() && column <= list_column::kLastReal &&
               m_kind != ListKind::Text;
    }
    void getOtherCellValue(int32_t row, int column, DataType type, uint8_t subtype, Value& value, Translate translate);
    static void convertAsAsked(Value& value, DataType type, uint8_t subtype, Translate translate) {
        if (type != DataType::AsStored) value.convertTo(type, subtype);
        if (translate == Translate::Yes) outboundMap().convertValue(value);
    }

    void switchRow(int32_t row);
    void showRow(int32_t row);
    void loadStoredRow(int32_t row) {
        if (row == m_loadedRow) return;
        writeBack();
        showRow(row);
    }
    void storeInRow(int32_t row, int column, Value& value, CellAccess access);
    /// As storeInRow(), but a row in a slot is left loaded and unsaved: the caller writes it back once it has set
    /// every cell it means to.
    void setLoadedCell(int32_t row, int column, Value& value, CellAccess access);
    void swapState(ListValue& other);
    void unload() { loadRow(kNoRow); }
    void writeBack();
    void storeRow(int32_t row, Bytes cells);
    void storeText(int32_t row, std::string_view text, int32_t tag);
    std::string_view textOf(int32_t row) const;
    void prepareEmptyRow(size_t slotSize);
    ErrorCode createStorage();
    ErrorCode growRows(int32_t position, int32_t count);
    void removeRows(int32_t first, int32_t count);
    void reorderRows(std::span<const int32_t> order);
    int findBoundColumn(const ItemRef& item) const;
    int32_t property(int32_t row, int column) const;
    void setProperty(int32_t row, int column, int32_t number);
    template <class Read>
    ErrorCode replaceBy(Read read);
    ErrorCode readCurrentForm(Bytes bytes, MaybeOwned<DefinitionList> definitions);
    ErrorCode readRows(Bytes data, int32_t count, int64_t slotSize);
    size_t rowDataSize() const;
    void bindStoredColumns(bool byName);

    RowStore m_rows;                  ///< Row 0, the empty row, and the others; nothing until the first row is added.
    std::vector<ItemRef> m_bindings;  ///< The first is that of column 1.
    /// Where each bound item was last found, for the lines that take its value again and again; empty places are
    /// looked for anew.
    std::vector<KeptPlace> m_boundPlaces;
    std::vector<std::unique_ptr<ListValue>> m_linkedLists;
    std::vector<uint8_t> m_emptyRow;           ///< What a new row starts as.
    std::array<uint8_t, 4> m_reservedBytes{};  ///< Those in front of the rows of a stored list, which it keeps.
    int32_t m_rowCount = 0;
    int32_t m_currentLine = 0;
    int32_t m_maxLines = kMaxLines;
    int32_t m_loadedRow = kNoRow;
    ListKind m_kind;
    bool m_editing = false;
    bool m_listChanged = false;
};

}  // namespace pardo
