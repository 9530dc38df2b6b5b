#pragma once

#include <cstdint>
#include <string_view>

#include "runtime/foundation/lists/ListValue.h"
#include "runtime/foundation/values/FixedField.h"

namespace pardo {

/// Reads the cells of one row of a list from the first column on, for loops over many rows. A cell that is stored as
/// the type asked for comes straight from the row's bytes, without loading the row or making a Value; any other gives
/// what converting the result of getCellValue() would. The list must not change while a reader or its texts are used.
class RowReader {
public:
    RowReader(ListValue& list, int32_t row) : m_list(list), m_row(row), m_cursor(list.cursorOn(row)) {}

    [[gnu::always_inline]] int32_t nextInt() {
        if (isAt<StorageCode::Int32>()) return loadBig<int32_t>(take<StorageCode::Int32>());
        if (isAt<StorageCode::Int16>()) return loadBig<int16_t>(take<StorageCode::Int16>());
        if (isAt<StorageCode::Byte>()) return take<StorageCode::Byte>().front();
        if (takeTag(CellClass::Empty, StorageCode::Byte)) return 0;
        return takeTag(CellClass::One, StorageCode::Byte) ? 1 : intAt(m_list, m_row, skipCell());
    }
    [[gnu::always_inline]] double nextNumber() {
        if (!isAt<StorageCode::Double>()) return numberAt(m_list, m_row, skipCell());
        return loadLittle<double>(take<StorageCode::Double>());
    }
    [[gnu::always_inline]] BooleanState nextBoolean() {
        if (!isAt<StorageCode::Boolean>()) return booleanAt(m_list, m_row, skipCell());
        return static_cast<BooleanState>(take<StorageCode::Boolean>().front());
    }
    [[gnu::always_inline]] DateTime nextDate() {
        if (!isAt<StorageCode::Date>()) return dateAt(m_list, m_row, skipCell());
        return readDateField(take<StorageCode::Date>());
    }
    /// The text lies in the list or else in `scratch`.
    [[gnu::always_inline]] std::string_view nextText(Value& scratch) {
        constexpr size_t kLead = 2;  // The tag and a length of one byte.
        if (isAt(cellTag(CellClass::Variable, StorageCode::Text), 1)) {
            const size_t length = m_cursor.rest()[1];
            if (length < LengthPrefix::kMark16 && kLead + length <= m_cursor.rest().size())
                return asText(take(kLead, length));
        }
        return takeTag(CellClass::Empty, StorageCode::Text) ? "" : textAt(m_list, m_row, skipCell(), scratch);
    }
    Value nextValue() { return m_list.copyOfCell(m_row, skipCell()); }

private:
    // The long way round. These do not see the reader, so that a caller's loop can keep it in registers.
    [[gnu::cold]] static int32_t intAt(ListValue& list, int32_t row, int column);
    [[gnu::cold]] static double numberAt(ListValue& list, int32_t row, int column);
    [[gnu::cold]] static BooleanState booleanAt(ListValue& list, int32_t row, int column);
    [[gnu::cold]] static DateTime dateAt(ListValue& list, int32_t row, int column);
    [[gnu::cold]] static std::string_view textAt(ListValue& list, int32_t row, int column, Value& scratch);

    /// Answers the column of the cell.
    [[gnu::always_inline]] int skipCell() {
        m_cursor.skipCell();
        return m_cursor.column() - 1;
    }
    bool isAt(uint8_t tag, size_t width) const {
        return __builtin_expect(m_cursor.rest().size() > width && m_cursor.rest().front() == tag, true);
    }
    template <StorageCode code>
    bool isAt() const {
        return isAt(cellTag(CellClass::Fixed, code), storageCodeWidth(code));
    }
    template <StorageCode code>
    Bytes take() {
        return take(1, storageCodeWidth(code));
    }
    Bytes take(size_t lead, size_t length) {
        const Bytes data = m_cursor.rest().subspan(lead, length);
        m_cursor.advance(lead + length);
        return data;
    }
    /// Moves past the cell if it is this one, which has no data.
    bool takeTag(CellClass cellClass, StorageCode code) {
        if (!isAt(cellTag(cellClass, code), 0)) return false;
        m_cursor.advance(1);
        return true;
    }

    ListValue& m_list;
    int32_t m_row;
    CellCursor m_cursor;
};

}  // namespace pardo
