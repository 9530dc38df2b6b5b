#include "runtime/notation/GroupDefinitions.h"

#include <memory>

#include "runtime/datafiles/client/DataClient.h"
#include "runtime/foundation/items/ItemPlaces.h"
#include "runtime/library/Library.h"
#include "runtime/library/classes/ClassData.h"
#include "runtime/library/classes/ClassDataUse.h"
#include "runtime/methods/evaluation/ParameterEvaluation.h"
#include "runtime/methods/scope/ScopeClassLibraries.h"
#include "runtime/notation/NotationHost.h"

namespace pardo::paths {
namespace {

/// The library's variables are kept in a class of any kind.
constexpr ClassFilter kLibraryVariablesClassFilter{.includeOrdinary = true, .includeAll = true};

/// The library and class that keep the variables of a group; class 0 for the library's own.
struct Owner {
    Library* library = nullptr;
    ClassNumber number = 0;
};

/// The library of the running method counts as open.
bool isReachable(const Library* library) {
    return library && (library == currentEvaluationScope().library || notationHost().isOpenLibrary(library));
}

std::optional<Owner> ownerOf(const ItemScope& scope, int32_t group) {
    if (group == item_group::kLibraryVariables) {
        if (!isReachable(scope.library)) return std::nullopt;
        return Owner{scope.library, 0};
    }
    if (group != item_group::kClassVariables) return std::nullopt;
    const ScopeOwner owner = scopeOwnerId(scope);
    if (owner.identifier <= 0 || !isReachable(owner.library)) return std::nullopt;
    return Owner{owner.library, static_cast<ClassNumber>(owner.identifier)};
}

/// Puts the definitions into the class's data and writes the class.
bool writeVariables(Library& library, ClassNumber number, const DefinitionList& definitions) {
    const ClassDataUse data(library, number);
    if (data.error() != DataFileError::None) return false;
    Value stored;
    if (definitions.count() > 0) stored.setDefinitionList(std::make_unique<DefinitionList>(definitions));
    data.row().setCell(root_column::kVariables, std::move(stored));
    library.markClassDataChanged(number, true);
    return library.writeClassData(number, std::nullopt) == DataFileError::None;
}

}  // namespace

std::optional<DefinitionList> groupDefinitions(const ItemScope& scope, int32_t group) {
    const std::optional<Owner> owner = ownerOf(scope, group);
    if (!owner) return std::nullopt;
    if (owner->number == 0) return readLibraryVariables(*owner->library);
    return readClassVariables(*owner->library, owner->number);
}

bool storeGroupDefinitions(const ItemScope& scope, int32_t group, const DefinitionList& definitions) {
    const std::optional<Owner> owner = ownerOf(scope, group);
    if (!owner) return false;
    Library& library = *owner->library;
    ClassNumber number = owner->number;
    ItemScope clientScope = makeScopeRef(&library, static_cast<int32_t>(number));
    if (number == 0) {
        // The library's variables live in a class of their own, made when the library has none yet.
        if (saveLibraryVariables(library, definitions) != DataFileError::None) return false;
        const auto keeper = library.findClass(kLibraryVariablesClass, kLibraryVariablesClassFilter);
        if (!keeper) return false;
        number = keeper->number;
        clientScope = ItemScope{.library = &library};
    }
    const bool written = writeVariables(library, number, definitions);
    library.client().dropClassData(clientScope, group);
    item_places::noteChange();
    return written;
}

}  // namespace pardo::paths
