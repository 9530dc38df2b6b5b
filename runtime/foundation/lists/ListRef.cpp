/*
 * Passes list operations on to the ListValue behind a weak handle, testing the handle first on
 * each call, because the list may have been destroyed since the last one. Without a list, the
 * queries answer neutral values such as 0, an empty text or null, and most changes answer Refused.
 * Operations that need a list to work on go through listOrNew(), which makes one and keeps it
 * through own(). A list read by fromBinary() is built apart and reaches the item only once it is
 * complete.
 */
#include "runtime/foundation/lists/ListRef.h"

#include <algorithm>

namespace pardo {
namespace {

/// The lengths that the text items of the system class get in a list whose rows lie in slots.
struct DefaultLength {
    int16_t item;
    int32_t length;
};

constexpr DefaultLength kSlotLengths[] = {{64, 80}, {65, 80}, {66, 40}, {67, 20}, {68, 15}};

// Answers the fixed length for a file field whose number is in the table, and `otherwise` for any
// other item. File field 66 gets 40; file field 70, or an item 66 that is no file field, keeps
// `otherwise`.
int32_t slotLengthOf(const ItemRef& item, int32_t otherwise) {
    const auto entry = std::ranges::find(kSlotLengths, item.itemNumber(), &DefaultLength::item);
    return item.isFileField() && entry != std::end(kSlotLengths) ? entry->length : otherwise;
}

}  // namespace

// Takes over the list and points the handle at it; a list owned before is destroyed by the
// assignment. The ListValue itself does not move when its unique_ptr does, so the handle stays
// good after takeList().
ListValue& ListRef::own(std::unique_ptr<ListValue> list) {
    m_ownList = std::move(list);
    m_list = Handle(*m_ownList);
    return *m_ownList;
}

ListValue& ListRef::listOrNew() {
    // A stale handle counts as no list, so a holder whose list was destroyed elsewhere gets a new
    // one here.
    return isValid() ? *list() : own(std::make_unique<ListValue>());
}

void ListRef::bindToItem(ItemRef item) {
    // Emptied before the lookup, so that each way out below without a list leaves the holder empty
    // instead of on its former list.
    destroyList();
    if (!item.makePlain({false, true}, false)) return;
    Value* const value = currentItems().itemValuePointer(item, false);
    if (value && value->type() == DataType::List) m_list = Handle(value->getList());
}

void ListRef::assignCopy(const ListRef& source) {
    // A source without a list is copied as a list without rows and columns, so nothing of the old
    // contents remains.
    if (!source.isValid()) return define(ListKind::Variable);
    listOrNew().copyFrom(*source.list());
}

// The source is not const because it too gets an empty list when it has none.
ErrorCode ListRef::copyColumns(ListRef& source, bool bindingsOnly) {
    return listOrNew().copyColumns(source.listOrNew(), bindingsOnly);
}

ErrorCode ListRef::fromBinary(Bytes bytes, const ItemRef& item, ListValue::Form form) {
    // Read into a separate list, so the item keeps its old value until the bytes have been read,
    // and keeps it for good after an error that has a message.
    auto stored = std::make_unique<ListValue>();
    const ErrorCode error = stored->fromBinary(bytes, form);
    if (hasMessage(error)) {
        destroyList();
        return error;
    }
    own(std::move(stored));
    // Ownership goes to the item while the handle goes on referring to the same list. Without such
    // an item the holder stays the owner. An error without a message, such as Refused, still gets
    // here and is passed on with the list in place.
    if (Value* const value = currentItems().itemValuePointer(item, true)) value->setList(takeList());
    return error;
}

size_t ListRef::binarySize() const {
    return isValid() ? list()->binarySize() : 0;
}

void ListRef::writeBinary(MutableBytes destination) const {
    if (isValid()) list()->writeBinary(destination);
}

bool ListRef::isChanged() const {
    return isValid() && list()->isListChanged();
}

void ListRef::clearChanged() {
    if (isValid()) list()->clearListChanged();
}

ListKind ListRef::storageKind() const {
    return isValid() ? list()->storageKind() : ListKind::Variable;
}

int ListRef::columnCount() const {
    return isValid() ? list()->columnCount() : 0;
}

int32_t ListRef::rowCount() const {
    return isValid() ? list()->rowCount() : 0;
}

int32_t ListRef::maxRows() const {
    return isValid() ? list()->maxLines() : 0;
}

int32_t ListRef::currentRow() const {
    return isValid() ? list()->currentLine() : 0;
}

int ListRef::addColumn(int column, const ItemRef& item, int32_t length) {
    if (!isValid()) return 0;
    TypeDesc type = currentItems().getItemType(item);
    const bool hasSlots = storageKind() == ListKind::Slots || storageKind() == ListKind::FixedLayout;
    // A length above 0 wins, then the table for rows in slots, then the item's own type. For file
    // field 67 and length 0 that gives 20 in a list with slots and the type's length in a Variable
    // list; with length 30 it gives 30 in both.
    type.length = length > 0 ? length : hasSlots ? slotLengthOf(item, type.length) : type.length;
    return list()->defineColumn(column, item, type);
}

int ListRef::addTypedColumn(int column, const TypeDesc& type) {
    // The empty ItemRef leaves the column without an item, so only its type is defined.
    return isValid() ? list()->defineColumn(column, ItemRef(), type) : 0;
}

int ListRef::findColumn(const ItemRef& item) const {
    return isValid() ? list()->findColumnByItem(item) : 0;
}

ItemRef ListRef::getBinding(int column) const {
    return isValid() ? list()->getBinding(column) : ItemRef();
}

void ListRef::setBinding(int column, const ItemRef& item) {
    if (isValid()) list()->setBinding(column, item, true);
}

std::optional<ItemRef> ListRef::nextColumnValue(int& counter) const {
    if (isValid()) return list()->nextBinding(counter);
    // Reset as at the end of a walk, so that the same counter can start another one.
    counter = 0;
    return std::nullopt;
}

TypeDesc ListRef::getColumnType(int column) const {
    return isValid() ? list()->columnType(column) : TypeDesc{DataType::Untyped};
}

void ListRef::getCell(int32_t row, int column, DataType type, uint8_t subtype, Value& value,
                      Translate translate) const {
    // The value still gets the requested type, so a caller never goes on with what it held before.
    if (!isValid()) return value.setEmptyOfType(type, subtype);
    list()->getCellValue(row, column, type, subtype, value, translate);
}

Value* ListRef::cellPointer(int32_t row, int column, bool forEditing) const {
    return isValid() ? list()->cellAt(row, column, forEditing) : nullptr;
}

void ListRef::setCell(int32_t row, int column, const Value& value, Translate translate) {
    if (isValid()) list()->setCellAt(row, column, value, translate);
}

ErrorCode ListRef::loadRowToItems(ItemAccess* items, int32_t row, const ItemScope& scope, Bytes parameters) const {
    return isValid() ? list()->loadRowToItems(items ? *items : currentItems(), row, scope, parameters)
                     : ErrorCode::Refused;
}

ErrorCode ListRef::storeItemsToRow(ItemAccess* items, int32_t row, const ItemScope& scope, Bytes parameters) {
    return isValid() ? list()->storeItemsToRow(items ? *items : currentItems(), row, scope, parameters)
                     : ErrorCode::Refused;
}

int32_t ListRef::insertRow(int32_t position, std::string_view text, int32_t tag) {
    // The list takes `position` by reference and corrects it, so it must be read after the call.
    // Inserting at 9 in a list of 3 rows appends the row and answers 4.
    const ErrorCode error = isValid() ? list()->insertRow(position, text, tag) : ErrorCode::Refused;
    return error == ErrorCode::None ? position : -static_cast<int32_t>(error);
}

ErrorCode ListRef::deleteRow(int32_t row) {
    return isValid() ? list()->deleteRow(row) : ErrorCode::Refused;
}

ErrorCode ListRef::clearRow(int32_t row) {
    // ListValue::clearRow() reports nothing about a missing row, so the test has to be made here.
    if (!isValid() || !list()->hasRow(row)) return ErrorCode::Refused;
    list()->clearRow(row);
    return ErrorCode::None;
}

void ListRef::clear() {
    if (isValid()) list()->dropAll();
}

ErrorCode ListRef::setRowCount(int32_t count) {
    return isValid() ? list()->setRowCount(count) : ErrorCode::Refused;
}

ErrorCode ListRef::setCurrentRow(int32_t row) {
    return isValid() ? list()->setCurrentLine(row) : ErrorCode::Refused;
}

ErrorCode ListRef::setMaxLines(int32_t count) {
    if (!isValid()) return ErrorCode::Refused;
    // The list clamps the count without reporting it: with 10 rows, a count of 5 sets the limit to
    // 10 and still answers None.
    list()->setMaxLines(count);
    return ErrorCode::None;
}

CountedString ListRef::getRowText(int32_t row) const {
    return isValid() ? list()->getRowText(row) : CountedString();
}

int32_t ListRef::getRowTag(int32_t row) const {
    return isValid() ? list()->getRowTag(row) : 0;
}

ErrorCode ListRef::setRowText(int32_t row, std::string_view text, int32_t tag) {
    return isValid() ? list()->setRowText(row, text, tag) : ErrorCode::Refused;
}

bool ListRef::isRowFlagSet(int32_t row, RowFlag flag) const {
    return isValid() && list()->isRowFlagSet(row, flag);
}

ErrorCode ListRef::setRowFlag(int32_t row, bool on, RowFlag flag) {
    return isValid() ? list()->setRowFlag(row, on, flag) : ErrorCode::Refused;
}

ErrorCode ListRef::selectRows(Selection operation, int32_t from, int32_t to, bool breakable) {
    return isValid() ? list()->selectRows(operation, from, to, breakable) : ErrorCode::Refused;
}

ErrorCode ListRef::sort(RowOrder& order, bool breakable) {
    return isValid() ? list()->sortRows(order, breakable) : ErrorCode::Refused;
}

ErrorCode ListRef::openCursor(std::unique_ptr<RowFilter> filter, RowOrder* order, std::unique_ptr<ListCursor>& cursor,
                              bool breakable) {
    // An empty holder gets a list without rows, so that a cursor can be opened on it as well.
    ListValue& rows = listOrNew();
    cursor = std::make_unique<ListCursor>(std::move(filter));
    const ErrorCode error = order ? cursor->buildOrder(rows, *order, breakable) : ErrorCode::None;
    // A list that cannot be sorted is still walked, in its own order.
    if (error == ErrorCode::None || error == ErrorCode::Refused) return ErrorCode::None;
    cursor.reset();
    return error;
}

ErrorCode ListRef::stepCursor(ListCursor* cursor, ListCursor::Direction direction, int32_t& row) const {
    // The cursor is given the list anew on each step. When either is gone the walk just ends, and
    // `row` keeps its value.
    return isValid() && cursor ? cursor->step(*list(), direction, row) : ErrorCode::EndOfRecords;
}

}  // namespace pardo
