#include "runtime/desktop/colours/LibraryColourMaps.h"

#include <unordered_map>

#include "runtime/library/Library.h"

namespace pardo {
namespace {

std::unordered_map<const Library*, ColourMap>& maps() {
    static std::unordered_map<const Library*, ColourMap> all;
    return all;
}

constexpr int kLastColourNumber = ColourMap::kLastSlot + 1;

}  // namespace

ColourMap& libraryColourMap(const Library& library) {
    return maps().try_emplace(&library).first->second;
}

void forgetLibraryColourMap(const Library& library) {
    maps().erase(&library);
}

void loadLibraryColourMap(Library& library, const LibraryColours& colours) {
    ColourMap& map = libraryColourMap(library);
    const bool stored = library.findClass(ColourMap::kClassName, {.includeAll = true}).has_value();
    // A library opened read-only keeps its defaults in memory.
    if (!map.loadFromLibrary(library, colours) && !stored) (void)map.saveToLibrary(library);
}

void loadLibraryColourMap(Library& library) {
    loadLibraryColourMap(library, colourHost().libraryColours(library));
}

DataFileError saveLibraryColourMap(Library& library) {
    return libraryColourMap(library).saveToLibrary(library);
}

void setLibraryDefaultColourMap(Library& library, ColourMap& map) {
    map.setLibraryDefaults(colourHost().libraryColours(library));
}

Rgb libraryColourOfSlot(const Library& library, int slot) {
    if (slot < 1 || slot > ColourMap::kLastSlot) return kNoRgb;
    return libraryColourMap(library).slotColour(slot);
}

int colourToPaletteIndex(const ColourMap& map, int constant) {
    if (constant == kNoColourConstant) return 0;
    const Library* current = colourHost().currentLibrary();
    const ColourMap& searched = current ? libraryColourMap(*current) : map;
    const int index = searched.table().nearestColourIndex(colourConstantRgb(constant));
    const int slot = searched.lowestSlotOfIndex(index, 1);
    return slot >= 0 ? slot : index;
}

bool colourAttributeToSlot(Library& library, int value, int& slot) {
    if (value < 0 || (value > kLastColourNumber && value < kFirstColourConstant)) return false;
    if (value <= kNoColourConstant && value >= kFirstColourConstant)
        slot = colourToPaletteIndex(libraryColourMap(library), value);
    else
        slot = value - 1;
    return true;
}

int rgbToColourNumber(Rgb colour, bool tableIndexWanted) {
    const int index = colourTable().nearestColourIndex(colour);
    if (index != 0 && tableIndexWanted) return index;
    const Library* current = colourHost().currentLibrary();
    if (!current) return index;
    const int slot = libraryColourMap(*current).lowestSlotOfIndex(index, 0);
    return slot >= 0 ? slot + 1 : index;
}

}  // namespace pardo
