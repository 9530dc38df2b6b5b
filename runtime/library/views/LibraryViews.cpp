/*
 * Chooses the view through which a class's rows are read and turns an item group into its
 * definitions. Pruning reads the library variables, walks the classes through their views to
 * gather the item numbers in use, and only then purges and saves, so a failure during the walk
 * leaves the stored variables as they were.
 */
#include "runtime/library/views/LibraryViews.h"

#include "runtime/foundation/definitions/ItemNumberMap.h"
#include "runtime/library/definitions/LibraryServices.h"
#include "runtime/library/views/ItemList.h"
#include "runtime/methods/scope/RowTableSource.h"
#include "runtime/methods/scope/ScopeClassLibraries.h"

namespace pardo {

std::unique_ptr<ListAccess> classDataView(Library& library, ClassNumber number) {
    const auto kind = library.classKind(number);
    if (!kind || *kind == LibraryClassKind::File) return nullptr;
    DataFileError error = DataFileError::None;
    std::unique_ptr<ListAccess> view;
    switch (*kind) {
        case LibraryClassKind::Window:
        case LibraryClassKind::Report:
            view = std::make_unique<ItemList>(library, number, *kind == LibraryClassKind::Report, &error);
            break;
        case LibraryClassKind::RowTable: view = std::make_unique<RowTableSource>(library, number, &error); break;
        case LibraryClassKind::Menu: view = std::make_unique<MethodList>(library, number, &error); break;
        default: view = std::make_unique<ListAccess>(library, number, &error); break;
    }
    // A view that opens without an error but has no row counts as unreadable too, so a caller gets
    // either a view with a row or null.
    if (error != DataFileError::None || !view->hasRow()) return nullptr;
    return view;
}

std::unique_ptr<DefinitionList> definitionsForGroup(Library& library, int32_t group, int method) {
    if (group == item_group::kLibraryVariables) return std::make_unique<DefinitionList>(readLibraryVariables(library));
    if (file_class_number::isAccepted(static_cast<ClassNumber>(group)))
        return fileClassDefinitions(library, static_cast<ClassNumber>(group));
    constexpr int32_t kMethodClassBase = 0x40000000;
    // The base itself would mean class number 0 and is turned away. Group 0x40000005 with method 2
    // reads class 5 at row 2, where valid rows run from 0 to rowCount() - 1.
    if (group <= kMethodClassBase) return nullptr;
    DataFileError error = DataFileError::None;
    MethodList methods(library, static_cast<ClassNumber>(group - kMethodClassBase), &error);
    if (error != DataFileError::None || method < 0 || method >= methods.rowCount()) return nullptr;
    methods.selectRow(method);
    return std::make_unique<DefinitionList>(methods.localVariables());
}

DataFileError pruneLibraryVariables(Library& library) {
    DefinitionList variables = readLibraryVariables(library);
    ItemNumberMap used(ItemNumberMap::Mode::CollectInGroup, item_group::kLibraryVariables);
    constexpr ClassFilter kEveryClass{.includeOrdinary = true, .includeAll = true};
    for (auto listed = library.nextClass(0, kEveryClass); listed;
         listed = library.nextClass(listed->number, kEveryClass)) {
        // classDataView gives null for a file class, which the check below would take for a
        // failure.
        if (listed->kind == LibraryClassKind::File) continue;
        const std::unique_ptr<ListAccess> view = classDataView(library, listed->number);
        if (!view) return DataFileError::Declined;
        // Giving up here matters: references missing from `used` would make the purge clear
        // variables that this class still needs.
        if (view->remapItems(used) != ErrorCode::None) return DataFileError::Declined;
    }
    if (!variables.purgeUnused(used, false).changed) return DataFileError::None;
    return saveLibraryVariables(library, variables);
}

}  // namespace pardo
