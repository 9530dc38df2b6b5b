#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "runtime/foundation/core/Bytes.h"

namespace pardo {
class CharMap;
}  // namespace pardo

/// Records of the older library format; see docs/formats/older-libraries.md.
namespace pardo::older {

constexpr size_t kBlockSize = 512;
constexpr size_t kBlockData = 508;
constexpr size_t kLinkOffset = 508;
constexpr size_t kKindOffset = 510;
constexpr size_t kStartOffset = 511;
constexpr uint8_t kRecordStart = 1;

constexpr uint8_t kBigEndianFlag = 0x40;
constexpr uint8_t kVersionMask = 0xBF;

/// The record header, the first 24 bytes of a record.
namespace header {
constexpr size_t kFormat = 0;
constexpr size_t kKind = 1;
constexpr size_t kBlockCount = 2;
constexpr size_t kLastBlock = 4;
constexpr size_t kHeaderLength = 6;
constexpr size_t kAreaLengths = 8;  ///< four u32
constexpr size_t kSize = 24;
}  // namespace header

namespace record_kind {
constexpr uint8_t kFileClass = 1;
constexpr uint8_t kWindow = 2;
constexpr uint8_t kReport = 3;
constexpr uint8_t kRowTable = 4;
constexpr uint8_t kMethods = 5;
constexpr uint8_t kLibraryHeader = 14;
constexpr uint8_t kDirectory = 15;
}  // namespace record_kind

/// One record of an older library, read whole, with the byte order it was written in. Every read is checked
/// against the record's bytes: one that would reach outside gives nothing and marks the record damaged, so that a
/// damaged offset or count is refused instead of followed.
class OlderRecordBlock {
public:
    OlderRecordBlock() = default;
    OlderRecordBlock(std::vector<uint8_t> bytes, bool bigEndian) : m_bytes(std::move(bytes)), m_bigEndian(bigEndian) {}

    bool bigEndian() const { return m_bigEndian; }
    /// The character map through which the record's names and texts are read: that of a little-endian library of
    /// version 3, whose characters are not this runtime's; null for none.
    void setTextMap(const CharMap* map) { m_textMap = map; }
    const CharMap* textMap() const { return m_textMap; }
    /// The bytes of a text of the record, through its character map.
    std::vector<uint8_t> mappedText(std::vector<uint8_t> text) const;
    Bytes bytes() const { return m_bytes; }
    size_t size() const { return m_bytes.size(); }
    /// Whether a read went outside the record.
    bool damaged() const { return m_damaged; }

    uint8_t kind() const { return byte(header::kKind); }
    uint8_t version() const { return byte(header::kFormat) & kVersionMask; }
    int headerLength() const { return static_cast<int16_t>(u16(header::kHeaderLength)); }
    uint32_t areaLength(int area) const { return u32(header::kAreaLengths + 4 * static_cast<size_t>(area - 1)); }
    /// The record's stated length: the fixed part and the four areas.
    uint64_t statedLength() const;
    /// Where an area begins; the areas follow the fixed part in the order 1, 3, 4, 2.
    size_t areaStart(int area) const;

    uint8_t byte(size_t offset) const;
    uint16_t u16(size_t offset) const;
    uint32_t u32(size_t offset) const;
    /// A counted text (length byte, then the characters), at most `capacity` characters, through the character map.
    std::string countedText(size_t offset, size_t capacity = 255) const;
    /// The name item at an offset into the fourth area: a counted name, then a counted description.
    struct NameItem {
        std::string name;
        std::string description;
    };
    NameItem nameItem(uint32_t offsetInFourthArea) const;

    // Changes, for the upgrade of older versions; a change outside the record is ignored.
    void setByte(size_t offset, uint8_t value);
    void setU16(size_t offset, uint16_t value);
    void clear(size_t offset, size_t length);
    /// Moves the second area from behind the first to behind the fourth, where version 4 keeps it.
    void moveSecondAreaLast();

private:
    bool reaches(size_t offset, size_t length) const;

    std::vector<uint8_t> m_bytes;
    bool m_bigEndian = false;
    const CharMap* m_textMap = nullptr;
    mutable bool m_damaged = false;
};

}  // namespace pardo::older
