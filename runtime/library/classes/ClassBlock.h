#pragma once

#include "runtime/datafiles/DataFileError.h"
#include "runtime/foundation/core/Bytes.h"
#include "runtime/foundation/memory/MemHandle.h"

namespace pardo {

/// A view of an item block: a header, then items of one size and a table, whose items and entries each may have a
/// datum of variable length; see docs/formats/library-files.md. Items count from 1, table entries from 0.
///
/// The block may be damaged in any way. What does not lie within it reads as empty, and a change that needs it gives
/// LibraryDamaged and leaves the block as it was. Bytes that are given out last until the next change.
class ClassBlock {
public:
    static constexpr size_t kMinHeaderLength = 24;

    /// The size of the items is not stored. Those of 4 bytes or more end with the place of their datum. An empty
    /// block, or one too short for a header, is first made a new one.
    ClassBlock(MemHandle& block, size_t itemSize, uint8_t kind = 0, size_t headerLength = kMinHeaderLength);
    virtual ~ClassBlock() = default;

    void initBlock(uint8_t flags, uint8_t kind, size_t headerLength);
    /// Turns the header's numbers round, if the block says that the library file has them big-endian.
    static bool turnByteOrder(MutableBytes block);

    /// The length of the datum that the bytes begin with: by default a counted text.
    virtual size_t variableItemLength(Bytes datum) const;
    /// The same for a counted name that is followed by two bytes and by data with a 16-bit length.
    virtual size_t secondItemLength(Bytes datum) const;

    /// The header and the four areas.
    size_t usedSize() const;
    /// Cuts or zero-fills the memory block to a size or, for 0, to the used size.
    [[nodiscard]] DataFileError resizeBlock(size_t size = 0);

    size_t itemCount() const { return placeCount(itemPlaces()); }
    Bytes itemAt(size_t number) const;
    Bytes itemData(size_t number) const { return datumOf(itemPlaces(), number - 1); }
    Bytes itemDataAt(size_t offset) const { return datumAt(kItemData, offset); }
    /// Items that are missing before it are added as zeros. An item keeps its datum; an inserted one has none.
    [[nodiscard]] DataFileError setItem(size_t number, Bytes item);
    [[nodiscard]] DataFileError insertItem(size_t number, Bytes item);
    [[nodiscard]] DataFileError deleteItem(size_t number);
    /// No bytes remove the datum.
    [[nodiscard]] DataFileError setItemData(size_t number, Bytes datum);

    size_t tableSize() const { return placeCount(kTablePlaces); }
    Bytes tableEntry(size_t entry) const { return datumOf(kTablePlaces, entry); }
    /// These lengthen a table that is too short with empty entries.
    [[nodiscard]] DataFileError setTableEntry(size_t entry, Bytes datum);
    [[nodiscard]] DataFileError insertTableEntry(size_t entry, Bytes datum);
    [[nodiscard]] DataFileError swapTableEntries(size_t first, size_t second);
    /// With a negative `last` the table gets shorter. Otherwise the entries up to `last` move down and leave an empty
    /// one.
    [[nodiscard]] DataFileError deleteTableEntry(size_t entry, int last = -1);
    /// The block record goes too.
    [[nodiscard]] DataFileError clearTable();

    /// One record for the block as a whole.
    Bytes blockRecord() const;
    [[nodiscard]] DataFileError setBlockRecord(Bytes record);

private:
    /// In the order in which they follow the header.
    enum Area { kItems, kTable, kTableData, kItemData, kEnd };

    /// An area of equal places, each of which ends with the offset of its datum in a second area.
    struct Places {
        Area area;
        Area data;
        size_t step;
    };

    static constexpr size_t kOffsetSize = sizeof(uint32_t);
    static constexpr Places kTablePlaces{kTable, kTableData, kOffsetSize};
    Places itemPlaces() const { return {kItems, kItemData, m_itemSize}; }

    bool isSound() const;
    size_t lengthOf(Area area) const;
    size_t startOf(Area area) const;
    /// Empty in a block that is not sound.
    MutableBytes bytesOf(Area area) const;
    MutableBytes resizeArea(Area area, size_t offset, size_t oldLength, size_t newLength);

    size_t placeCount(const Places& places) const;
    DataFileError growTo(const Places& places, size_t place);
    size_t offsetIn(const Places& places, size_t place) const;
    void setOffsetIn(const Places& places, size_t place, size_t offset);
    void moveOffsets(const Places& places, size_t behind, size_t oldLength, size_t newLength);
    Bytes datumAt(Area area, size_t offset) const;
    Bytes datumOf(const Places& places, size_t place) const { return datumAt(places.data, offsetIn(places, place)); }
    DataFileError setDatum(const Places& places, size_t place, Bytes datum);
    size_t blockRecordLength() const;

    MemHandle& m_block;
    size_t m_itemSize;
};

}  // namespace pardo
