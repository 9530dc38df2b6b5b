#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "runtime/datafiles/DataFileError.h"
#include "runtime/datafiles/maintenance/DefinitionChanges.h"
#include "runtime/datafiles/maintenance/Redefinition.h"

namespace pardo {

class DataFileHandle;
class Library;

/// A file class of an open library, which gives a slot of a data file the definitions it should have.
struct LibraryFileClass {
    Library* library = nullptr;
    int32_t number = 0;
};

/// The file class of that name in the open libraries: the current library first, then the others. A class that the
/// library uses in a data file wins at once; else the first one found.
std::optional<LibraryFileClass> findLibraryClassForSlot(std::string_view slotName);

/// Before a slot's class changes: drops every buffer on it, and the record set of its library class's find.
void detachSlot(DataFileHandle& file, uint32_t slot);

/// Compares the slot's stored definitions with those of the class, by default the library class of the slot's name.
/// Declined when there is no such class or its definitions cannot be read.
DataFileError analyseSlotDefinitions(DataFileHandle& file, uint32_t slot, ChangeAnalysis& analysis,
                                     std::optional<LibraryFileClass> fileClass = std::nullopt);

/// Gives the slot the class's definitions, going as deep as `level` or the change needs. Declined as above.
DataFileError changeSlotDefinitions(DataFileHandle& file, uint32_t slot, ChangeLevel level, bool convertPictures,
                                    std::optional<LibraryFileClass> fileClass = std::nullopt);

}  // namespace pardo
