#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "runtime/foundation/core/Handle.h"
#include "runtime/foundation/lists/ListCursor.h"
#include "runtime/foundation/lists/ListValue.h"

namespace pardo {

/// The holder through which commands, fields and externals work on a list that is usually somebody else's. When it
/// has none, or its list has been destroyed, it acts as a list without rows that refuses changes. It owns only the
/// lists that it makes itself. ListValue says what each operation does.
class ListRef {
public:
    ListRef() = default;
    explicit ListRef(ListValue& list) : m_list(list) {}

    /// Null when the holder is empty or stale.
    ListValue* list() const { return m_list.get(); }
    bool isValid() const { return list() != nullptr; }

    /// Refers to the list in a variable or field of the current record context; any other item empties the holder.
    void bindToItem(ItemRef item);
    /// Empties the holder, which destroys a list of its own.
    void destroyList() { *this = ListRef(); }
    /// Hands over a list that the holder made, and goes on referring to it; null for any other.
    std::unique_ptr<ListValue> takeList() { return std::move(m_ownList); }

    /// These make a list when there is none. define() drops rows and columns, redefine() only the rows.
    void define(ListKind kind) { listOrNew().redefine(kind); }
    void redefine(ListKind kind) { listOrNew().redefine(kind, true); }
    void assignCopy(const ListRef& source);
    [[nodiscard]] ErrorCode swapContents(ListRef& other) { return listOrNew().swapContents(other.listOrNew()); }
    [[nodiscard]] ErrorCode copyColumns(ListRef& source, bool bindingsOnly);

    /// Reads a stored list into the item, or into the holder when there is no such item. Bytes that are not a list
    /// give an empty one and Refused.
    [[nodiscard]] ErrorCode fromBinary(Bytes bytes, const ItemRef& item,
                                       ListValue::Form form = ListValue::Form::Current);
    size_t binarySize() const;
    void writeBinary(MutableBytes destination) const;
    bool isChanged() const;
    void clearChanged();

    ListKind storageKind() const;
    int columnCount() const;
    int32_t rowCount() const;
    int32_t maxRows() const;
    int32_t currentRow() const;

    /// Defines a column for an item, with the item's type and, if above 0, this length. These two answer the column's
    /// number, or 0 when refused.
    int addColumn(int column, const ItemRef& item, int32_t length = 0);
    int addTypedColumn(int column, const TypeDesc& type);
    int findColumn(const ItemRef& item) const;
    ItemRef getBinding(int column) const;
    void setBinding(int column, const ItemRef& item);
    std::optional<ItemRef> nextColumnValue(int& counter) const;
    TypeDesc getColumnType(int column) const;

    void getCell(int32_t row, int column, DataType type, uint8_t subtype, Value& value,
                 Translate translate = Translate::No) const;
    Value* cellPointer(int32_t row, int column, bool forEditing) const;
    void setCell(int32_t row, int column, const Value& value, Translate translate = Translate::No);
    /// Without `items`, the current record context is used.
    ErrorCode loadRowToItems(ItemAccess* items, int32_t row, const ItemScope& scope = {}, Bytes parameters = {}) const;
    ErrorCode storeItemsToRow(ItemAccess* items, int32_t row, const ItemScope& scope = {}, Bytes parameters = {});

    /// Answers the new row's number, or the error as a negative number.
    int32_t insertRow(int32_t position, std::string_view text = {}, int32_t tag = 0);
    ErrorCode deleteRow(int32_t row);
    ErrorCode clearRow(int32_t row);
    /// Drops all rows.
    void clear();
    ErrorCode setRowCount(int32_t count);
    ErrorCode setCurrentRow(int32_t row);
    ErrorCode setMaxLines(int32_t count);
    CountedString getRowText(int32_t row) const;
    int32_t getRowTag(int32_t row) const;
    ErrorCode setRowText(int32_t row, std::string_view text, int32_t tag);

    bool isRowFlagSet(int32_t row, RowFlag flag = RowFlag::Selected) const;
    ErrorCode setRowFlag(int32_t row, bool on, RowFlag flag = RowFlag::Selected);
    ErrorCode selectRows(Selection operation, int32_t from, int32_t to, bool breakable);
    [[nodiscard]] ErrorCode sort(RowOrder& order, bool breakable);

    /// Filter and order may each be null. After an error there is no cursor.
    [[nodiscard]] ErrorCode openCursor(std::unique_ptr<RowFilter> filter, RowOrder* order,
                                       std::unique_ptr<ListCursor>& cursor, bool breakable);
    [[nodiscard]] ErrorCode stepCursor(ListCursor* cursor, ListCursor::Direction direction, int32_t& row) const;

private:
    ListValue& listOrNew();
    ListValue& own(std::unique_ptr<ListValue> list);

    Handle<ListValue> m_list;
    std::unique_ptr<ListValue> m_ownList;
};

}  // namespace pardo
