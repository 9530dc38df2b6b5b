// ListValue: the binary form; see docs/formats/lists.md.

#include <algorithm>
#include <memory>
#include <utility>

#include "runtime/foundation/definitions/DefinitionList.h"
#include "runtime/foundation/lists/ListValue.h"
#include "runtime/foundation/lists/OldListForm.h"
#include "runtime/foundation/lists/RowHeader.h"

namespace pardo {
namespace {

// A stored list names its way of binding in its first byte. With this value the columns are bound
// by looking up their names, with the next by the items linked in the definitions. writeBinary
// writes this one.
constexpr uint8_t kBoundByName = 0x81;
constexpr uint8_t kBoundByReference = 0x82;
// The last field starts at 28 and takes four bytes. A list that is read may have a header of
// another length.
constexpr size_t kHeaderSize = 32;

namespace field {
// Form and Kind take one byte each, HeaderLength two and the others four, with the high byte
// first.
enum Offset {
    Form = 0,
    Kind = 1,
    HeaderLength = 2,
    RowsStart = 4,
    RowsEnd = 8,
    RowSize = 12,
    LineCount = 16,
    MaxLines = 20,
    CurrentLine = 24,
    LengthBound = 28,
};
}

/// The header of a stored list, and the two areas that it marks out.
class StoredList {
public:
    /// Nothing unless the header makes sense and both areas lie within the bytes.
    static std::optional<StoredList> read(Bytes bytes) {
        // The fields before RowsStart must be there before form, kind and header length are looked
        // at. The kind is limited here because it is cast to a ListKind later.
        if (bytes.size() < field::RowsStart || bytes[field::Kind] > static_cast<uint8_t>(ListKind::FixedLayout))
            return std::nullopt;
        if (bytes[field::Form] != kBoundByName && bytes[field::Form] != kBoundByReference) return std::nullopt;
        const int64_t headerLength = loadBig<uint16_t>(bytes, field::HeaderLength);
        if (headerLength > std::ssize(bytes)) return std::nullopt;

        StoredList list;
        // Set before the stored header is copied over it. A header of 20 bytes ends before this
        // field and so keeps the limit, where the zeroed array would say 0.
        storeBig<int32_t>(list.m_header, field::MaxLines, ListValue::kMaxLines);
        copyBytes(bytes.first(headerLength), list.m_header);
        const int64_t start = list.number(field::RowsStart);
        const int64_t end = list.number(field::RowsEnd);
        const int64_t bound = list.number(field::LengthBound);
        // The chain headerLength <= start <= end <= size keeps both subspans below within the
        // bytes. A bound of 0 means that there is none.
        if (start < headerLength || end < start || end > std::ssize(bytes) || (bound != 0 && end > bound))
            return std::nullopt;
        if (list.number(field::LineCount) < 0) return std::nullopt;
        // With a header of 32 bytes, start 80 and end 200, the definitions take 48 bytes and the
        // rows 120.
        list.m_definitions = bytes.subspan(headerLength, start - headerLength);
        list.m_rows = bytes.subspan(start, end - start);
        return list;
    }

