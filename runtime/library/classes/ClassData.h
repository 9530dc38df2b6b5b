#pragma once

#include <memory>
#include <string_view>

#include "runtime/foundation/rows/RowValue.h"
#include "runtime/library/LibraryClass.h"

namespace pardo {

/// Class data is one row, with the same columns for every class; see docs/formats/library-files.md.
namespace root_column {
enum : int {
    kKind = 1,
    kVersion,
    kProperties,
    kForegroundItems,
    kMethods,
    kVariables,
    kDefinitions,
    kBackgroundItems,
    kHeaderBlock,
    kItemBlock,
    kFlags,             ///< in memory: those of the class's directory record
    kClassNames,        ///< the classes that the class refers to, by number and name, while it moves between libraries
    kLibraryVariables,  ///< the library variables that the class uses, while it moves between libraries
};
}  // namespace root_column

inline constexpr int32_t kClassDataVersion = 3;

DefinitionList& standardRootDefinitions();

std::shared_ptr<RowValue> newClassData(LibraryClassKind kind);
/// Damaged bytes give a row whose columns are absent from the damage on.
std::shared_ptr<RowValue> classDataFromBlock(Bytes packedRow);
/// Whether the cells of a packed row run up to its end tag, as they do in a row that was stored whole.
bool isWholePackedRow(Bytes packedRow);

LibraryClassKind kindOfClassData(RowValue& data);

/// Takes every mark of a change off the row and the lists and rows inside it.
void clearChangeMarks(RowValue& data);

/// Turns the item block of a system table from the byte order of the library file to that of the machine, or back.
void turnSystemTable(RowValue& data);
/// Once its header is turned, a system table of the other byte order that is read has its values turned too; see
/// SystemTableOrder.h.
void fixSystemTableByteOrder(RowValue& data, std::string_view name);

/// Brings class data of an earlier format version up to date. False when it is that already.
bool upgradeClassData(Library& library, ClassNumber number, RowValue& data);

}  // namespace pardo
