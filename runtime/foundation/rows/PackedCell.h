#pragma once

#include <cstdint>
#include <optional>

#include "runtime/foundation/core/Bytes.h"
#include "runtime/foundation/values/StorageCode.h"

/// The cells of a packed row; see docs/formats/packed-rows.md.
namespace pardo {

/// The top three bits of a cell's tag byte. The others are its storage code.
enum class CellClass : uint8_t { Absent, Empty, Null, Fixed, Variable, Apart, One, End };

constexpr int kCellClassShift = 5;

constexpr uint8_t cellTag(CellClass cellClass, StorageCode code) {
    return static_cast<uint8_t>(static_cast<int>(cellClass) << kCellClassShift | static_cast<int>(code));
}

constexpr CellClass classOfTag(uint8_t tag) {
    return static_cast<CellClass>(tag >> kCellClassShift);
}

constexpr StorageCode codeOfTag(uint8_t tag) {
    return static_cast<StorageCode>(tag & ((1 << kCellClassShift) - 1));
}

constexpr uint8_t kEndTag = cellTag(CellClass::End, StorageCode::None);

/// The length of the reference that a cell of class Apart holds in place of its data.
constexpr size_t kExternalReferenceSize = 4;

/// A view of one column of a packed row. A column that a run covers, or that lies behind the end, has no code.
struct PackedCell {
    Bytes data;
    CellClass cellClass = CellClass::Absent;
    StorageCode code = StorageCode::None;

    bool readsAsNull(bool absentIsNull) const {
        return cellClass == CellClass::Null || (cellClass == CellClass::Absent && absentIsNull);
    }
    bool isText() const {
        return cellClass == CellClass::Variable && (code == StorageCode::Text || code == StorageCode::NationalText);
    }
};

/// The length in front of a field of variable length: one byte up to 253, else a mark and 16 or 32 bits.
struct LengthPrefix {
    static constexpr uint8_t kMark16 = 254;
    static constexpr uint8_t kMark32 = 255;

    size_t size = 0;    ///< Of the prefix itself.
    size_t length = 0;  ///< Of the data behind it.

    /// The shortest prefix for a length.
    static constexpr LengthPrefix of(size_t length) {
        return {1 + (length < kMark16 ? 0 : length <= UINT16_MAX ? sizeof(uint16_t) : sizeof(uint32_t)), length};
    }

    void write(MutableBytes destination) const {
        if (size == 1) return storeBig<uint8_t>(destination, 0, static_cast<uint8_t>(length));
        const bool isShort = size == 1 + sizeof(uint16_t);
        storeBig<uint8_t>(destination, 0, isShort ? kMark16 : kMark32);
        if (isShort) return storeBig<uint16_t>(destination, 1, static_cast<uint16_t>(length));
        storeBig<uint32_t>(destination, 1, static_cast<uint32_t>(length));
    }
};

/// Reads the prefix at the front of the bytes. Nothing unless both it and its data lie within them.
[[gnu::always_inline]] inline std::optional<LengthPrefix> packedLengthPrefix(Bytes bytes) {
    if (bytes.empty()) return std::nullopt;
    LengthPrefix prefix{1, bytes.front()};
    if (prefix.length >= LengthPrefix::kMark16) [[unlikely]] {
        const bool isShort = prefix.length == LengthPrefix::kMark16;
        prefix.size += isShort ? sizeof(uint16_t) : sizeof(uint32_t);
        if (bytes.size() < prefix.size) return std::nullopt;
        prefix.length = isShort ? loadBig<uint16_t>(bytes, 1) : loadBig<uint32_t>(bytes, 1);
    }
    return fitsWithin(bytes.size(), prefix.size, prefix.length) ? std::optional(prefix) : std::nullopt;
}

/// One step of a walk over the cells of a row: a cell, or a run that covers several columns.
struct CellStep {
    PackedCell cell;
    size_t size = 0;  ///< 0 at the end tag, and where the row is damaged.
    size_t columns = 1;
};

constexpr size_t kRunSize = 2;

/// Reads the cell or run that has this tag. The bytes behind the tag must hold all of it.
[[gnu::always_inline]] inline CellStep readCellStep(uint8_t tag, Bytes rest) {
    static constexpr uint8_t kOne = 1;
    const CellClass cellClass = classOfTag(tag);
    const StorageCode code = codeOfTag(tag);
    if (code == StorageCode::None) [[unlikely]] {
        if (cellClass > CellClass::Null || rest.empty()) return {};
        return {{{}, cellClass}, kRunSize, rest.front()};
    }
    if (cellClass == CellClass::Variable) {
        const std::optional<LengthPrefix> prefix = packedLengthPrefix(rest);
        if (!prefix) return {};
        return {{rest.subspan(prefix->size, prefix->length), cellClass, code}, 1 + prefix->size + prefix->length};
    }
    if (cellClass == CellClass::Fixed || cellClass == CellClass::Apart) {
        const size_t length = cellClass == CellClass::Fixed ? storageCodeWidth(code) : kExternalReferenceSize;
        if (length > rest.size()) return {};
        return {{rest.first(length), cellClass, code}, 1 + length};
    }
    if (cellClass == CellClass::One) return {{{&kOne, 1}, cellClass, StorageCode::Byte}, 1};
    return {{{}, cellClass == CellClass::End ? CellClass::Empty : cellClass, code}, 1};
}

/// The same for the one at the front of the bytes.
[[gnu::always_inline]] inline CellStep readCellStep(Bytes bytes) {
    return bytes.empty() ? CellStep() : readCellStep(bytes.front(), bytes.subspan(1));
}

}  // namespace pardo
