/*
 * Reads the query class of a working copy, a row table found by its name, for two purposes.
 * buildQuery() turns it into search, sort order, limit, printed fields and file classes for a
 * report, while itemName() takes an item's label from its lines. Both look the class up afresh on
 * each call and build a RowTableSource on it, so they hold no state between calls.
 */
#include "runtime/foundation/text/Resources.h"
#include "runtime/library/views/ReportGenerator.h"
#include "runtime/library/views/TempLibraryFile.h"
#include "runtime/methods/scope/RowTableSource.h"

namespace pardo {
namespace {

constexpr TextId kQueryClassName{22006};

/// The fields of the sort positions in order; each sorts upwards, as a query gives no direction.
std::vector<SortField> sortFieldsOf(RowTableSource& table) {
    // Positions count from 1, and empty ones are left out: with positions 1 and 3 filled, the
    // result has two fields in that order.
    ItemRefTable positions;
    const int count = table.toSortFieldTable(positions);
    std::vector<SortField> fields;
    for (int position = 1; position <= count; ++position)
        if (const ItemRef& field = positions[static_cast<size_t>(position)].reference; !field.isEmpty())
            fields.push_back({.item = field});
    return fields;
}

}  // namespace

int16_t TempLibraryFile::buildQuery(QueryData& query) {
    // Cleared first and filled by the move at the end, so an early return leaves the caller a
    // default query, never a half-built one.
    query = QueryData();
    const auto found = findClass(resourceText(kQueryClassName), kEveryClass);
    if (!found || found->kind != LibraryClassKind::RowTable) return 0;
    DataFileError readError = DataFileError::None;
    RowTableSource table(*this, found->number, &readError);
    if (readError != DataFileError::None) return static_cast<int16_t>(readError);
    if (!table.settingsFlag()) return kQueryUnusable;

    QueryData built;
    if (const DataFileError error = table.buildSearch(table.classScope(), built.search); error != DataFileError::None)
        return static_cast<int16_t>(error);
    built.sortFields = sortFieldsOf(table);
    const RowTableSettings settings = table.readSettings();
    built.firstFlag = settings.first;
    built.secondFlag = settings.second;
    // A number below 1 keeps the default limit of 100,000 records.
    if (settings.number >= 1) built.recordLimit = static_cast<int32_t>(settings.number);
    const ReportGenerator printFields(table);
    for (const ReportGenerator::PrintField& printed : printFields.fields()) built.fields.push_back(printed.field);
    int index = 0;
    // The call moves index on and puts the next file class into group, until it returns false.
    for (int32_t group = 0; table.nextListedGroup(index, group);)
        built.fileClasses.emplace_back(table.classScope(), group, 0);
    if (built.fileClasses.empty()) return kQueryUnusable;
    query = std::move(built);
    return 0;
}

CountedString TempLibraryFile::itemName(const ItemRef& item) {
    const auto found = findClass(resourceText(kQueryClassName), kEveryClass);
    if (!found || found->kind != LibraryClassKind::RowTable) return LibraryFile::itemName(item);
    DataFileError error = DataFileError::None;
    RowTableSource table(*this, found->number, &error);
    if (error != DataFileError::None) return LibraryFile::itemName(item);
    const int last = table.lastUsedRow(true);
    for (int row = 1; row <= last; ++row) {
        table.setCurrentRow(row);
        if (!table.isKindOne() || !table.nameIs(item)) continue;
        if (std::string label = table.text4(); !label.empty()) return CountedString(label);
        // The first line that names the item decides; with an empty label the item's own name is
        // used, and later lines are not looked at.
        break;
    }
    return LibraryFile::itemName(item);
}

}  // namespace pardo