    // Reads the copied header and not the bytes, so a field that a short header lacks gives its
    // preset value.
    int32_t number(field::Offset offset) const { return loadBig<int32_t>(m_header, offset); }
    Bytes definitions() const { return m_definitions; }
    Bytes rows() const { return m_rows; }

private:
    std::array<uint8_t, kHeaderSize> m_header{};
    // Both areas are views of the bytes given to read, which must outlive this object.
    Bytes m_definitions;
    Bytes m_rows;
};

}  // namespace

// Has to match what writeBinary puts after the definitions: the reserved bytes come first, but
// only in a list without slots.
size_t ListValue::rowDataSize() const {
    return hasStorage() ? m_rows.usedBytes() + (hasSlots() ? 0 : m_reservedBytes.size()) : 0;
}

size_t ListValue::binarySize(Columns columns) {
    if (m_rowCount == 0 && columnCount() == 0) return 0;
    // Comes before measuring, since changed cells of the loaded row may alter its stored length.
    writeBack();
    return kHeaderSize + (columns == Columns::Include && definitions() ? definitions()->binarySize() : 0) +
           rowDataSize();
}

void ListValue::writeBinary(MutableBytes destination, Columns columns) {
    const size_t end = binarySize(columns);
    if (end == 0) return;
    // The offsets are read back as signed 32-bit numbers, so a larger size could not be expressed.
    if (end > destination.size() || end > INT32_MAX) fatalError(ErrorCode::ValueTooLarge);
    // Found by counting back from the end, which leaves the definitions whatever lies between:
    // with end 200 and 120 bytes of rows, start is 80.
    const size_t start = end - rowDataSize();

    destination[field::Form] = kBoundByName;
    destination[field::Kind] = static_cast<uint8_t>(m_kind);
    storeBig<uint16_t>(destination, field::HeaderLength, kHeaderSize);
    storeBig<uint32_t>(destination, field::RowsStart, start);
    storeBig<uint32_t>(destination, field::RowsEnd, end);
    storeBig<uint32_t>(destination, field::RowSize, m_emptyRow.size());
    storeBig<int32_t>(destination, field::LineCount, m_rowCount);
    storeBig<int32_t>(destination, field::MaxLines, m_maxLines);
    storeBig<int32_t>(destination, field::CurrentLine, m_currentLine);
    storeBig<int32_t>(destination, field::LengthBound, 0);
    // A start beyond the header means that definitions were included and took up bytes, so the
    // pointer is not null here.
    if (start > kHeaderSize) definitions()->writeBinary(destination.subspan(kHeaderSize, start - kHeaderSize));

    MutableBytes rest = destination.subspan(start, end - start);
    // readRows takes the reserved bytes off in the same way before it looks for the first row.
    if (!hasSlots()) rest = rest.subspan(copyBytes(m_reservedBytes, rest));
    // Starts at the entry for row 0, which the line count leaves out: a list of three rows writes
    // four entries.
    for (size_t row = 0; row < m_rows.size(); ++row) rest = rest.subspan(copyBytes(m_rows.at(row), rest));
}

// A list without rows and columns gives an empty handle. fromBinary refuses that in the current
// form, but leaves an empty list as well.
MemHandle ListValue::toBinary() {
    MemHandle form;
    form.setSize(binarySize());
    writeBinary(form.mutableBytes());
    return form;
}

/// Reads into a new list first, since the bytes may lie in this one and a failure must leave nothing half read.
template <class Read>
ErrorCode ListValue::replaceBy(Read read) {
    ListValue stored;
    const ErrorCode error = read(stored);
    ListValue empty;
    // After an error this list is empty, not what it was before. The old state moves into one of
    // the two locals and lasts until the return, so the bytes stay readable during the read.
    swapState(error == ErrorCode::None ? stored : empty);
    m_linkedLists.clear();
    clearListChanged();
    return error;
}

ErrorCode ListValue::fromBinary(Bytes bytes, Form form) {
    return replaceBy([&](ListValue& list) {
        return form == Form::Old ? readOldList(bytes, list) : list.readCurrentForm(bytes, nullptr);
    });
}

// Definitions given here take the place of the stored ones, and the columns then get no bindings
// from the bytes.
ErrorCode ListValue::fromBinary(Bytes bytes, MaybeOwned<DefinitionList> definitions) {
    return replaceBy([&](ListValue& list) { return list.readCurrentForm(bytes, std::move(definitions)); });
}

ErrorCode ListValue::readCurrentForm(Bytes bytes, MaybeOwned<DefinitionList> definitions) {
    const std::optional<StoredList> stored = StoredList::read(bytes);
    if (!stored) return ErrorCode::Refused;
    // Must precede setDefinitions, which builds the fixed layout according to the kind, and
    // readRows, which asks whether there are slots.
    m_kind = static_cast<ListKind>(bytes[field::Kind]);

    const bool hasOwnColumns = !definitions && !stored->definitions().empty();
    if (hasOwnColumns) {
        definitions = std::make_unique<DefinitionList>();
        if (const ErrorCode error = definitions->fromBinary(stored->definitions()); error != ErrorCode::None)
            return error;
    }
    setDefinitions(std::move(definitions), false);
    // Needs the definitions in place, as setBinding ignores a column beyond the column count.
    if (hasOwnColumns) bindStoredColumns(bytes[field::Form] == kBoundByName);

    const ErrorCode error = readRows(stored->rows(), stored->number(field::LineCount), stored->number(field::RowSize));
    setMaxLines(stored->number(field::MaxLines));
    // Follows readRows, which sets the row count. With three rows, 9 becomes 4 and -2 becomes 0.
    m_currentLine = std::clamp(stored->number(field::CurrentLine), 0, m_rowCount + 1);
    return error;
}

ErrorCode ListValue::readRows(Bytes data, int32_t count, int64_t slotSize) {
    if (count == 0) return ErrorCode::None;
    // The slot size comes from the bytes, so it is held to the size of the data before
    // prepareEmptyRow uses it.
    if (hasSlots() && (slotSize < int64_t{row_header::kEmptyRowLength} || slotSize > std::ssize(data)))
        return ErrorCode::Refused;
    // A change to a row spreads it over the whole layout, so that must not be larger than the stored slots.
    if (m_kind == ListKind::FixedLayout && std::cmp_less(slotSize, buildFixedLayout(row_header::kFlagsOnly)))
        return ErrorCode::Refused;
    prepareEmptyRow(slotSize);
    if (!hasSlots()) data = data.subspan(copyBytes(data, m_reservedBytes));

    // Runs from row 0 up to and including count. With slots of 40 bytes and three rows it uses 160
    // bytes.
    for (int32_t row = 0; row <= count; ++row) {
        // Without slots each row tells its own length, and one that cannot be read counts as 0.
        const size_t length = hasSlots() ? m_emptyRow.size() : row_header::rowLength(data).value_or(0);
        if (length < m_emptyRow.size() || length > data.size() || data.front() < row_header::kFlagsOnly)
            return ErrorCode::Refused;
        if (!m_rows.insert(row, 1, data.first(length))) return ErrorCode::OutOfMemory;
        data = data.subspan(length);
    }
    m_rowCount = count;
    return ErrorCode::None;
}

// Binds nothing when there is no current naming scope, even by reference. An item that cannot be
// resolved leaves its column unbound, and the stored column names are kept.
void ListValue::bindStoredColumns(bool byName) {
    const std::optional<ItemScope> scope = itemNames().currentNamingScope();
    for (int column = 1; scope && column <= columnCount(); ++column) {
        const std::optional<ItemRef> item = byName ? itemNames().resolveItemName(*scope, definitions()->getName(column))
                                                   : definitions()->getLinkedItem(column);
        if (item) setBinding(column, *item, false);
    }
}

}  // namespace pardo
