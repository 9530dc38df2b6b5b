// ListValue: cells, row texts and the marks of rows.

#include <algorithm>

#include "runtime/foundation/core/Host.h"
#include "runtime/foundation/lists/ListValue.h"
#include "runtime/foundation/lists/RowHeader.h"
#include "runtime/foundation/text/CharMap.h"

namespace pardo {
namespace {

// In a list that is not a text list, the text of a row is the cell in this column.
constexpr int kTextColumn = 1;
// Must not be 0, as selectRows divides row numbers by it.
constexpr int32_t kRowsPerBreakTest = 256;

// Relies on the property columns having consecutive numbers between these two constants.
bool isProperty(int column) {
    return column >= list_column::kCurrentLine && column <= list_column::kRowNumber;
}

struct Marks {
    bool selected;
    bool saved;
};

// Works out both marks from the old pair. Selected without saved becomes saved without selected
// under Exchange, and neither under AndSaved; under XorSaved a row with both marks keeps only the
// saved one.
Marks apply(Selection operation, Marks marks) {
    const auto [selected, saved] = marks;
    switch (operation) {
        case Selection::Select: return {true, saved};
        case Selection::Deselect: return {false, saved};
        case Selection::Invert: return {!selected, saved};
        case Selection::Save: return {selected, selected};
        case Selection::Restore: return {saved, saved};
        case Selection::Exchange: return {saved, selected};
        case Selection::AndSaved: return {selected && saved, saved};
        case Selection::OrSaved: return {selected || saved, saved};
        case Selection::XorSaved: return {selected != saved, saved};
    }
    return marks;
}

}  // namespace

// A row outside the list counts as having no flags, so callers need not test for it first.
bool ListValue::isRowFlagSet(int32_t row, RowFlag flag) const {
    return hasRow(row) && (m_rows.at(row)[row_header::kFlagsOffset] & static_cast<uint8_t>(flag)) != 0;
}

ErrorCode ListValue::setRowFlag(int32_t row, bool on, RowFlag flag) {
    if (!hasRow(row)) return ErrorCode::Refused;
    uint8_t& flags = m_rows.at(row)[row_header::kFlagsOffset];
    // Changes one bit and leaves the rest of the byte, so the selected and the saved mark can be
    // set one after the other.
    flags = on ? flags | static_cast<uint8_t>(flag) : flags & ~static_cast<uint8_t>(flag);
    m_listChanged = true;
    return ErrorCode::None;
}

ErrorCode ListValue::selectRows(Selection operation, int32_t from, int32_t to, bool breakable) {
    m_listChanged = true;
    // The range is cut to the rows there are: 3 to 900 in a list of 600 rows covers 3 to 600, and
    // a range that is empty after this is no error.
    for (int32_t row = std::max(from, 1); row <= std::min(to, m_rowCount); ++row) {
        // Asks at rows 256, 512 and so on, by row number and not by rows done. After a break the
        // rows before this one keep their new marks.
        if (row % kRowsPerBreakTest == 0 && host().checkUserBreak(breakable)) return ErrorCode::UserBreak;
        // Both marks are read before either is written, as Exchange needs the old value of each.
        const Marks marks = apply(operation, {isRowFlagSet(row, RowFlag::Selected), isRowFlagSet(row, RowFlag::Saved)});
        setRowFlag(row, marks.selected, RowFlag::Selected);
        setRowFlag(row, marks.saved, RowFlag::Saved);
    }
    return ErrorCode::None;
}

// The default gives the row number, so callers must make sure that the column is a property. Only
// the selected mark and the row number depend on the row.
int32_t ListValue::property(int32_t row, int column) const {
    switch (column) {
        case list_column::kCurrentLine: return m_currentLine;
        case list_column::kLineCount: return m_rowCount;
        case list_column::kMaxLines: return m_maxLines;
        case list_column::kSelected: return isRowFlagSet(row);
        default: return row;
    }
}

// The line count and the row number cannot be set, and an attempt is ignored without an error.
void ListValue::setProperty(int32_t row, int column, int32_t number) {
    if (column == list_column::kCurrentLine) setCurrentLine(number);
    if (column == list_column::kMaxLines) setMaxLines(number);
    if (column == list_column::kSelected) setRowFlag(row, number != 0);
}

// In a text list every real column counts as a cell, and getOtherCellValue gives the whole text of
// the row for each of them.
bool ListValue::hasCell(int32_t row, int column) const {
    return hasRow(row) && column >= 1 && column <= (m_kind == ListKind::Text ? list_column::kLastReal : columnCount());
}

void ListValue::getOtherCellValue(int32_t row, int column, DataType type, uint8_t subtype, Value& value,
                                  Translate translate) {
    // The value may own this list, which is then gone once the value is set.
    if (m_kind == ListKind::Text) translate = Translate::No;
    // Tested before the row, because the properties of the list can be read even for a row that
    // does not exist.
    if (isProperty(column)) {
        value.setInt(property(row, column));
    } else if (!hasCell(row, column)) {
        // Returns without the conversion below, as the empty value already has the type asked for.
        return value.setEmptyOfType(type, subtype);
    } else if (m_kind == ListKind::Text) {
        value.setText(textOf(row));
    } else {
        loadRow(row);
        readCell(column, value);
    }
    convertAsAsked(value, type, subtype, translate);
}

Value ListValue::copyOfCell(int32_t row, int column) {
    Value value;
    getCellValue(row, column, DataType::AsStored, kNoSubtype, value);
    // A value just read may borrow from the loaded row, and must not depend on which row is loaded
    // later.
    value.makeOwned();
    return value;
}

Value* ListValue::cellAt(int32_t row, int column, bool forEditing) {
    // Only the lower limit of the column is tested here, so a column that is too high goes on to
    // cellValue.
    if (m_kind == ListKind::Text || !hasRow(row) || column < 1) return nullptr;
    loadRow(row, true);
    return cellValue(column, forEditing);
}

void ListValue::setCellAt(int32_t row, int column, const Value& value, Translate translate) {
    // An extended value's display text and date format have a say in its conversion.
    if (value.isExtended()) return setCellAt(row, column, ExtendedValue(value), translate);
    // Works on a copy, since the other overload converts its value in place and storing takes what
    // the value owns.
    setCellAt(row, column, Value(value), translate);
}

void ListValue::setCellAt(int32_t row, int column, Value&& value, Translate translate) {
    if (isProperty(column)) return setProperty(row, column, value.getInt());
    // A cell outside the list is skipped silently. Use setCellGrowing where the list has to grow.
    if (!hasCell(row, column)) return;
    if (translate == Translate::Yes && m_kind != ListKind::Text) inboundMap().convertValue(value);
    storeInRow(row, column, value, CellAccess::Direct);
}

/// Stores a cell of any stored row, taking what the value owns.
void ListValue::storeInRow(int32_t row, int column, Value& value, CellAccess access) {
    setLoadedCell(row, column, value, access);
    // A row that no longer fits its slot is refused now, rather than when another is loaded.
    if (hasSlots()) writeBack();
}

// Expects a stored row and leaves it loaded. In a list with slots the caller must call writeBack
// afterwards, which allows several cells to be set before the row is packed once.
void ListValue::setLoadedCell(int32_t row, int column, Value& value, CellAccess access) {
    value.makeOwned();  // It may be borrowed from the row that is loaded now.
    // A new text keeps the row's tag.
    if (m_kind == ListKind::Text) return storeText(row, value.textPointer(), getRowTag(row));
    loadStoredRow(row);
    m_editing = true;
    // setCell gets the value only if storeScalar did not take it. The value may have been moved
    // from afterwards.
    if (!storeScalar(column, value)) setCell(column, std::move(value), access);
    m_listChanged = true;
}

ErrorCode ListValue::setCellGrowing(int32_t row, int column, const Value& value, ItemAccess* fillFrom) {
    // An impossible row or column is ignored without an error, unlike a row beyond the maximum.
    if (row < 1 || column < 1 || column > columnCount()) return ErrorCode::None;
    if (row > m_maxLines) return ErrorCode::RowBeyondMaximum;
    ExtendedValue kept(value);
    if (row > m_rowCount) {
        if (const ErrorCode error = setRowCount(row); error != ErrorCode::None) return error;
        // Only the row asked for is filled from the items. Setting row 12 in a list of ten adds
        // rows 11 and 12 and fills row 12, before the given value goes over its cell.
        if (fillFrom) storeItemsToRow(*fillFrom, row);
    }
    // Asked again, since filling the row may run code that removes it.
    if (hasRow(row)) storeInRow(row, column, kept, CellAccess::FollowReference);
    return ErrorCode::None;
}

// Gives a view of the row's own bytes, which no longer holds once that row is stored anew.
std::string_view ListValue::textOf(int32_t row) const {
    return asText(m_rows.at(row).subspan(row_header::kTextOffset));
}

/// The text must not lie in the list's own rows.
void ListValue::storeText(int32_t row, std::string_view text, int32_t tag) {
    unload();
    // Taken before the resize and put into the new header, so that a selected row stays selected
    // when its text changes.
    const uint8_t flags = m_rows.at(row)[row_header::kFlagsOffset];
    const MutableBytes stored = m_rows.resize(row, row_header::kTextOffset + text.size());
    row_header::write(stored, row_header::kOfTextRow, flags);
    storeLittle<int32_t>(stored, row_header::kTagOffset, tag);
    stored[row_header::kTextOffset - 1] = kEndTag;
    copyBytes(asBytes(text), stored.subspan(row_header::kTextOffset));
    m_listChanged = true;
}

CountedString ListValue::getRowText(int32_t row) {
    if (!isStored(row)) return {};
    if (m_kind == ListKind::Text) return textOf(row);
    loadStoredRow(row);
    Value text;
    readCell(kTextColumn, text);
    return text.toText();
}

// Gives 0 also for a list that is not a text list, so 0 does not show that a row has a tag.
int32_t ListValue::getRowTag(int32_t row) const {
    return m_kind == ListKind::Text && isStored(row) ? loadLittle<int32_t>(m_rows.at(row), row_header::kTagOffset) : 0;
}

ErrorCode ListValue::setRowText(int32_t row, std::string_view text, int32_t tag) {
    // Row 0 is allowed but no row is added: a list of three rows takes 0 to 3.
    if (row < 0 || row > m_rowCount) return ErrorCode::Refused;
    Value value = Value::ofText(text);
    // Needed before storing, because row 0 may be set while the list has no rows yet.
    if (const ErrorCode error = createStorage(); error != ErrorCode::None) return error;
    if (m_kind == ListKind::Text) {
        storeText(row, asText(value.bytes()), tag);
    } else {
        storeInRow(row, kTextColumn, value, CellAccess::FollowReference);
    }
    return ErrorCode::None;
}

}  // namespace pardo
