#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "runtime/datafiles/DataFileError.h"
#include "runtime/desktop/colours/ColourTable.h"
#include "runtime/foundation/core/Bytes.h"

namespace pardo {

class Library;

/// A library's own 16 colours; colour 0 is fixed.
using LibraryColours = std::array<Rgb, 16>;
/// Black and the standard colours 1 to 15, which a library has until it sets its own.
const LibraryColours& standardLibraryColours();

/// Where a library's stored colours point into the colour table. A stored colour is a slot; slot s is drawn with the
/// table entry that word s + 1 names, for slots 1 to 271. Word 0 is reserved and travels with copies.
/// A library keeps its map as the system table "#COLORMAP"; see docs/formats/colour-map.md.
class ColourMap {
public:
    static constexpr int kWordCount = 273;
    static constexpr size_t kStoredSize = kWordCount * sizeof(int16_t);
    static constexpr int kLastSlot = kWordCount - 2;
    /// Slots from here on hold the table's indexes in order.
    static constexpr int kFirstTableSlot = 16;
    static constexpr std::string_view kClassName = "#COLORMAP";

    /// All words 0. The table stays the caller's.
    explicit ColourMap(const ColourTable& table = colourTable()) : m_table(&table) {}

    void clear() { m_words.fill(0); }
    /// For a process without a library: the standard colours, matched as the display allows.
    void setStandardDefaults(int colourClass);
    void setLibraryDefaults(const LibraryColours& colours);

    /// False when the library has no usable "#COLORMAP"; the map then holds the defaults of those colours.
    bool loadFromLibrary(Library& library, const LibraryColours& colours);
    /// Writes "#COLORMAP", creating it when missing. The map itself never changes.
    [[nodiscard]] DataFileError saveToLibrary(Library& library) const;

    /// Takes the other's slots and gives it this map's word 0.
    void copyFrom(ColourMap& other);
    void swapByteOrder();

    int16_t word(int index) const { return m_words.at(index); }
    void setWord(int index, int16_t value) { m_words.at(index) = value; }
    /// The table index that slot 0 to 271 names; -1 for any other.
    int indexOfSlot(int slot) const { return slot >= 0 && slot <= kLastSlot ? m_words[slot + 1] : -1; }

    Rgb slotColour(int slot) const { return m_table->entry(indexOfSlot(slot)); }
    /// The highest slot that names the table entry nearest the colour, -1 (with `slot` 0) when none does.
    int slotOfColour(Rgb colour, int& slot) const;
    /// The lowest slot in `first` to 271 that names the table index, -1 when none does.
    int lowestSlotOfIndex(int index, int first) const;
    /// Stores the table index nearest the constant's colour and answers it.
    int setSlotFromConstant(int slot, int constant);
    /// "255,0,0" for pure red.
    std::string slotRgbText(int slot) const;

    const ColourTable& table() const { return *m_table; }

    /// The stored form is little-endian.
    std::array<uint8_t, kStoredSize> storedBytes() const;
    /// A shorter stretch sets the first words only.
    void setStoredBytes(Bytes bytes);

private:
    void setTableSlots();

    const ColourTable* m_table;
    std::array<int16_t, kWordCount> m_words{};
};

/// The slot that stores a colour constant: 0 for "no colour", else the lowest slot naming the nearest table entry of
/// its colour in the current library's map (or in `map` without one), else that table index itself.
int colourToPaletteIndex(const ColourMap& map, int constant);

}  // namespace pardo
