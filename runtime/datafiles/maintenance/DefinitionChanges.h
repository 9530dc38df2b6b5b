#pragma once

#include <optional>
#include <vector>

#include "runtime/datafiles/records/FileClass.h"

namespace pardo {

/// How deep a change of definitions goes. A comparison gives None, Indexes or Convert; a caller may ask for any.
enum class ChangeLevel : int32_t {
    None = 0,
    AsNeeded = 1,
    Reorganise = 2,  ///< the same as Convert
    DefinitionsOnly = 3,
    Indexes = 4,  ///< and connections that are added
    Convert = 5,  ///< every record, where it lies
    Move = 6,     ///< every record, into new record blocks
};

/// The definitions that a class is to have, and how the classes that they name are found.
struct NewDefinitions {
    const DefinitionList& definitions;
    NameCase nameCase = NameCase::Ignore;
    FileClass::DefinitionSource connectedClasses;
    bool convertPictures = false;
};

/// What lies between the stored definitions of a class and new ones.
struct DefinitionChanges {
    bool definitionsDiffer = false;
    std::optional<int> keptFieldCount;  ///< the fields behind it lose their data
    std::vector<int> fieldsToConvert;
    std::vector<FileIndex*> indexesToDrop;
    std::vector<int> indexesToCreate;  ///< numbers in the new list
    std::vector<FileIndex*> uniqueFlagChanges;
    std::vector<int> connectionsRemoved;     ///< 1 to 12
    std::vector<uint32_t> connectionsAdded;  ///< slots

    /// Needs an operation that holds the lock and has refreshed the class. Connected classes that the data file lacks
    /// are made on the way. Nothing with the error recorded.
    static std::optional<DefinitionChanges> compareDefinitions(Operation& operation, FileClass& fileClass,
                                                               const NewDefinitions& wanted);

    ChangeLevel level() const;
    /// Whether there is something to store even if the level is None.
    bool needsRewrite() const { return definitionsDiffer || !uniqueFlagChanges.empty(); }
};

}  // namespace pardo
