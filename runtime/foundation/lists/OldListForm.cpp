/*
 * Converts a list stored in the old binary form into rows and columns of a ListValue.
 * readOldList() limits the depth and turns fatal errors into codes, while OldListReader does one
 * pass: findAreas() checks the header and cuts the bytes into areas, defineColumn() turns each
 * descriptor into both a list column and a field of m_layout, and fillLastRow() reads row bytes
 * through that layout into cells. The steps depend on this order, since defining a column drops
 * the list's rows. The areas are views, so the bytes must outlive the reader.
 */
#include "runtime/foundation/lists/OldListForm.h"

#include <algorithm>
#include <bit>
#include <utility>

#include "platform/ScopeExit.h"
#include "runtime/foundation/definitions/DefinitionList.h"
#include "runtime/foundation/lists/ListValue.h"
#include "runtime/foundation/rows/ForeignRecord.h"
#include "runtime/foundation/text/CharMap.h"

namespace pardo {
namespace {

constexpr uint8_t kVersion = 1;
constexpr size_t kOldHeaderSize = 48;
constexpr size_t kDescriptorSize = 10;
/// Lists inside lists are converted as they are met, so their depth is limited.
constexpr int kMaxNesting = 32;

namespace header {
enum Offset {
    Version = 0,
    Kind = 1,
    OrderMark = 2,
    Length = 6,
    DescriptorsSize = 8,
    NamesSize = 12,
    OffsetsSize = 16,
    RowDataSize = 20,
    ColumnCount = 24,
    RowSize = 30,
    CurrentLine = 32,
    LineCount = 36,
    MaxLines = 40,
};
}

namespace descriptor {
enum Offset { Type = 0, Subtype = 1, Length = 2, NameOffset = 4 };
}

/// A row starts with its marks and, in a list of variable rows, its length.
constexpr uint32_t kRowLengthOffset = 1;
// Behind the marks byte in fixed rows; in variable rows also behind four bytes of length, so 1 + 4
// = 5.
constexpr uint32_t kFirstFixedRowField = 1;
constexpr uint32_t kFirstVariableRowField = 5;

bool liesInVariablePart(StorageCode code) {
    using enum StorageCode;
    return code == Binary || code == Picture || code == OldLongText || code == OldLongNationalText || code == OldList;
}

// Tries the name as stored first, and in its inbound-mapped form only when that finds nothing and
// the map reports a conversion.
std::optional<ItemRef> itemNamed(CountedString name) {
    const std::optional<ItemScope> scope = itemNames().currentNamingScope();
    if (!scope || name.empty()) return std::nullopt;
    if (auto item = itemNames().resolveItemName(*scope, name)) return item;
    if (inboundMap().convertBuffer(name.mutableBytes()) == 0) return std::nullopt;
    return itemNames().resolveItemName(*scope, name);
}

class OldListReader {
public:
    OldListReader(Bytes bytes, ListValue& list) : m_bytes(bytes), m_list(list) {}

    ErrorCode read() {
        if (!findAreas()) return ErrorCode::Refused;
        m_list.redefine(m_variable ? ListKind::Variable : ListKind::Slots);
        m_layout.variableOffset = m_variable ? kFirstVariableRowField : kFirstFixedRowField;
        for (size_t offset = 0; offset < m_descriptors.size(); offset += kDescriptorSize)
            defineColumn(m_descriptors.subspan(offset, kDescriptorSize));

        // A 64-bit counter can step past the largest 32-bit line count without overflow. A
        // negative count reads no rows.
        for (int64_t row = 1; row <= number<int32_t>(header::LineCount); ++row) {
            const std::optional<Bytes> bytes = m_variable ? variableRow(row) : fixedRow(row);
            if (!bytes) return ErrorCode::Refused;
            if (const ErrorCode error = m_list.appendRow(); error != ErrorCode::None) return error;
            // fillLastRow() looks at the first byte, so a row without bytes just stays as
            // appendRow() made it.
            if (!bytes->empty()) fillLastRow(*bytes);
        }
        // These come after the rows because both are bounded by the line count: the maximum cannot
        // go below it, and the current line reaches at most one past it.
        m_list.setMaxLines(number<int32_t>(header::MaxLines));
        m_list.setCurrentLine(number<int32_t>(header::CurrentLine));
        return ErrorCode::None;
    }

private:
    template <class T>
    T number(size_t offset) const {
        return platform::load<T>(m_bytes, offset, m_order);
    }

    bool findAreas() {
        if (m_bytes.size() < kOldHeaderSize || m_bytes[header::Version] != kVersion || m_bytes[header::Kind] > 1)
            return false;
        m_variable = m_bytes[header::Kind] == 1;
        // The mark is read as little-endian whatever the order: bytes 00 01 give 256, more than
        // 255, and mean big-endian. This has to be settled before number() reads a field.
        if (loadLittle<uint16_t>(m_bytes, header::OrderMark) > UINT8_MAX) m_order = std::endian::big;

        // The areas lie in this order, with the names last, although the header gives the names'
        // size second.
        const std::pair<Bytes*, header::Offset> areas[] = {{&m_descriptors, header::DescriptorsSize},
                                                           {&m_rowOffsets, header::OffsetsSize},
                                                           {&m_rowData, header::RowDataSize},
                                                           {&m_names, header::NamesSize}};
        size_t offset = kOldHeaderSize;
        for (const auto& [area, sizeField] : areas) {
            const size_t size = number<uint32_t>(sizeField);
            if (!fitsWithin(m_bytes.size(), offset, size)) return false;
            *area = m_bytes.subspan(offset, size);
            offset += size;
        }
        if (offset - kOldHeaderSize + number<uint16_t>(header::Length) > m_bytes.size()) return false;
        const size_t columns = number<uint16_t>(header::ColumnCount);
        // The exact match lets read() cut whole descriptors, 30 bytes for 3 columns, and the limit
        // keeps ListValue::defineColumn() from running out of columns.
        return columns <= list_column::kLastReal && m_descriptors.size() == columns * kDescriptorSize;
    }

