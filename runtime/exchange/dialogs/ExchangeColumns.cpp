/*
 * Edits the columns of an exchange description and fills them from a file class or a report. The
 * edits keep the sort column with its item when columns shift. The fills go through a helper that
 * empties the old columns when it is built, adds items from column 1 until 400 are used, and picks
 * the sort column at the end. The file class has to be in the description before that last step,
 * since the pick depends on it.
 */
#include "runtime/exchange/dialogs/ExchangeColumns.h"

#include <algorithm>

#include "runtime/datafiles/client/DataClient.h"
#include "runtime/datafiles/context/DataFileServices.h"
#include "runtime/library/Library.h"
#include "runtime/library/views/ItemColumns.h"
#include "runtime/library/views/ItemList.h"

namespace pardo::exchange_columns {
namespace {

constexpr int16_t kLastColumn = ExchangeSpec::kMaxColumns;
/// The section marker that the record section begins with, and the one that only moves the print position.
constexpr int16_t kRecordSection = 2;
constexpr int16_t kPositionMarker = 15;
constexpr int16_t kFieldKind = 0;
ItemRef fieldOf(Library& library, int32_t group, int16_t field) {
    return {{&library, 0, 0}, group, field};
}

/// Fills the columns in turn, as long as there is room.
class ColumnFiller {
public:
    explicit ColumnFiller(ExchangeSpec& spec) : m_spec(spec) { clearAll(spec); }

    // m_next is the next free column and runs from 1 to 401; at 401 further items are dropped.
    bool full() const { return m_next > kLastColumn; }
    void append(const ItemRef& item) {
        if (!full()) m_spec.columns[static_cast<size_t>(m_next++)] = item;
    }
    /// The first column whose item orders the records of the file class becomes the sort column.
    void chooseSortColumn() {
        // If no column qualifies, sortColumn stays at the 0 that clearAll gave it.
        RecordContext& context = currentRecordContext();
        for (int16_t column = 1; column < m_next; ++column) {
            if (isIndexedFieldLinked(context, m_spec.columns[static_cast<size_t>(column)], m_spec.fileClass)) {
                m_spec.sortColumn = column;
                return;
            }
        }
    }

private:
    ExchangeSpec& m_spec;
    int16_t m_next = 1;
};

/// The definitions of a file class; null when it has none.
DefinitionList* definitionsOf(const ItemRef& fileClass) {
    ClassDescriptor* descriptor = dataClient().findClass(fileClass);
    return descriptor ? descriptor->definitions() : nullptr;
}

/// The first field of the class that an index begins with, tried by number until a number names no field; 0 for
/// none.
int16_t firstIndexedField(const DefinitionList& fields) {
    for (int field = 1; field <= fields.count(); ++field)
        if (fields.findIndexForField(field) != 0) return static_cast<int16_t>(field);
    return 0;
}

}  // namespace

void insertBefore(ExchangeSpec& spec, int16_t at) {
    if (at < 1 || at > kLastColumn) return;
    // Columns `at` to 399 move up by one, from the back since the ranges overlap, and the item of
    // column 400 is lost. Inserting at 3 turns A B C D into A B, an empty column, C D.
    std::move_backward(spec.columns.begin() + at, spec.columns.begin() + kLastColumn, spec.columns.end());
    spec.columns[static_cast<size_t>(at)] = ItemRef();
    // The sort follows its item: with an insertion at 3, sort column 5 becomes 6 and 2 stays. Sort
    // column 400 falls off the end, and the sort ends with it.
    if (spec.sortColumn >= at) spec.sortColumn = spec.sortColumn == kLastColumn ? 0 : spec.sortColumn + 1;
}

void remove(ExchangeSpec& spec, int16_t at) {
    if (at < 1 || at > kLastColumn) return;
    // The columns behind `at` move down by one. Column 400 has no successor to replace its item,
    // so it is emptied separately.
    std::move(spec.columns.begin() + at + 1, spec.columns.end(), spec.columns.begin() + at);
    spec.columns[kLastColumn] = ItemRef();
    // Removing the sort column itself ends the sort; removing column 3 turns sort column 5 into 4.
    if (spec.sortColumn == at)
        spec.sortColumn = 0;
    else if (spec.sortColumn > at)
        --spec.sortColumn;
}

void clearAll(ExchangeSpec& spec) {
    // Slot 0 is emptied as well. The file class is left as it is.
    for (ItemRef& column : spec.columns) column = ItemRef();
    spec.sortColumn = 0;
}

void takeFileClass(ExchangeSpec& spec, Library& library, ClassNumber fileClass) {
    ColumnFiller filler(spec);
    const auto group = static_cast<int32_t>(library.fileClassRecord(fileClass));
    spec.fileClass = fieldOf(library, group, 0);
    const DefinitionList* fields = definitionsOf(spec.fileClass);
    // Without definitions the description keeps the new file class, with no columns and no sort.
    if (!fields) return;
    const int16_t key = firstIndexedField(*fields);
    // The indexed field goes first and is passed over in its own place: four named fields with the
    // first index on 3 give 3, 1, 2, 4.
    if (key != 0) filler.append(fieldOf(library, group, key));
    // The first unnamed field ends the run; fields behind it are not added here.
    for (int field = 1; field <= fields->count() && !filler.full() && !fields->isUnnamed(field); ++field)
        if (field != key) filler.append(fieldOf(library, group, static_cast<int16_t>(field)));
    // Connections refer to parent classes by name. One that is no file class of this library, or
    // has no indexed field, adds no column.
    for (int position = 1; position <= fields->connectionCount() && !filler.full(); ++position) {
        const auto parent = library.findClass(fields->connectionNameAt(position).view(), {});
        if (!parent || parent->kind != LibraryClassKind::File) continue;
        const auto parentGroup = static_cast<int32_t>(library.fileClassRecord(parent->number));
        const DefinitionList* parentFields = definitionsOf(fieldOf(library, parentGroup, 0));
        const int16_t parentKey = parentFields ? firstIndexedField(*parentFields) : 0;
        if (parentKey != 0) filler.append(fieldOf(library, parentGroup, parentKey));
    }
    filler.chooseSortColumn();
}

void takeReport(ExchangeSpec& spec, Library& library, ClassNumber report) {
    ColumnFiller filler(spec);
    ItemList items(library, report, true);
    spec.fileClass = fieldOf(library, items.readClassSettings().mainFile.groupCode(), 0);
    bool inRecordSection = false;
    for (int number = items.stepItemNumber(0, 1); number != 0 && !filler.full();
         number = items.stepItemNumber(number, 1)) {
        items.selectItem(number);
        ItemDescriptor item;
        items.describeItem(item, false);
        if (item.kind == item_kind::kSection) {
            // A position marker leaves the state alone, while other markers open or close the
            // record section. With markers 2, field A, 15, field B, another marker, field C, the
            // columns become A and B.
            if (item.section[0] != kPositionMarker) inRecordSection = item.section[0] == kRecordSection;
            continue;
        }
        if (!inRecordSection || item.kind != kFieldKind) continue;
        const int32_t group = item.dataName.groupCode();
        const int16_t field = item.dataName.itemNumber();
        // Items whose data name is no field of a file class are passed over. Duplicates are not
        // looked for, so a field placed twice in the record section gives two columns.
        if (item_group::isFileClass(group) && field > 0) filler.append(fieldOf(library, group, field));
    }
    filler.chooseSortColumn();
}

}  // namespace pardo::exchange_columns
