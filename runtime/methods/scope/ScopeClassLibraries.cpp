/*
 * Finds the definitions behind a scope and a class code, where the code may stand for a method's
 * local variables, a library's variables, a class's variables or a file class. Variables of
 * libraries and classes go through the same column of a class's data, read by variablesOf and
 * written by saveLibraryVariables. What fits none of these cases goes to the ClassLibraries base,
 * except that dataFileOfNewClass answers null.
 */
#include "runtime/methods/scope/ScopeClassLibraries.h"

#include "runtime/datafiles/context/ApplicationLayer.h"
#include "runtime/foundation/items/ItemScope.h"
#include "runtime/library/classes/ClassData.h"
#include "runtime/library/classes/ClassDataUse.h"
#include "runtime/library/definitions/LibraryServices.h"
#include "runtime/methods/scope/MethodScope.h"

namespace pardo {
namespace {

constexpr ClassFilter kEveryClass{.includeOrdinary = true, .includeAll = true};

// Gives a copy of the list, since the stored one is reached through a ClassDataUse that ends with
// this call. Data that cannot be opened reads as an empty list, like a class without variables.
DefinitionList variablesOf(Library& library, ClassNumber number) {
    const ClassDataUse data(library, number);
    if (data.error() != DataFileError::None) return {};
    Value* cell = data.row().cellValue(root_column::kVariables);
    const DefinitionList* stored = cell ? cell->existingDefinitionList() : nullptr;
    return stored ? *stored : DefinitionList();
}

}  // namespace

DefinitionList readLibraryVariables(Library& library) {
    const auto found = library.findClass(kLibraryVariablesClass, kEveryClass);
    return found ? variablesOf(library, found->number) : DefinitionList();
}

DataFileError saveLibraryVariables(Library& library, const DefinitionList& variables) {
    ClassNumber number = 0;
    if (const auto found = library.findClass(kLibraryVariablesClass, kEveryClass)) {
        number = found->number;
    } else if (const DataFileError error =
                   library.createClass(kLibraryVariablesClass, LibraryClassKind::SystemTable, number);
               error != DataFileError::None) {
        return error;
    }
    // A failure here comes after the class may have been created, so the new class can remain
    // without stored variables.
    const ClassDataUse data(library, number);
    if (data.error() != DataFileError::None) return data.error();
    Value stored;
    stored.setDefinitionList(std::make_unique<DefinitionList>(variables));
    data.row().setCell(root_column::kVariables, std::move(stored));
    library.markClassDataChanged(number, true);
    return DataFileError::None;
}

DefinitionList readClassVariables(Library& library, ClassNumber number) {
    return variablesOf(library, number);
}

std::unique_ptr<DefinitionList> ScopeClassLibraries::classDefinitionsFromLibrary(Library* scope, ClassCode code) {
    // Tested before anything else, because under this scope the code is a method word and not a
    // class number.
    if (scope == methodInstanceScope()) {
        const MethodScope* method = MethodScope::fromWord(static_cast<uintptr_t>(code));
        return method ? std::make_unique<DefinitionList>(method->localVariables()) : nullptr;
    }
    if (!scope || isScopeSentinel(scope)) return nullptr;
    if (code == item_group::kLibraryVariables) return std::make_unique<DefinitionList>(readLibraryVariables(*scope));
    // A code above the base is a class word; scopeOwnerId turns it into the number of the class
    // that owns the variables.
    if (code > class_code::kVariablesBase) {
        const ScopeOwner owner = scopeOwnerId(ItemScope{scope, 0, static_cast<uintptr_t>(code)});
        return std::make_unique<DefinitionList>(readClassVariables(*scope, owner.identifier));
    }
    if (file_class_number::isAccepted(static_cast<ClassNumber>(code)))
        return fileClassDefinitions(*scope, static_cast<ClassNumber>(code));
    return ClassLibraries::classDefinitionsFromLibrary(scope, code);
}

ClassKind ScopeClassLibraries::fileClassMode(Library* scope, ClassCode code) {
    if (!scope || isScopeSentinel(scope) || !file_class_number::isAccepted(static_cast<ClassNumber>(code)))
        return ClassLibraries::fileClassMode(scope, code);
    // The qualifier is needed: without it the name would find this member function, which hides
    // the one in the namespace.
    return pardo::fileClassMode(*scope, static_cast<ClassNumber>(code));
}

DataFileHandle* ScopeClassLibraries::dataFileOfNewClass(Library* scope, ClassCode code) {
    if (!scope || isScopeSentinel(scope) || scope == methodInstanceScope() ||
        !file_class_number::isAccepted(static_cast<ClassNumber>(code)))
        return nullptr;
    return applicationLayer().currentDataFile();
}

}  // namespace pardo
