/*
 * Fills, stores and searches the map from a library's colour slots to entries of the colour table.
 * The words come either from defaults matched against the table or from the library's "#COLORMAP"
 * class, whose data block is checked before its bytes reach the map. Loading falls back to the
 * defaults when a step fails, while saving reports its error and creates the class if need be. All
 * lookups go through word slot + 1, as word 0 belongs to no slot.
 */
#include "runtime/desktop/colours/ColourMap.h"

#include <algorithm>
#include <vector>

#include "runtime/library/Library.h"
#include "runtime/library/classes/ClassBlock.h"
#include "runtime/library/classes/ClassBlockEditor.h"
#include "runtime/library/classes/ClassData.h"
#include "runtime/library/classes/ClassDataUse.h"
#include "runtime/library/classes/SystemTableOrder.h"

namespace pardo {
namespace {

/// The data block of "#COLORMAP": the flags, the offset of the map and its length stand in an item-block header.
namespace colour_block {
// Loading and saving share this layout: the offset takes two bytes at 6, the length four bytes at
// 8, and saving puts the map directly behind the header.
constexpr size_t kFlagsOffset = 0;
constexpr size_t kDataOffsetOffset = 6;
constexpr size_t kDataLengthOffset = 8;
constexpr size_t kHeaderLength = ClassBlock::kMinHeaderLength;
constexpr uint8_t kFlags = 3;
}  // namespace colour_block

// Answered by saveToLibrary() when the map's name belongs to a class that is not a system table.
constexpr auto kNameOfOtherKind = static_cast<DataFileError>(1212);

// `otherKind` tells two empty results apart: false when the class is missing, true when the name
// is taken by another kind. Loading treats them alike, but saving may create the class only in the
// first case.
std::optional<ClassNumber> findColourMapClass(Library& library, bool& otherKind) {
    const auto listed = library.findClass(ColourMap::kClassName, {.includeAll = true});
    otherKind = listed && listed->kind != LibraryClassKind::SystemTable;
    if (!listed || otherKind) return std::nullopt;
    return listed->number;
}

/// The map's bytes as the block holds them, in this machine's order; nothing when the block is no sound map.
std::optional<std::vector<uint8_t>> mapBytesOfBlock(Bytes stored) {
    using namespace colour_block;
    // The fields below lie within the header, so a shorter block must be turned away before they
    // are read.
    if (stored.size() < kHeaderLength) return std::nullopt;
    // The library turns a block of the other byte order as it loads it, unless the block came to the class in memory.
    std::vector<uint8_t> block(stored.begin(), stored.end());
    (void)fixSystemTableByteOrder(block, ColourMap::kClassName);
    const size_t offset = loadLittle<uint16_t>(block, kDataOffsetOffset);
    const size_t length = loadLittle<uint32_t>(block, kDataLengthOffset);
    // A map may be shorter than the full 546 bytes but not longer, and must lie wholly inside the
    // block. Offset and length come from stored data, so the copy below depends on this test.
    if (length > ColourMap::kStoredSize || !fitsWithin(block.size(), offset, length)) return std::nullopt;
    return std::vector<uint8_t>(block.begin() + static_cast<ptrdiff_t>(offset),
                                block.begin() + static_cast<ptrdiff_t>(offset + length));
}

}  // namespace

const LibraryColours& standardLibraryColours() {
    static constexpr LibraryColours kColours = {
        makeRgb(0, 0, 0),       makeRgb(0, 0, 128),   makeRgb(0, 128, 0),   makeRgb(0, 128, 128),
        makeRgb(128, 0, 0),     makeRgb(128, 0, 128), makeRgb(128, 128, 0), makeRgb(128, 128, 128),
        makeRgb(192, 192, 192), makeRgb(0, 0, 255),   makeRgb(0, 255, 0),   makeRgb(0, 255, 255),
        makeRgb(255, 0, 0),     makeRgb(255, 0, 255), makeRgb(255, 255, 0), makeRgb(255, 255, 255),
    };
    return kColours;
}

// Slot 16 gets entry 0, slot 17 entry 1 and so on. Word 272, for slot 271, is the last one there
// is, which leaves room for 256 entries.
void ColourMap::setTableSlots() {
    for (int index = 0; index < ColourTable::kSize; ++index)
        m_words[kFirstTableSlot + index + 1] = static_cast<int16_t>(index);
}

void ColourMap::setStandardDefaults(int colourClass) {
    constexpr int kFullColourClass = 3;
    const LibraryColours& standard = standardLibraryColours();
    // Starts at 1 and so leaves the word of slot 0 as it was, which is 0 in a new map.
    // setLibraryDefaults() does set slot 0.
    for (int slot = 1; slot < kFirstTableSlot; ++slot) {
        // Colour class 3 takes the nearest entry. The others want an exact match, and a negative
        // answer becomes entry 0, so that no slot holds a negative index.
        const int index = colourClass == kFullColourClass ? m_table->nearestColourIndex(standard[slot])
                                                          : std::max(0, m_table->highestEqualIndex(standard[slot]));
        m_words[slot + 1] = static_cast<int16_t>(index);
    }
    setTableSlots();
}

void ColourMap::setLibraryDefaults(const LibraryColours& colours) {
    for (int slot = 0; slot < kFirstTableSlot; ++slot)
        m_words[slot + 1] = static_cast<int16_t>(m_table->nearestColourIndex(colours[slot]));
    setTableSlots();
}

// The steps stand in a lambda so that each failure can simply return false and reach the one
// fallback below. Nothing in the map changes until the stored bytes have passed their checks.
bool ColourMap::loadFromLibrary(Library& library, const LibraryColours& colours) {
    const auto loaded = [&]() -> bool {
        bool otherKind = false;
        const auto number = findColourMapClass(library, otherKind);
        if (!number) return false;
        const ClassDataUse use(library, *number);
        if (use.error() != DataFileError::None) return false;
        const auto map = mapBytesOfBlock(use.row().cellBytes(root_column::kItemBlock));
        if (!map) return false;
        // setStoredBytes() leaves the words beyond a short map alone; clearing first makes them 0
        // instead of leftovers from earlier contents.
        if (map->size() < kStoredSize) clear();
        setStoredBytes(*map);
        return true;
    }();
    if (!loaded) setLibraryDefaults(colours);
    return loaded;
}

DataFileError ColourMap::saveToLibrary(Library& library) const {
    using namespace colour_block;
    bool otherKind = false;
    auto number = findColourMapClass(library, otherKind);
    // Must come before the creation below, because `number` is empty in this case as well.
    if (otherKind) return kNameOfOtherKind;
    if (!number) {
        ClassNumber created = 0;
        if (const auto error = library.createClass(kClassName, LibraryClassKind::SystemTable, created);
            error != DataFileError::None)
            return error;
        number = created;
    }
    DataFileError error = DataFileError::None;
    // The editor reports a failed opening through `error`, which has to be tested before its block
    // is touched.
    ClassBlockEditor editor(library, *number, 0, &error);
    if (error != DataFileError::None) return error;
    MemHandle& block = editor.block();
    block.setSize(kHeaderLength + kStoredSize);
    const MutableBytes bytes = block.mutableBytes();
    // Clears whatever the block held before, so the header bytes that are not set below are 0.
    zeroBytes(bytes);
    bytes[kFlagsOffset] = kFlags;
    storeLittle<uint16_t>(bytes, kDataOffsetOffset, kHeaderLength);
    storeLittle<uint32_t>(bytes, kDataLengthOffset, kStoredSize);
    copyBytes(storedBytes(), bytes.subspan(kHeaderLength));
    if (const auto committed = editor.commit(); committed != DataFileError::None) return committed;
    // Reached only after a successful commit; when the commit fails, the class in use is left as
    // it is.
    forgetClassInUse({&library, *number});
    return DataFileError::None;
}

// Words 1 to 272 come from `other`, but word 0 goes the opposite way, which is why `other` is not
// const.
void ColourMap::copyFrom(ColourMap& other) {
    std::copy(other.m_words.begin() + 1, other.m_words.end(), m_words.begin() + 1);
    other.m_words[0] = m_words[0];
}

// Swaps the words in memory, word 0 included: 0x0102 becomes 0x0201, and a second call restores
// it. Until then the slots name wrong entries.
void ColourMap::swapByteOrder() {
    for (int16_t& word : m_words) word = static_cast<int16_t>(__builtin_bswap16(static_cast<uint16_t>(word)));
}

// Searching downwards prefers the table slots: with default words, entry 5 is found at slot 21
// even if a slot below 16 names it too. Slot 0 is a valid answer, so only the result of -1 tells
// that nothing was found.
int ColourMap::slotOfColour(Rgb colour, int& slot) const {
    const int index = m_table->nearestColourIndex(colour);
    slot = 0;
    for (int candidate = kLastSlot; candidate >= 0; --candidate) {
        if (indexOfSlot(candidate) == index) return slot = candidate;
    }
    return -1;
}

// Searches upwards, so from 0 the library's own slots are met before the table slots. A `first`
// above 271 gives -1 without a search.
int ColourMap::lowestSlotOfIndex(int index, int first) const {
    for (int slot = first; slot <= kLastSlot; ++slot) {
        if (indexOfSlot(slot) == index) return slot;
    }
    return -1;
}

int ColourMap::setSlotFromConstant(int slot, int constant) {
    const int index = m_table->nearestColourIndex(colourConstantRgb(constant));
    // at() checks the range: slot 272 would need word 273 and throws std::out_of_range.
    m_words.at(slot + 1) = static_cast<int16_t>(index);
    return index;
}

std::string ColourMap::slotRgbText(int slot) const {
    const Rgb colour = slotColour(slot);
    return std::to_string(redOf(colour)) + ',' + std::to_string(greenOf(colour)) + ',' + std::to_string(blueOf(colour));
}

// Word n lands at byte 2n, so word 272 fills bytes 544 and 545. Writing through storeLittle()
// keeps the form the same on every machine.
std::array<uint8_t, ColourMap::kStoredSize> ColourMap::storedBytes() const {
    std::array<uint8_t, kStoredSize> bytes{};
    for (int word = 0; word < kWordCount; ++word) storeLittle<int16_t>(bytes, word * sizeof(int16_t), m_words[word]);
    return bytes;
}

// Takes whole words only: 5 bytes set words 0 and 1, and the odd byte is ignored. Input beyond 273
// words is ignored too.
void ColourMap::setStoredBytes(Bytes bytes) {
    for (size_t word = 0; word < kWordCount && (word + 1) * sizeof(int16_t) <= bytes.size(); ++word)
        m_words[word] = loadLittle<int16_t>(bytes, word * sizeof(int16_t));
}

}  // namespace pardo
