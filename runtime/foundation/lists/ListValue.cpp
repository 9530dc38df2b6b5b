// ListValue: its rows, the one that is loaded, and the linked lists that follow them.

#include "runtime/foundation/lists/ListValue.h"

#include <algorithm>

#include "platform/ScopeExit.h"
#include "runtime/foundation/lists/RowHeader.h"

namespace pardo {

ListValue::ListValue(ListKind kind, MaybeOwned<DefinitionList> definitions)
    : RowValue(std::move(definitions)), m_kind(kind) {}

// The linked lists are not copied; they stay with the original.
ListValue::ListValue(const ListValue& other)
    : RowValue(other),
      m_rows(other.m_rows),
      m_bindings(other.m_bindings),
      m_emptyRow(other.m_emptyRow),
      m_reservedBytes(other.m_reservedBytes),
      m_rowCount(other.m_rowCount),
      m_currentLine(other.m_currentLine),
      m_maxLines(other.m_maxLines),
      m_loadedRow(other.m_loadedRow),
      m_kind(other.m_kind),
      m_listChanged(true) {
    // The copied rows still hold the old cells, while the edited ones are in the RowValue part.
    // The mark makes the copy write them back to its own store later; without it they would be
    // lost at the next change of row.
    if (other.hasUnsavedRow()) markColumnChanged(0);
}

ListValue::~ListValue() = default;

/// Exchanges everything but the linked lists, and marks both lists as changed.
void ListValue::swapState(ListValue& other) {
    // The loaded row changes sides together with the store and its row number, so unsaved cells
    // still go back to the row they came from.
    swap(other);
    std::swap(m_rows, other.m_rows);
    std::swap(m_bindings, other.m_bindings);
    std::swap(m_boundPlaces, other.m_boundPlaces);
    std::swap(m_emptyRow, other.m_emptyRow);
    std::swap(m_reservedBytes, other.m_reservedBytes);
    std::swap(m_rowCount, other.m_rowCount);
    std::swap(m_currentLine, other.m_currentLine);
    std::swap(m_maxLines, other.m_maxLines);
    std::swap(m_loadedRow, other.m_loadedRow);
    std::swap(m_kind, other.m_kind);
    std::swap(m_editing, other.m_editing);
    m_listChanged = other.m_listChanged = true;
}

void ListValue::copyFrom(const ListValue& source) {
    if (&source == this) return;
    // Copied in full before anything here changes, because the source may lie in one of this
    // list's cells. The old contents end up in `copy` and go with it.
    ListValue copy(source);
    swapState(copy);
    // They followed the rows that have just been replaced.
    m_linkedLists.clear();
}

ErrorCode ListValue::swapContents(ListValue& other) {
    swapState(other);
    // Linked lists stay with their owner and are fitted to its new rows. If lists of 3 and 8 rows
    // are swapped, those linked to the first grow to 8 rows and those of the second lose rows 4 to
    // 8.
    for (const ListValue* const owner : {this, &other}) {
        for (const auto& linked : owner->m_linkedLists) {
            // The count goes before the limit, since setMaxLines() never goes below the rows
            // present. When an error is answered here, the contents have already been exchanged.
            if (const ErrorCode error = linked->setRowCount(owner->m_rowCount); error != ErrorCode::None) return error;
            linked->setMaxLines(owner->m_maxLines);
        }
    }
    return ErrorCode::None;
}

void ListValue::clearListChanged() {
    // Must come first: storing a row marks the list as changed, so a later write-back would set
    // the mark again.
    writeBack();
    m_listChanged = false;
}

/// Makes the RowValue part hold a stored row, or an empty one for kNoRow, whatever it held before.
void ListValue::showRow(int32_t row) {
    if (row == kNoRow) {
        packedRow().writeEmptyRow();
    } else {
        packedRow().borrow(m_rows.at(row));
    }
    // The unpacked cells belong to the row shown before.
    forgetCells();
    m_loadedRow = row;
    m_editing = false;
}

void ListValue::switchRow(int32_t row) {
    if (hasUnsavedRow()) writeBack();
    // A row number that does not exist shows an empty row.
    showRow(hasRow(row) ? row : kNoRow);
}

void ListValue::writeBack() {
    if (!hasUnsavedRow() || m_kind == ListKind::Text) return;
    // If saving or storing ends in an exception, the stored row is shown again and the edited
    // cells are given up, so the list does not stay with a half-saved row.
    platform::ScopeExit discardChanges([this] { showRow(m_loadedRow); });
    saveRow();
    storeRow(m_loadedRow, packedRow().cellBytes());
    discardChanges.dismiss();
    clearChanged();
}

/// Gives a stored row other cells; its marks stay. No row may be borrowed from the store meanwhile.
void ListValue::storeRow(int32_t row, Bytes cells) {
    // Read before the row is resized and its header written anew.
    const uint8_t flags = m_rows.at(row)[row_header::kFlagsOffset];
    const uint8_t headerSize = hasSlots() ? row_header::kFlagsOnly : row_header::sizeFor(cells.size());
    const size_t length = 1 + headerSize + cells.size();
    // A slot cannot grow; its size is that of the empty row, fixed by createStorage().
    if (hasSlots() && length > m_emptyRow.size()) fatalError(ErrorCode::ValueTooLarge);

    const MutableBytes stored = hasSlots() ? m_rows.at(row) : m_rows.resize(row, length);
    row_header::write(stored, headerSize, flags);
    copyBytes(cells, stored.subspan(1 + headerSize));
    // Clears what a longer row left in the slot: 40 bytes stored in a slot of 64 zero the last 24.
    // Other rows have exactly this length, so nothing is left to clear.
    zeroBytes(stored.subspan(length));
    m_listChanged = true;
}

// Steps to the next row and loads it. Start with 0: with 3 rows of which the second is empty and
// skipped, the counter becomes 1, then 3, then 0 with false, ready for another walk.
bool ListValue::nextRow(int32_t& counter, bool skipEmpty, bool forEditing) {
    for (counter = std::max(counter, 0); counter < m_rowCount;) {
        if (++counter; skipEmpty && isRowEmpty(counter)) continue;
        loadRow(counter, forEditing);
        return true;
    }
    counter = 0;
    return false;
}

void ListValue::prepareEmptyRow(size_t slotSize) {
    const bool isText = m_kind == ListKind::Text;
    m_emptyRow.assign(hasSlots() ? slotSize : isText ? row_header::kTextOffset : row_header::kEmptyRowLength, 0);
    row_header::write(m_emptyRow, isText ? row_header::kOfTextRow : row_header::kFlagsOnly, 0);
    // In a Slots row the end tag stands where a short empty row has it, with zeros up to the end
    // of the slot; in the other kinds it is the last byte.
    m_emptyRow[m_kind == ListKind::Slots ? row_header::kEmptyRowLength - 1 : m_emptyRow.size() - 1] = kEndTag;
}

// Fixes the row format from the present columns, once, before the first row is stored.
ErrorCode ListValue::createStorage() {
    if (hasStorage()) return ErrorCode::None;
    showRow(kNoRow);
    rebuild();
    const size_t slotSize = m_kind == ListKind::FixedLayout ? buildFixedLayout(row_header::kFlagsOnly)
                            : m_kind == ListKind::Slots     ? maxPackedSize(row_header::kFlagsOnly)
                                                            : 0;
    if (slotSize > RowStore::kMaxBytes) return ErrorCode::OutOfMemory;
    prepareEmptyRow(slotSize);
    // Record 0 is a row of its own outside m_rowCount, so row numbers are also positions in the
    // store, which holds m_rowCount + 1 records.
    if (m_rows.insert(0, 1, m_emptyRow)) return ErrorCode::None;
    return hasSlots() ? ErrorCode::OutOfMemory : ErrorCode::ListStorage;
}

/// Inserts empty rows here and in the linked lists: in all of them or in none.
ErrorCode ListValue::growRows(int32_t position, int32_t count) {
    // Inserting may move the bytes that the loaded row borrows.
    unload();
    position = std::min(position, m_rowCount + 1);
    ErrorCode error = createStorage();
    size_t grown = 0;
    while (error == ErrorCode::None && grown < m_linkedLists.size()) {
        error = m_linkedLists[grown]->growRows(position, count);
        if (error == ErrorCode::None) ++grown;
    }
    if (error == ErrorCode::None && !m_rows.insert(position, count, m_emptyRow)) error = ErrorCode::ListStorage;
    if (error != ErrorCode::None) {
        // Lists that had grown before the failure shrink again, so all keep the same number of
        // rows.
        for (size_t i = 0; i < grown; ++i) m_linkedLists[i]->removeRows(position, count);
        return error;
    }
    m_rowCount += count;
    // The limit is not tested here but raised; appendRow() and insertRow() test it before they
    // call.
    m_maxLines = std::max(m_maxLines, m_rowCount);
    m_listChanged = true;
    return ErrorCode::None;
}

void ListValue::removeRows(int32_t first, int32_t count) {
    // With 5 rows, removing 10 from row 4 on takes 2, and from row 6 on none. `first` must be at
    // least 1, since record 0 has to stay.
    count = std::min(count, m_rowCount + 1 - first);
    if (count <= 0) return;
    unload();
    m_rows.erase(first, count);
    m_rowCount -= count;
    m_currentLine = std::min(m_currentLine, m_rowCount);
    m_listChanged = true;
    for (const auto& linked : m_linkedLists) linked->removeRows(first, count);
}

ErrorCode ListValue::appendRow() {
    return m_rowCount >= m_maxLines ? ErrorCode::ListFull : growRows(m_rowCount + 1, 1);
}

ErrorCode ListValue::insertRow(int32_t& position, std::string_view text, int32_t tag) {
    if (m_rowCount >= m_maxLines) return ErrorCode::ListFull;
    // Any position that is not an existing row means the end.
    if (!hasRow(position)) position = m_rowCount + 1;
    const Value kept = Value::ofText(text);  // The text may lie in a row that is about to move.
    const ErrorCode error = growRows(position, 1);
    // A text row is always written, if only for its tag. In other lists an empty text leaves the
    // new row empty, and the tag is not used.
    if (error != ErrorCode::None || (text.empty() && m_kind != ListKind::Text)) return error;
    return setRowText(position, asText(kept.bytes()), tag);
}

ErrorCode ListValue::deleteRow(int32_t row) {
    if (!hasRow(row)) return ErrorCode::Refused;
    removeRows(row, 1);
    return ErrorCode::None;
}

ErrorCode ListValue::setRowCount(int32_t count) {
    if (count < 0) return ErrorCode::Refused;
    if (count > kMaxLines) return ErrorCode::ListStorage;
    // May go past m_maxLines, which growRows() then raises, but not past kMaxLines.
    if (count > m_rowCount) return growRows(m_rowCount + 1, count - m_rowCount);
    removeRows(count + 1, m_rowCount - count);
    return ErrorCode::None;
}

void ListValue::clearRow(int32_t row) {
    if (!isStored(row)) return;
    if (m_kind == ListKind::Text) return storeText(row, {}, getRowTag(row));
    // Edits in another row are saved; those in this row are dropped, as it is about to be emptied.
    if (row != m_loadedRow) writeBack();
    showRow(kNoRow);
    // Replaces the header too, so the row loses its marks, unlike in storeRow().
    copyBytes(m_emptyRow, m_rows.resize(row, m_emptyRow.size()));
    m_listChanged = true;
}

bool ListValue::isRowEmpty(int32_t row) {
    // Rows in slots all have the short header, so it says nothing about their cells and they never
    // count as empty.
    return !hasRow(row) || (!hasSlots() && rowSpan(row).front() == row_header::kFlagsOnly);
}

void ListValue::swapRows(int32_t a, int32_t b) {
    if (!hasRow(a) || !hasRow(b)) return;
    unload();
    m_rows.swapRows(a, b);
    m_listChanged = true;
    for (const auto& linked : m_linkedLists) linked->swapRows(a, b);
}

void ListValue::moveRow(int32_t a, int32_t b, bool fromFirst) {
    if (!hasRow(a) || !hasRow(b)) return;
    unload();
    const auto [upper, lower] = std::minmax(a, b);
    // For rows 5 and 2, fromFirst passes 2 and 5 to the store, otherwise 5 and 2, whichever order
    // the caller gave them in.
    m_rows.moveRow(fromFirst ? upper : lower, fromFirst ? lower : upper);
    m_listChanged = true;
    for (const auto& linked : m_linkedLists) linked->moveRow(a, b, fromFirst);
}

void ListValue::reorderRows(std::span<const int32_t> order) {
    // The order includes record 0: {0, 3, 1, 2} puts row 3 of three rows first. An order of
    // another size changes nothing.
    if (order.size() != m_rows.size()) return;
    unload();
    m_rows.reorder(order);
    m_listChanged = true;
    for (const auto& linked : m_linkedLists) linked->reorderRows(order);
}

ErrorCode ListValue::setRowFromRow(int32_t row, RowValue& source) {
    if (m_kind == ListKind::Text || row < 0 || row > m_rowCount) return ErrorCode::Refused;
    RowValue cells(source);  // The source may be this list, or lie in one of its cells.
    unload();
    // Row 0 may be set while the list has no rows, and so perhaps no storage yet.
    if (const ErrorCode error = createStorage(); error != ErrorCode::None) return error;
    // Packed bytes fit only between rows without a fixed layout; otherwise the cells are carried
    // over one at a time.
    if (hasFixedLayout() || cells.hasFixedLayout()) {
        for (int column = 1; column <= columnCount(); ++column) {
            Value cell = cells.copyOfCell(column, CellAccess::Direct);
            storeInRow(row, column, cell, CellAccess::Direct);
        }
        return ErrorCode::None;
    }
    // Packs edited cells first, so that the bytes taken below include them.
    cells.saveRow();
    PackedRow packed;
    packed.borrow(cells.packedData());
    storeRow(row, packed.cellBytes());
    return ErrorCode::None;
}

void ListValue::dropAll() {
    // Lets go of the borrowed row before the store is cleared; unsaved cells are dropped with the
    // rest.
    showRow(kNoRow);
    m_rows.clear();
    m_emptyRow.clear();
    // Destroys the linked lists, so references that link() gave out end here. Columns and the row
    // limit stay.
    m_linkedLists.clear();
    m_rowCount = m_currentLine = 0;
    m_listChanged = true;
}

Bytes ListValue::rowSpan(int32_t row) {
    // The stored bytes lack the latest edits until the loaded row is written back.
    writeBack();
    return isStored(row) ? m_rows.at(row) : Bytes();
}

Bytes ListValue::rowCells(int32_t row) {
    if (m_kind == ListKind::Text || !hasRow(row)) return {};
    const Bytes stored = rowSpan(row);
    if (stored.empty()) return {};
    // The first byte gives the size of the header after it. With 3 there and a row length of 10,
    // the cells are the 6 bytes from offset 4. A slot is answered up to its end, including the
    // zeros after the cells.
    const size_t start = size_t{1} + stored.front();
    if (hasSlots()) return stored.subspan(std::min(start, stored.size()));
    const std::optional<size_t> length = row_header::rowLength(stored);
    if (!length || *length < start || *length > stored.size()) return {};
    return stored.subspan(start, *length - start);
}

ErrorCode ListValue::setRowCells(int32_t row, Bytes cells) {
    if (m_kind == ListKind::Text || !hasRow(row) || !isStored(row)) return ErrorCode::Refused;
    const std::vector<uint8_t> kept(cells.begin(), cells.end());  // the cells may lie in this list's own rows
    writeBack();
    // storeRow() needs a store from which no row is borrowed.
    showRow(kNoRow);
    storeRow(row, kept);
    return ErrorCode::None;
}

ErrorCode ListValue::setCurrentLine(int32_t line) {
    // 0 and one past the last row are allowed too: with 3 rows, 0 to 4.
    if (line < 0 || line > m_rowCount + 1) return ErrorCode::Refused;
    m_currentLine = line;
    return ErrorCode::None;
}

void ListValue::setMaxLines(int32_t count) {
    // A limit below the row count would call for dropping rows, so the count is the lower bound.
    m_maxLines = std::clamp(count, m_rowCount, kMaxLines);
    for (const auto& linked : m_linkedLists) linked->setMaxLines(m_maxLines);
}

ListValue& ListValue::link(std::unique_ptr<ListValue> linked) {
    // The new list gains or loses rows at its end until it matches. The reference answered stays
    // good while others are linked, because only the pointers move.
    if (linked->setRowCount(m_rowCount) != ErrorCode::None) fatalError(ErrorCode::ListStorage);
    linked->setMaxLines(m_maxLines);
    return *m_linkedLists.emplace_back(std::move(linked));
}

std::unique_ptr<ListValue> ListValue::unlink(const ListValue& linked) {
    const auto found = std::ranges::find(m_linkedLists, &linked, &std::unique_ptr<ListValue>::get);
    if (found == m_linkedLists.end()) return nullptr;
    // Taken out before the erase, which would otherwise destroy the list. It keeps its rows but no
    // longer follows this one.
    std::unique_ptr<ListValue> taken = std::move(*found);
    m_linkedLists.erase(found);
    return taken;
}

}  // namespace pardo
