#pragma once

#include "runtime/desktop/colours/ColourMap.h"
#include "runtime/foundation/core/Service.h"

namespace pardo {

class Library;

/// What the colours ask of the layers above: the library that commands work on, and each library's own 16 colours.
/// The answers here are those of a runtime that keeps no current library and leaves every library the standard
/// colours.
class ColourHost {
public:
    virtual ~ColourHost() = default;
    virtual Library* currentLibrary() const { return nullptr; }
    virtual LibraryColours libraryColours(Library& /*library*/) const { return standardLibraryColours(); }
};

inline ColourHost& colourHost() {
    return Service<ColourHost>::get();
}

/// The colour map of each open library. A library has a cleared map until its map is loaded.
ColourMap& libraryColourMap(const Library& library);
/// When the library closes.
void forgetLibraryColourMap(const Library& library);

/// Loads the library's "#COLORMAP"; a library without a usable one gets the defaults of its colours, which are stored
/// at once when it has no such class. A map that cannot be read stays in the library as it is.
void loadLibraryColourMap(Library& library, const LibraryColours& colours);
void loadLibraryColourMap(Library& library);
[[nodiscard]] DataFileError saveLibraryColourMap(Library& library);
void setLibraryDefaultColourMap(Library& library, ColourMap& map);

/// Slots 1 to 271 of the library's map; kNoRgb for any other.
Rgb libraryColourOfSlot(const Library& library, int slot);
/// A colour number (1 to 272, 2017 and more) or constant (2000 to 2016) that a method gives, as the slot that stores
/// it. False, and the slot unchanged, for a number below 0 or from 273 to 1999.
bool colourAttributeToSlot(Library& library, int value, int& slot);
/// The colour number of the table entry nearest the colour in the current library, or its table index.
int rgbToColourNumber(Rgb colour, bool tableIndexWanted);

}  // namespace pardo
