/*
 * Measures the variables of each open library, then the class variables of its classes and, for
 * file classes, the fields. Rows for the larger groups gather in a list of its own, which replaces
 * the current list's contents at the end.
 */
#include "runtime/datafiles/context/VariableMemory.h"

#include <algorithm>
#include <string>

#include "runtime/datafiles/context/ApplicationLayer.h"
#include "runtime/datafiles/context/RecordContexts.h"
#include "runtime/foundation/core/Settings.h"
#include "runtime/foundation/lists/ListRef.h"
#include "runtime/foundation/text/Resources.h"

namespace pardo {
namespace {

enum Column { kName = 1, kValuesSize, kDefinitionsSize };

/// The notation properties that name the groups.
enum class Group { LibraryVariables = 106, ClassVariables = 146, Fields = 149 };

constexpr int32_t kNameLength = 30;
// One of the two sizes is enough: 40 bytes of values with 100 of definitions are listed, 99 with
// 99 are not.
constexpr size_t kSmallestListed = 100;

void addGroupSizeRow(ListValue& list, const std::string& owner, Group group, const ItemRef& item) {
    // A group for which the current context has no buffer of its own gets no row.
    RecordBuffer* buffer = currentRecordContext().ownRecordBuffer(item);
    if (!buffer) return;
    // The row is saved first, so that the length measured next is that of the buffer after saving.
    buffer->saveRow();
    const size_t values = buffer->packedLength();
    const DefinitionList* definitions = dataClient().classDefinitions(item.scope(), item.groupCode());
    const size_t described = definitions ? definitions->binarySize() : 0;
    if (std::max(values, described) < kSmallestListed) return;
    raiseIfSerious(list.appendRow());
    list.setCellAt(list.rowCount(), kName,
                   Value::ofText(owner + std::string(constantCategoryText(static_cast<int>(group)))));
    list.setCellAt(list.rowCount(), kValuesSize, Value::ofInt(static_cast<int32_t>(values)));
    list.setCellAt(list.rowCount(), kDefinitionsSize, Value::ofInt(static_cast<int32_t>(described)));
}

// With the separator "/", library Orders and its class Invoice give the owners "Orders/" and
// "Orders/Invoice/", and the group's text follows.
void addLibrary(ListValue& list, Library* library) {
    const char separator = settings().pathSeparator;
    const std::string name = applicationLayer().libraryName(library) + separator;
    addGroupSizeRow(list, name, Group::LibraryVariables, {{library}, item_group::kLibraryVariables, 0});
    for (const ApplicationLayer::ClassEntry& entry : applicationLayer().libraryClasses(library)) {
        const std::string owner = name + entry.name + separator;
        // Class variables are found through the scope of the class, fields through the library's
        // scope with the class number as group code.
        addGroupSizeRow(list, owner, Group::ClassVariables,
                        {makeScopeRef(library, entry.number), item_group::kClassVariables, 0});
        if (entry.isFileClass) addGroupSizeRow(list, owner, Group::Fields, {{library}, entry.number, 0});
    }
}

}  // namespace

void listVariableMemory() {
    currentRecordContext().makeCurrent();
    ListRef current;
    current.bindToItem(getCurrentListRef());
    if (!current.isValid()) return;
    // The list is itself in one of the groups that are measured, so it changes only afterwards.
    ListValue sizes;
    sizes.defineColumn(kName, {}, {DataType::Character, 0, kNameLength});
    sizes.defineColumn(kValuesSize, {}, {DataType::Integer});
    sizes.defineColumn(kDefinitionsSize, {}, {DataType::Integer});
    for (Library* library : applicationLayer().openLibraries()) addLibrary(sizes, library);
    // Measuring has saved rows, perhaps the one that holds this list, so the list is looked up
    // again and may be gone.
    current.bindToItem(getCurrentListRef());
    if (current.isValid()) current.list()->copyFrom(sizes);
}

}  // namespace pardo