    // A name is a length byte and its characters: at offset 5, a 3 means bytes 6 to 8. Offset 0
    // stands for no name.
    std::string_view nameAt(size_t offset) const {
        if (offset == 0 || offset >= m_names.size() || !fitsWithin(m_names.size(), offset + 1, m_names[offset]))
            return {};
        return asText(m_names.subspan(offset + 1, m_names[offset]));
    }

    void defineColumn(Bytes entry) {
        const TypeDesc old{static_cast<DataType>(entry[descriptor::Type]), entry[descriptor::Subtype],
                           platform::load<uint16_t>(entry, descriptor::Length, m_order)};
        ForeignLayout::Field& field = m_layout.fields.emplace_back();
        field.code = storageCodeFor(old.type, old.subtype);
        field.variable = m_variable && liesInVariablePart(field.code);
        // Fields with a fixed place follow one another, and variableOffset ends up behind the
        // last. In a variable row a first field 4 wide takes offset 5 and the next starts at 9.
        if (!field.variable) {
            field.offset = m_layout.variableOffset;
            field.width = storageCodeWidth(field.code) != 0 ? storageCodeWidth(field.code) : old.length;
            m_layout.variableOffset += field.width;
        }

        // Column 0 with no item adds a new column, so column numbers run in step with
        // m_layout.fields, as fillLastRow() needs.
        const int column = m_list.defineColumn(0, ItemRef(), convertOldType(old));
        const std::string_view name = nameAt(platform::load<uint32_t>(entry, descriptor::NameOffset, m_order));
        if (!name.empty()) m_list.definitions()->setName(column, name);
        if (const std::optional<ItemRef> item = itemNamed(name)) m_list.setBinding(column, *item, true);
    }

    std::optional<Bytes> fixedRow(int64_t row) const {
        const size_t size = number<uint16_t>(header::RowSize);
        // Row 1 starts one row size into the area: with size 20 it takes bytes 20 to 39. Size 0
        // would pass the bounds check for every row.
        if (size == 0 || !fitsWithin(m_rowData.size(), row * size, size)) return std::nullopt;
        return m_rowData.subspan(row * size, size);
    }

    /// No bytes for a row that was never filled in.
    std::optional<Bytes> variableRow(int64_t row) {
        const size_t entry = (row - 1) * sizeof(uint32_t);
        if (!fitsWithin(m_rowOffsets.size(), entry, sizeof(uint32_t))) return std::nullopt;
        const size_t offset = platform::load<uint32_t>(m_rowOffsets, entry, m_order);
        if (offset == 0) return Bytes();
        if (!fitsWithin(m_rowData.size(), offset, kFirstVariableRowField)) return std::nullopt;

        // Big-endian even when the header's order is little. The length counts from the marks
        // byte, not from the first field.
        const size_t length = loadBig<uint32_t>(m_rowData, offset + kRowLengthOffset);
        // Rows do not overlap, so together they cannot be longer than their area.
        m_rowBytesRead += length;
        if (!fitsWithin(m_rowData.size(), offset, length) || m_rowBytesRead > m_rowData.size()) return std::nullopt;
        return m_rowData.subspan(offset, length);
    }

    void fillLastRow(Bytes bytes) {
        const int32_t row = m_list.rowCount();
        const ForeignRecord record(m_layout, bytes, inboundMap().isActive() ? &inboundMap().table() : nullptr);
        for (int column = 1; column <= record.columnCount(); ++column)
            m_list.setCellAt(row, column, record.loadForeignCell(column, m_list.storedColumnType(column)));
        // Both marks share the first byte, so 3 sets Selected and Saved.
        for (const RowFlag flag : {RowFlag::Selected, RowFlag::Saved})
            m_list.setRowFlag(row, (bytes.front() & static_cast<uint8_t>(flag)) != 0, flag);
    }

    Bytes m_bytes;
    ListValue& m_list;
    std::endian m_order = std::endian::little;
    bool m_variable = false;
    Bytes m_descriptors;
    Bytes m_rowOffsets;
    Bytes m_rowData;
    Bytes m_names;
    ForeignLayout m_layout;
    uint64_t m_rowBytesRead = 0;
};

}  // namespace

ErrorCode readOldList(Bytes bytes, ListValue& list) {
    static int nesting = 0;
    // Set up before the count goes up, so that the refusal at level 33 also takes its step back.
    const platform::ScopeExit leave([] { --nesting; });
    if (++nesting > kMaxNesting) return ErrorCode::ListStorage;
    try {
        const ErrorCode error = OldListReader(bytes, list).read();
        // Writes the last filled row back. It stays inside the try because a row that does not fit
        // its slot raises a fatal error here.
        list.loadRow(ListValue::kNoRow);
        return error;
    } catch (const FatalError& error) {
        return error.code();
    }
}

}  // namespace pardo
