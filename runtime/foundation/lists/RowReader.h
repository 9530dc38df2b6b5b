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
    RowReader(ListValue& list, int32_t row) : m_list(list), m_row(row), m_rest(list.packedCells(row)) {}

    int32_t nextInt() {
        if (isAt<StorageCode::Int32>()) return loadBig<int32_t>(take<StorageCode::Int32>());
        if (isAt<StorageCode::Int16>()) return loadBig<int16_t>(take<StorageCode::Int16>());
        if (isAt<StorageCode::Byte>()) return take<StorageCode::Byte>().front();
        return nextValue().getInt();
    }
    double nextNumber() {
        return isAt<StorageCode::Double>() ? loadLittle<double>(take<StorageCode::Double>()) : nextValue().getNumber();
    }
    BooleanState nextBoolean() {
        if (!isAt<StorageCode::Boolean>()) return nextValue().getBoolean();
        return static_cast<BooleanState>(take<StorageCode::Boolean>().front());
    }
    DateTime nextDate() {
        return isAt<StorageCode::Date>() ? readDateField(take<StorageCode::Date>()) : nextValue().getDate();
    }
    /// The text lies in the list or else in `scratch`.
    std::string_view nextText(Value& scratch) {
        constexpr uint8_t kTextTag = cellTag(CellClass::Variable, StorageCode::Text);
        constexpr size_t kLead = 2;
        if (m_rest.size() >= kLead && m_rest[0] == kTextTag) {
            const size_t length = m_rest[1];
            if (length < LengthPrefix::kMark16 && length <= m_rest.size() - kLead) return asText(take(kLead, length));
        }
        scratch = nextValue();
        return scratch.textPointer();
    }
    Value nextValue() {
        m_rest = behindCell(m_rest);
        return m_list.copyOfCell(m_row, ++m_column);
    }

private:
    template <StorageCode code>
    bool isAt() const {
        return m_rest.size() > storageCodeWidth(code) && m_rest.front() == cellTag(CellClass::Fixed, code);
    }
    template <StorageCode code>
    Bytes take() {
        return take(1, storageCodeWidth(code));
    }
    Bytes take(size_t lead, size_t length) {
        const Bytes data = m_rest.subspan(lead, length);
        m_rest = m_rest.subspan(lead + length);
        ++m_column;
        return data;
    }
    /// Nothing unless the bytes start with a cell of one column.
    static Bytes behindCell(Bytes cells);

    ListValue& m_list;
    int32_t m_row;
    int m_column = 0;  ///< The last that was read.
    Bytes m_rest;      ///< The cells behind it, as long as they can be followed one by one.
};

}  // namespace pardo
