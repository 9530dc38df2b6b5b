/*
 * Makes the root row that holds a class's data, attaches packed bytes to such a row, and brings
 * its format and byte order up to date. New and unpacked rows take their columns from one shared
 * list, built on first use, so a column number means the same in both. The functions that treat
 * system tables or upgrade a row first look at its kind cell, and a system table has its header
 * turned before its values.
 */
#include "runtime/library/classes/ClassData.h"

#include "runtime/foundation/definitions/DefinitionList.h"
#include "runtime/foundation/rows/PackedCell.h"
#include "runtime/library/LibraryHost.h"
#include "runtime/library/classes/ClassBlock.h"
#include "runtime/library/classes/SystemTableOrder.h"

namespace pardo {

DefinitionList& standardRootDefinitions() {
    static DefinitionList definitions = [] {
        using enum DataType;
        constexpr TypeDesc kByte{Integer, kShortStorage};
        constexpr TypeDesc kTypes[] = {kByte,  kByte,    {Row},    {List},   {List},   {Definitions}, {Definitions},
                                       {List}, {Binary}, {Binary}, {Binary}, {Binary}, {Binary},      {List}};
        DefinitionList columns;
        // Types are appended in order, so a place in kTypes is a column number: the third, Row, is
        // kProperties and the sixth, Definitions, is kVariables.
        for (const TypeDesc& type : kTypes) columns.setType(columns.count() + 1, type);
        return columns;
    }();
    return definitions;
}

std::shared_ptr<RowValue> newClassData(LibraryClassKind kind) {
    auto data = std::make_shared<RowValue>(standardRootDefinitions());
    data->setCellInt(root_column::kKind, static_cast<int32_t>(kind));
    if (!libraryHost().isConvertingLibrary()) data->setCellInt(root_column::kVersion, kClassDataVersion);
    return data;
}

std::shared_ptr<RowValue> classDataFromBlock(Bytes packedRow) {
    auto data = std::make_shared<RowValue>(standardRootDefinitions());
    data->attachPackedBlock(MemHandle(packedRow));
    return data;
}

bool isWholePackedRow(Bytes packedRow) {
    // The first byte counts the bytes between itself and the cells. With the end tag added, a
    // first byte of 3 needs a row of at least 5 bytes.
    if (packedRow.size() < 2 || packedRow.front() + size_t{2} > packedRow.size()) return false;
    // The last byte is left for the end tag: a cell that reaches it is cut off.
    const Bytes cells = packedRow.first(packedRow.size() - 1).subspan(size_t{1} + packedRow.front());
    for (size_t at = 0; at < cells.size();) {
        const size_t size = readCellStep(cells.subspan(at)).size;
        // A size of zero would leave `at` where it is, and the loop would not end.
        if (size == 0) return false;
        at += size;
    }
    return packedRow.back() == kEndTag;
}

LibraryClassKind kindOfClassData(RowValue& data) {
    return static_cast<LibraryClassKind>(data.getCellInt(root_column::kKind));
}

void clearChangeMarks(RowValue& data) {
    data.saveRow();
    data.clearNestedChanges();
    data.clearChanged();
}

void turnSystemTable(RowValue& data) {
    if (kindOfClassData(data) != LibraryClassKind::SystemTable) return;
    MemHandle block(data.cellBytes(root_column::kItemBlock));
    // The cell is written only when the block was turned, so other blocks cause no write.
    if (ClassBlock::turnByteOrder(block.mutableBytes())) {
        data.setCell(root_column::kItemBlock, Value::ofBinary(block.bytes()));
    }
}

void fixSystemTableByteOrder(RowValue& data, std::string_view name) {
    if (kindOfClassData(data) != LibraryClassKind::SystemTable) return;
    MemHandle block(data.cellBytes(root_column::kItemBlock));
    if (fixSystemTableByteOrder(block.mutableBytes(), name)) {
        data.setCell(root_column::kItemBlock, Value::ofBinary(block.bytes()));
    }
}

bool upgradeClassData(Library& library, ClassNumber number, RowValue& data) {
    if (data.getCellInt(root_column::kVersion) >= kClassDataVersion) return false;
    const LibraryClassKind kind = kindOfClassData(data);
    // During a conversion the version cell keeps its old number and methods are not upgraded, yet
    // the result is still true.
    if (!libraryHost().isConvertingLibrary()) {
        data.setCellInt(root_column::kVersion, kClassDataVersion);
        if (kind == LibraryClassKind::Window || kind == LibraryClassKind::Menu) {
            libraryHost().upgradeMethods(library, number, data);
        }
    }
    if (kind == LibraryClassKind::File) {
        // Any look-up makes the name index, which is stored with the definitions.
        const DefinitionList& fields = data.cellValue(root_column::kDefinitions, true)->getDefinitionList();
        fields.findByName(fields.getName(1), true);
    }
    return true;
}

}  // namespace pardo
