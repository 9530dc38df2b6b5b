/*
 * Settles from scope and code how a class may be used and whether it can have definitions, and
 * leaves the remaining cases to the ClassLibraries service. Sentinel scopes are addresses inside a
 * static array, so they differ from the address of any real library and serve for comparison but
 * must not be dereferenced.
 */
#include "runtime/datafiles/client/ClassLibraries.h"

#include <array>
#include <cstddef>

namespace pardo {

Library* scopeSentinel(size_t number) {
    static std::array<std::max_align_t, kScopeSentinels> markers;
    return reinterpret_cast<Library*>(&markers.at(number));
}

bool isScopeSentinel(const Library* scope) {
    for (size_t number = 0; number < kScopeSentinels; ++number) {
        if (scope == scopeSentinel(number)) return true;
    }
    return false;
}

ClassKind scopeClassMode(Library* scope, ClassCode code) {
    // This test has to precede the sentinel test below, which would otherwise make the local
    // variables of methods ReadOnly, their scope being sentinel 0.
    if (scope == methodInstanceScope() || code > class_code::kVariablesBase || code == item_group::kLibraryVariables ||
        item_group::isSystem(static_cast<int32_t>(code))) {
        return ClassKind::MemoryOnly;
    }
    if (isScopeSentinel(scope) || (code >= class_code::kFirstSystemTable && code < class_code::kClassDirectory))
        return ClassKind::ReadOnly;
    if (code == class_code::kClassDirectory || classLibraries().isLocalSqlScope(scope)) return ClassKind::ReadWrite;
    return classLibraries().fileClassMode(scope, code);
}

std::unique_ptr<DefinitionList> classDefinitionsForScope(Library* scope, ClassCode code) {
    if (!scope || (isScopeSentinel(scope) && scope != methodInstanceScope())) return nullptr;
    // The file classes of local SQL are defined by their data file.
    if (classLibraries().isLocalSqlScope(scope) && code <= class_code::kVariablesBase) return nullptr;
    return classLibraries().classDefinitionsFromLibrary(scope, code);
}

}  // namespace pardo
