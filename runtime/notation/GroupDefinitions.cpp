#include "runtime/notation/GroupDefinitions.h"

#include <memory>
#include <utility>
#include <vector>

#include "runtime/datafiles/client/DataClient.h"
#include "runtime/foundation/items/ItemAccess.h"
#include "runtime/foundation/items/ItemPlaces.h"
#include "runtime/foundation/items/ItemRef.h"
#include "runtime/library/Library.h"
#include "runtime/library/classes/ClassData.h"
#include "runtime/library/classes/ClassDataUse.h"
#include "runtime/library/definitions/ClassDefinitions.h"
#include "runtime/library/definitions/FileClassNumbers.h"
#include "runtime/library/definitions/LibraryServices.h"
#include "runtime/methods/evaluation/ParameterEvaluation.h"
#include "runtime/methods/scope/MethodScope.h"
#include "runtime/methods/scope/ScopeClassLibraries.h"
#include "runtime/notation/MethodItem.h"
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
    if (item_group::isFileClass(group)) {
        if (!isReachable(scope.library)) return std::nullopt;
        return Owner{scope.library, static_cast<ClassNumber>(group)};
    }
    if (group != item_group::kClassVariables) return std::nullopt;
    const ScopeOwner owner = scopeOwnerId(scope);
    if (owner.identifier <= 0 || !isReachable(owner.library)) return std::nullopt;
    return Owner{owner.library, static_cast<ClassNumber>(owner.identifier)};
}

/// A locked class keeps its variables and fields as they are, and so does a file class whose definitions another
/// library holds in a locked class. The library's own variables have no class to lock.
bool isLocked(const Owner& owner, int32_t group) {
    if (owner.number == 0) return false;
    if (isWriteProtected({owner.library, owner.number})) return true;
    if (!item_group::isFileClass(group)) return false;
    const auto [holder, number] = resolveFileClassOwner(*owner.library, owner.number);
    return isWriteProtected({holder, number});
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

/// A file class keeps its fields in its class data, in the library that holds its definitions; the class is marked
/// changed and written.
bool writeFileClassFields(Library& library, ClassNumber number, const DefinitionList& definitions) {
    const auto [owner, ownerNumber] = resolveFileClassOwner(library, number);
    DataFileError error = DataFileError::None;
    {
        ClassDefinitions view(*owner, ownerNumber, &error);
        if (error != DataFileError::None || !view.hasRow()) return false;
        view.setDefinitions(definitions);
        view.save(true);
    }
    owner->markClassDataChanged(ownerNumber, true);
    return owner->writeClassData(ownerNumber, std::nullopt) == DataFileError::None;
}

/// The values of a group's variables, kept while the data client takes their changed definitions anew, which
/// starts them from their initial values. A variable keeps its number when others are added or removed.
class KeptValues {
public:
    KeptValues(const ItemScope& scope, int32_t group) : m_scope(scope), m_group(group) {
        const std::optional<DefinitionList> before = groupDefinitions(scope, group);
        for (int n = 1; before && n <= before->count(); ++n) {
            if (before->isUnnamed(n)) continue;
            const ItemRef item(scope, group, static_cast<int16_t>(n));
            if (const Value* value = currentItems().itemValuePointer(item, false)) {
                Value copy(*value);
                copy.makeOwned();
                m_values.emplace_back(static_cast<int16_t>(n), std::move(copy));
            }
        }
    }
    /// Gives the variables that are still defined their values back.
    void restore(const DefinitionList& after) const {
        for (const auto& [n, value] : m_values)
            if (n <= after.count() && !after.isUnnamed(n))
                currentItems().setItemValue(ItemRef(m_scope, m_group, n), value);
    }

private:
    ItemScope m_scope;
    int32_t m_group;
    std::vector<std::pair<int16_t, Value>> m_values;
};

/// The running method's own variables change for this run of it only; the library keeps the method as it was.
bool storeLocalDefinitions(const ItemScope& scope, const DefinitionList& definitions) {
    MethodScope* method = MethodScope::fromItemScope(scope);
    if (!method || !scope.library) return false;
    const KeptValues kept(scope, item_group::kLocalVariables);
    method->setLocalVariables(definitions);
    scope.library->client().dropClassData(scope, item_group::kLocalVariables);
    kept.restore(definitions);
    item_places::noteChange();
    return true;
}

}  // namespace

std::optional<DefinitionList> groupDefinitions(const ItemScope& scope, int32_t group) {
    if (group == item_group::kLocalVariables) {
        const MethodScope* method = MethodScope::fromItemScope(scope);
        return method ? std::optional(method->localVariables()) : std::nullopt;
    }
    const std::optional<Owner> owner = ownerOf(scope, group);
    if (!owner) return std::nullopt;
    if (owner->number == 0) return readLibraryVariables(*owner->library);
    if (item_group::isFileClass(group)) {
        const std::unique_ptr<DefinitionList> fields = fileClassDefinitions(*owner->library, owner->number);
        return fields ? std::optional(*fields) : std::nullopt;
    }
    return readClassVariables(*owner->library, owner->number);
}

bool canChangeGroupDefinitions(const ItemScope& scope, int32_t group) {
    const std::optional<Owner> owner = ownerOf(scope, group);
    return owner && !isLocked(*owner, group);
}

void changeKeepingValues(const ItemScope& scope, int32_t group, const std::function<void()>& change) {
    const KeptValues kept(scope, group);
    change();
    if (const std::optional<DefinitionList> after = groupDefinitions(scope, group)) kept.restore(*after);
}

bool storeGroupDefinitions(const ItemScope& scope, int32_t group, const DefinitionList& definitions) {
    if (group == item_group::kLocalVariables) return storeLocalDefinitions(scope, definitions);
    const std::optional<Owner> owner = ownerOf(scope, group);
    if (!owner || isLocked(*owner, group)) return false;
    const KeptValues kept(scope, group);
    Library& library = *owner->library;
    ClassNumber number = owner->number;
    if (item_group::isFileClass(group)) {
        const ItemScope libraryScope{.library = &library};
        bool written = writeFileClassFields(library, number, definitions);
        if (written)
            written = library.client().followClassDefinitions(libraryScope, group) == DataFileError::None;
        else
            library.client().dropClassData(libraryScope, group);
        kept.restore(definitions);
        item_places::noteChange();
        return written;
    }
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
    kept.restore(definitions);
    item_places::noteChange();
    return written;
}

}  // namespace pardo::paths
