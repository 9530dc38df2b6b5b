/*
 * Keeps a header and four areas packed without gaps in one memory block and edits them in place. A
 * read goes from a place, which is an item or a table entry, to the offset in its last four bytes,
 * and from there to the datum in the matching data area. A change of length goes through
 * resizeArea, which also corrects the area's length in the header; moveOffsets then corrects the
 * offsets that point past the change. Both need a sound block, so that is tested first, directly
 * or through placeCount, which finds no places in a damaged one.
 */
#include "runtime/library/classes/ClassBlock.h"

#include <algorithm>
#include <vector>

namespace pardo {
namespace {

constexpr size_t kFlagsOffset = 0;
constexpr size_t kKindOffset = 1;
// The 16-bit numbers stand at 2, 4 and 6 and the 32-bit lengths at 8, 12, 16 and 20, which fills
// the 24 bytes of the smallest header.
constexpr size_t kFirstNumberOffset = 2;
constexpr size_t kHeaderLengthOffset = 6;
constexpr size_t kLengthsOffset = 8;
constexpr uint8_t kBigEndianInFile = 0x40;

/// Where the header has the length of each area. That of the item data stands second.
constexpr size_t kLengthOffsets[] = {8, 16, 20, 12};

/// A data area begins with a byte that is no datum, so that offset 0 can mean "none".
constexpr size_t kEmptyDataArea = 1;

// A record has this mark, a zero byte, its 16-bit length and then its bytes. The length counts the
// head too, so 10 bytes are stored as 14.
constexpr uint8_t kRecordMark = 1;
constexpr size_t kRecordLengthOffset = 2;
constexpr size_t kRecordHeadSize = 4;

/// More places than this can only come from a wrong number.
constexpr size_t kMaxAreaLength = INT32_MAX;

}  // namespace

// Only a block under 24 bytes is made new. A longer one with impossible lengths is kept, and
// isSound rejects it later.
ClassBlock::ClassBlock(MemHandle& block, size_t itemSize, uint8_t kind, size_t headerLength)
    : m_block(block), m_itemSize(itemSize) {
    if (block.size() < kMinHeaderLength) initBlock(0, kind, headerLength);
}

// With a 24-byte header the new block has 26 bytes: items and table are empty, and each data area
// holds just its lead byte.
void ClassBlock::initBlock(uint8_t flags, uint8_t kind, size_t headerLength) {
    headerLength = std::clamp<size_t>(headerLength, kMinHeaderLength, INT16_MAX);
    m_block.setSize(headerLength + 2 * kEmptyDataArea);
    const MutableBytes bytes = m_block.mutableBytes();
    zeroBytes(bytes);
    // The numbers are stored little-endian from here on, so the flag must not say otherwise.
    bytes[kFlagsOffset] = flags & ~kBigEndianInFile;
    bytes[kKindOffset] = kind;
    storeLittle<uint16_t>(bytes, kHeaderLengthOffset, static_cast<uint16_t>(headerLength));
    for (const Area area : {kTableData, kItemData}) storeLittle<uint32_t>(bytes, kLengthOffsets[area], kEmptyDataArea);
}

// Reverses each number where it stands. The flag stays set, so a second call on the same bytes
// turns them back.
bool ClassBlock::turnByteOrder(MutableBytes block) {
    if (block.size() < kMinHeaderLength || (block[kFlagsOffset] & kBigEndianInFile) == 0) return false;
    for (size_t offset = kFirstNumberOffset; offset < kMinHeaderLength;) {
        const size_t width = offset < kLengthsOffset ? sizeof(uint16_t) : sizeof(uint32_t);
        std::ranges::reverse(block.subspan(offset, width));
        offset += width;
    }
    return true;
}

size_t ClassBlock::variableItemLength(Bytes datum) const {
    return size_t{1} + datum.front();
}

// After a name of 3 bytes the length stands at 1 + 3 + 2 = 6 and the data at 8, so a length of 5
// gives 13. If the bytes end before the data would begin, the result is larger than their size,
// which shows that the datum is cut off.
size_t ClassBlock::secondItemLength(Bytes datum) const {
    const size_t lengthOffset = size_t{1} + datum.front() + sizeof(uint16_t);
    const size_t dataOffset = lengthOffset + sizeof(uint16_t);
    return dataOffset + (dataOffset <= datum.size() ? loadLittle<uint16_t>(datum, lengthOffset) : 0);
}

// The size is tested first because startOf reads the header. Spare bytes behind the last area are
// allowed.
bool ClassBlock::isSound() const {
    return m_block.size() >= kMinHeaderLength && startOf(kItems) >= kMinHeaderLength && startOf(kEnd) <= m_block.size();
}

size_t ClassBlock::lengthOf(Area area) const {
    return loadLittle<uint32_t>(m_block.bytes(), kLengthOffsets[area]);
}

// Starts are not stored but summed: a 24-byte header, 16 bytes of items and a table of 8 put the
// table data at 48.
size_t ClassBlock::startOf(Area area) const {
    size_t start = loadLittle<uint16_t>(m_block.bytes(), kHeaderLengthOffset);
    for (int before = kItems; before < area; ++before) start += lengthOf(static_cast<Area>(before));
    return start;
}

MutableBytes ClassBlock::bytesOf(Area area) const {
    return isSound() ? m_block.mutableBytes().subspan(startOf(area), lengthOf(area)) : MutableBytes();
}

size_t ClassBlock::usedSize() const {
    return isSound() ? startOf(kEnd) : 0;
}

DataFileError ClassBlock::resizeBlock(size_t size) {
    // Only the used size depends on the header, so an explicit size works on a damaged block too.
    if (size == 0 && !isSound()) return DataFileError::LibraryDamaged;
    const size_t before = m_block.size();
    m_block.setSize(size == 0 ? usedSize() : size);
    zeroBytes(m_block.mutableBytes().subspan(std::min(before, m_block.size())));
    return DataFileError::None;
}

/// Replaces a stretch that lies within the area by zeros, and gives those.
MutableBytes ClassBlock::resizeArea(Area area, size_t offset, size_t oldLength, size_t newLength) {
    const MutableBytes stretch = m_block.splice(startOf(area) + offset, oldLength, newLength);
    zeroBytes(stretch);
    // The header lies before every area, so the old length is still readable after the splice.
    // Offsets to data behind the stretch are left for the caller to correct.
    const auto length = static_cast<uint32_t>(lengthOf(area) - oldLength + newLength);
    storeLittle<uint32_t>(m_block.mutableBytes(), kLengthOffsets[area], length);
    return stretch;
}

// A remainder too short for a place is not counted: 20 bytes in steps of 8 are 2 places.
size_t ClassBlock::placeCount(const Places& places) const {
    return places.step == 0 ? 0 : bytesOf(places.area).size() / places.step;
}

DataFileError ClassBlock::growTo(const Places& places, size_t place) {
    // The limit also catches item number 0, which arrives as number - 1 and has wrapped round to
    // the largest size_t.
    if (!isSound() || places.step == 0 || place >= kMaxAreaLength / places.step) return DataFileError::LibraryDamaged;
    const size_t count = placeCount(places);
    // With 2 places, asking for place 4 adds 3. Being zero, they have no datum.
    if (place >= count) resizeArea(places.area, count * places.step, 0, (place + 1 - count) * places.step);
    return DataFileError::None;
}

size_t ClassBlock::offsetIn(const Places& places, size_t place) const {
    if (place >= placeCount(places) || places.step < kOffsetSize) return 0;
    return loadLittle<uint32_t>(bytesOf(places.area), (place + 1) * places.step - kOffsetSize);
}

// Does not test the place, so callers must know that it exists.
void ClassBlock::setOffsetIn(const Places& places, size_t place, size_t offset) {
    if (places.step < kOffsetSize) return;
    storeLittle<uint32_t>(bytesOf(places.area), (place + 1) * places.step - kOffsetSize, static_cast<uint32_t>(offset));
}

void ClassBlock::moveOffsets(const Places& places, size_t behind, size_t oldLength, size_t newLength) {
    for (size_t place = placeCount(places); oldLength != newLength && place-- > 0;) {
        const size_t offset = offsetIn(places, place);
        // The datum at `behind` keeps its offset and only later ones move: when 5 bytes at offset
        // 1 become 8, offset 6 becomes 9.
        if (offset > behind) setOffsetIn(places, place, offset + newLength - oldLength);
    }
}

Bytes ClassBlock::datumAt(Area area, size_t offset) const {
    const Bytes data = bytesOf(area);
    if (offset == 0 || offset >= data.size()) return {};
    const size_t length = variableItemLength(data.subspan(offset));
    // The length comes from the datum itself and may be wrong, so it must fit into the rest of the
    // area.
    return length <= data.size() - offset ? data.subspan(offset, length) : Bytes();
}

DataFileError ClassBlock::setDatum(const Places& places, size_t place, Bytes datum) {
    size_t offset = offsetIn(places, place);
    const size_t oldLength = datumAt(places.data, offset).size();
    // An offset without a readable datum is damage: the old length is unknown, so nothing could be
    // replaced correctly.
    if (place >= placeCount(places) || (offset != 0 && oldLength == 0)) return DataFileError::LibraryDamaged;
    if (offset == 0 && datum.empty()) return DataFileError::None;
    if (places.step < kOffsetSize) return DataFileError::LibraryDamaged;

    const std::vector<uint8_t> copy(datum.begin(), datum.end());  // The bytes may be part of the block.
    // Without the lead byte the first datum would get offset 0, which means "none".
    if (lengthOf(places.data) == 0) resizeArea(places.data, 0, 0, kEmptyDataArea);
    // A new datum goes to the end of the area; an existing one is replaced where it stands.
    if (offset == 0) offset = lengthOf(places.data);
    copyBytes(copy, resizeArea(places.data, offset, oldLength, copy.size()));
    setOffsetIn(places, place, copy.empty() ? 0 : offset);
    moveOffsets(places, offset, oldLength, copy.size());
    return DataFileError::None;
}

Bytes ClassBlock::itemAt(size_t number) const {
    return number >= 1 && number <= itemCount() ? bytesOf(kItems).subspan((number - 1) * m_itemSize, m_itemSize)
                                                : Bytes();
}

DataFileError ClassBlock::setItem(size_t number, Bytes item) {
    std::vector<uint8_t> copy(item.begin(), item.end());
    // A shorter item is filled up with zeros and a longer one is cut.
    copy.resize(m_itemSize);
    const DataFileError result = growTo(itemPlaces(), number - 1);
    if (result != DataFileError::None) return result;
    // The copy covers the whole item, including the place of its offset, so the offset is saved
    // here and put back afterwards.
    const size_t offset = offsetIn(itemPlaces(), number - 1);
    copyBytes(copy, bytesOf(kItems).subspan((number - 1) * m_itemSize));
    setOffsetIn(itemPlaces(), number - 1, offset);
    return result;
}

DataFileError ClassBlock::insertItem(size_t number, Bytes item) {
    const std::vector<uint8_t> copy(item.begin(), item.end());
    // The gap is zero, so setItem finds no datum to keep. Later items carry their offsets along
    // with them.
    if (!itemAt(number).empty()) resizeArea(kItems, (number - 1) * m_itemSize, 0, m_itemSize);
    return setItem(number, copy);
}

DataFileError ClassBlock::deleteItem(size_t number) {
    if (isSound() && itemAt(number).empty()) return DataFileError::None;
    // The datum goes first, since its offset is in the item. If that fails, the item stays; this
    // is also where a damaged block is reported.
    const DataFileError result = setItemData(number, {});
    if (result == DataFileError::None) resizeArea(kItems, (number - 1) * m_itemSize, m_itemSize, 0);
    return result;
}

DataFileError ClassBlock::setItemData(size_t number, Bytes datum) {
    return setDatum(itemPlaces(), number - 1, datum);
}

DataFileError ClassBlock::setTableEntry(size_t entry, Bytes datum) {
    // Copied before growTo, which may move the block that the bytes belong to.
    const std::vector<uint8_t> copy(datum.begin(), datum.end());
    const DataFileError result = growTo(kTablePlaces, entry);
    return result == DataFileError::None ? setDatum(kTablePlaces, entry, copy) : result;
}

DataFileError ClassBlock::insertTableEntry(size_t entry, Bytes datum) {
    const std::vector<uint8_t> copy(datum.begin(), datum.end());
    if (entry < tableSize()) resizeArea(kTable, entry * kOffsetSize, 0, kOffsetSize);
    return setTableEntry(entry, copy);
}

DataFileError ClassBlock::swapTableEntries(size_t first, size_t second) {
    const DataFileError result = growTo(kTablePlaces, std::max(first, second));
    if (result != DataFileError::None) return result;
    // Only the offsets change places; the data stay where they are.
    const size_t firstOffset = offsetIn(kTablePlaces, first);
    setOffsetIn(kTablePlaces, first, offsetIn(kTablePlaces, second));
    setOffsetIn(kTablePlaces, second, firstOffset);
    return result;
}

DataFileError ClassBlock::deleteTableEntry(size_t entry, int last) {
    const size_t count = tableSize();
    if (isSound() && entry >= count) return DataFileError::None;
    const DataFileError result = setDatum(kTablePlaces, entry, {});
    if (result != DataFileError::None) return result;
    resizeArea(kTable, entry * kOffsetSize, kOffsetSize, 0);
    // Deleting entry 1 of A B C D with `last` 2 gives A C, an empty entry and D, so D keeps its
    // number. A `last` outside the range is brought to the entry itself or to the table's end.
    if (last >= 0) resizeArea(kTable, std::clamp<size_t>(last, entry, count - 1) * kOffsetSize, 0, kOffsetSize);
    return result;
}

DataFileError ClassBlock::clearTable() {
    if (!isSound()) return DataFileError::LibraryDamaged;
    resizeArea(kTable, 0, lengthOf(kTable), 0);
    // The one byte left is zero, which also marks the block record as absent.
    resizeArea(kTableData, 0, lengthOf(kTableData), kEmptyDataArea);
    return DataFileError::None;
}

/// With its head, as stored; without a record, that of the byte which stands in its place.
size_t ClassBlock::blockRecordLength() const {
    const Bytes data = bytesOf(kTableData);
    if (data.size() < kRecordHeadSize || data.front() == 0) return std::min(data.size(), kEmptyDataArea);
    return loadLittle<uint16_t>(data, kRecordLengthOffset);
}

Bytes ClassBlock::blockRecord() const {
    const Bytes data = bytesOf(kTableData);
    const size_t length = blockRecordLength();
    return length > kRecordHeadSize && length <= data.size() ? data.first(length).subspan(kRecordHeadSize) : Bytes();
}

DataFileError ClassBlock::setBlockRecord(Bytes record) {
    std::vector<uint8_t> stored(kRecordHeadSize + record.size());
    const size_t oldLength = blockRecordLength();
    // The length is 16 bits wide and includes the head, so a record can have at most 65531 bytes.
    if (!isSound() || oldLength > lengthOf(kTableData) || stored.size() > UINT16_MAX)
        return DataFileError::LibraryDamaged;
    stored.front() = kRecordMark;
    storeLittle<uint16_t>(stored, kRecordLengthOffset, static_cast<uint16_t>(stored.size()));
    copyBytes(record, MutableBytes(stored).subspan(kRecordHeadSize));
    copyBytes(stored, resizeArea(kTableData, 0, oldLength, stored.size()));
    // The record lies before all table data, so every offset in use moves: where a 14-byte record
    // replaces the lead byte, offset 1 becomes 14.
    moveOffsets(kTablePlaces, 0, oldLength, stored.size());
    return DataFileError::None;
}

}  // namespace pardo
