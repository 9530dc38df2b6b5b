#pragma once

#include <bit>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "runtime/datafiles/DataFileError.h"
#include "runtime/foundation/core/Bytes.h"
#include "runtime/library/LibraryClass.h"

namespace pardo {

class Library;

/// The class-data block of one system table: the 24-byte item-block header, then the table's own bytes; see
/// docs/formats/system-tables.md. A reader takes the block as the library loaded it: the header's numbers in this
/// machine's order, and the values of the tables that the library turns as well (fixSystemTableByteOrder). Bit 6 of
/// the flags tells a reader of any other table the order of the values after the header.
class TableBlock {
public:
    static constexpr size_t kHeaderLength = 24;
    static constexpr size_t kFlagsOffset = 0;
    static constexpr size_t kKindOffset = 1;
    static constexpr size_t kHeaderLengthOffset = 6;
    /// The four area lengths, at these offsets.
    static constexpr size_t kAreaOffsets[] = {8, 12, 16, 20};
    static constexpr uint8_t kFlags = 3;
    static constexpr uint8_t kOtherByteOrder = 0x40;

    /// Nothing when the bytes are too short for the header.
    static std::optional<TableBlock> of(Bytes stored);
    /// A new block of the given header length with the table's flags, every other byte zero.
    explicit TableBlock(size_t headerLength);

    Bytes bytes() const { return m_bytes; }
    MutableBytes mutableBytes() { return m_bytes; }
    size_t size() const { return m_bytes.size(); }

    /// The order of the values that follow the header.
    std::endian valueOrder() const;
    uint16_t headerLength() const { return loadLittle<uint16_t>(m_bytes, kHeaderLengthOffset); }
    uint32_t areaLength(int area) const { return loadLittle<uint32_t>(m_bytes, kAreaOffsets[area]); }
    void setAreaLength(int area, uint32_t length) { storeLittle<uint32_t>(m_bytes, kAreaOffsets[area], length); }

    /// The bytes from `offset` on, as many as lie within the block up to `length`.
    Bytes range(size_t offset, size_t length) const;
    /// A value after the header in the block's own order; nothing when it does not lie within the block.
    template <platform::StoredNumber T>
    std::optional<T> value(size_t offset) const {
        if (!fitsWithin(m_bytes.size(), offset, sizeof(T))) return std::nullopt;
        return platform::load<T>(m_bytes, offset, valueOrder());
    }
    /// Grows the block with zeros to reach at least `size` bytes.
    void growTo(size_t size);

private:
    explicit TableBlock(std::vector<uint8_t> bytes) : m_bytes(std::move(bytes)) {}
    std::vector<uint8_t> m_bytes;
};

/// Finding and writing the class of a system table in a library.
namespace table_class {

inline constexpr auto kNameOfOtherKind = static_cast<DataFileError>(1212);

/// Whether the library has a class of the name, and of which kind.
enum class Presence { Missing, OtherKind, Present };
Presence presence(Library& library, std::string_view name);

/// The stored block of the table; nothing when the class is missing, of another kind or cannot be read.
std::optional<TableBlock> read(Library& library, std::string_view name);
/// Creates the class when it is missing; 1212 when the name is that of a class of another kind.
[[nodiscard]] DataFileError write(Library& library, std::string_view name, const TableBlock& block);

}  // namespace table_class

}  // namespace pardo
