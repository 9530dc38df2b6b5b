/*
 * Carries out the local SQL statements that change table definitions, and the CALL procedures that
 * read or set access values. Most work on a loaded definition list: storedTable finds the table
 * and loads its definitions, the statement checks and edits them in memory, and storeDefinitions
 * writes them back, ends the operation and refreshes the scope. An error found before that last
 * step therefore leaves the stored table as it was. Creating and dropping a table go to the data
 * file directly. Functions answer 0 or an error number, which callers pass on unchanged.
 */
#include "runtime/sql/local/LocalDefinitions.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>
#include <string>
#include <vector>

#include "runtime/datafiles/context/RecordContexts.h"
#include "runtime/datafiles/file/DataFile.h"
#include "runtime/datafiles/maintenance/ClassDeletion.h"
#include "runtime/datafiles/maintenance/Redefinition.h"
#include "runtime/foundation/text/LetterCase.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/sql/DescribedColumns.h"
#include "runtime/sql/SqlCursorList.h"
#include "runtime/sql/local/LocalQuery.h"
#include "runtime/sql/local/LocalScope.h"

namespace pardo::sql {
namespace {

namespace definition_error {
// A missing table has a number of its own per statement: 8802 for added columns and CALL, 8828 for
// a new index and 8838 for a dropped table. This is why storedTable takes the number to answer as
// a parameter.
constexpr int16_t kUnknownTable = 8802;
constexpr int16_t kIndexTableUnknown = 8828;
constexpr int16_t kIndexColumnUnknown = 8829;
constexpr int16_t kSameIndex = 8831;
constexpr int16_t kTooManyIndexColumns = 8832;
constexpr int16_t kIndexNameTaken = 8833;
constexpr int16_t kNoSuchIndex = 8834;
constexpr int16_t kIndexNameTwice = 8835;
constexpr int16_t kTableExists = 8836;
constexpr int16_t kColumnExists = 8837;
constexpr int16_t kKeyNotAColumn = 8839;
constexpr int16_t kNoSuchTable = 8838;
constexpr int16_t kTableInUse = 8843;
constexpr int16_t kUnknownField = 8801;
constexpr int16_t kUnknownProcedure = 8921;
constexpr int16_t kNoDataFile = 8922;
constexpr int16_t kMalformedArgument = 1657;
}  // namespace definition_error

constexpr size_t kMaxIndexColumns = 9;
// Must fit the 8 bits to which createIndex narrows the key length.
constexpr uint8_t kLongestTextKey = 75;
constexpr int32_t kDefaultTextLength = 255;

/// What an SQL type code of a column definition describes the column with: the type name's text and, for some
/// codes, a scale of their own or the short-storage bit added to the column's scale.
struct ColumnTypeCode {
    uint8_t code;
    int32_t typeName;
    std::optional<int16_t> scale;
    bool shortStorage = false;
};
// Codes 3, 7 and 11 share one type name and differ only in the scale they force. An empty scale
// leaves the column's own in force.
constexpr ColumnTypeCode kColumnTypeCodes[] = {
    {1, 8776, {}},  {2, 8763, {}},  {3, 8764, 0},         {5, 8761, {}}, {6, 8765, 6},
    {7, 8764, 1},   {9, 8777, {}},  {10, 8775, {}, true}, {11, 8764, 2}, {12, 8774, {}, true},
    {14, 8767, {}}, {15, 8768, {}}, {16, 8779, {}},       {17, 8769, 4}, {24, 8766, {}},
};
constexpr int32_t kOtherTypeName = 8760;
constexpr TextId kNullableText{8756};
constexpr TextId kNotNullableText{8757};

/// The seven properties of a column definition, in the order of a description row.
std::array<std::string, DescribedColumns::kProperties> columnProperties(const LocalColumnDefinition& column) {
    const uint8_t code = column.type;
    // A code that is not in the table is no error: the column gets the type name kOtherTypeName
    // and keeps its own scale.
    const auto* entry = std::ranges::find(kColumnTypeCodes, code, &ColumnTypeCode::code);
    const bool listed = entry != std::end(kColumnTypeCodes);
    int16_t scale = listed && entry->scale ? *entry->scale : column.scale;
    // A negative scale is raised to 0 first, because a bit added to a negative number would leave
    // it negative.
    if (listed && entry->shortStorage) scale = static_cast<int16_t>(std::max<int16_t>(scale, 0) | kShortStorage);
    // A column without a positive length gets 255. A column of code 6 with length 0, for instance,
    // is described with length "255" and scale "6", whatever scale it came with.
    const int32_t length = column.length > 0 ? column.length : kDefaultTextLength;
    // Stays empty when the column says neither nullable nor not nullable.
    std::string nullOption;
    if (column.nullOption == LOCAL_NULLABLE) nullOption = resourceText(kNullableText);
    if (column.nullOption == LOCAL_NOT_NULL) nullOption = resourceText(kNotNullableText);
    // The order is fixed, since appendColumns passes each entry on by its position. The scale is
    // left empty when there is none, and the last two properties are not filled in.
    return {column.name ? column.name : "",
            std::string(resourceText(TextId{listed ? entry->typeName : kOtherTypeName})),
            std::to_string(length),
            scale == LOCAL_NO_SCALE ? std::string() : std::to_string(scale),
            nullOption,
            {},
            {}};
}

/// Appends the columns, each defined from its properties as a description row defines one; 8837 for a name that
/// the class has already. The records that a class has already read an added column as null.
int16_t appendColumns(DefinitionList& definitions, const LocalColumnDefinition* columns, int32_t nullable = 0) {
    // The columns are built in a list of their own first, so a property that is refused returns
    // before the caller's definitions are touched.
    DescribedColumns described({}, {});
    int number = 0;
    for (const LocalColumnDefinition* column = columns; column; column = column->next) {
        ++number;
        const auto properties = columnProperties(*column);
        // Properties count from 1 while the array counts from 0.
        for (int property = 1; property <= DescribedColumns::kProperties; ++property)
            if (const int16_t error =
                    described.describeColumnProperty(number, property, properties[static_cast<size_t>(property - 1)]))
                return error;
    }
    const DefinitionList& made = described.definitions();
    for (int n = 1; n <= made.count(); ++n) {
        // Earlier columns of the same statement are in the list by now, so a name given twice in
        // one statement is caught as well as one that the table had before.
        if (definitions.findByName(made.getName(n).view(), true) > 0) return definition_error::kColumnExists;
        const int field = definitions.count() + 1;
        definitions.setName(field, made.getName(n).view());
        definitions.setType(field, made.getType(n));
        const int32_t word = made.getCount(n);
        // The nullable bit goes only to columns that may be null; one marked kMustNotBeNull keeps
        // its word unchanged.
        definitions.setCount(field, (word & DefinitionList::kMustNotBeNull) != 0 ? word : word | nullable);
    }
    return 0;
}

// The index goes after the existing ones, and an empty name leaves it unnamed, as for the key
// columns of createTable.
void addIndex(DefinitionList& definitions, const IndexDescriptor& index, std::string_view name) {
    const int number = definitions.indexCount() + 1;
    definitions.setIndex(number, index);
    if (!name.empty()) definitions.setIndexName(number, name);
}

/// Stores new definitions for the class and lets the connection see them.
int16_t storeDefinitions(LocalScope& scope, const ItemRef& table, const DefinitionList& definitions) {
    RecordContext& context = currentRecordContext();
    DataFile& file = scope.dataFile()->dataFile();
    const auto slot = static_cast<uint32_t>(table.groupCode());
    DataFileError changed = followDefinitions(context, file, slot, NewDefinitions{definitions});
    // The operation is ended after a failure too, and is told which it was. The error of the
    // change itself takes precedence; the one from ending counts only when the change succeeded.
    const DataFileError ended = context.endOperation(changed == DataFileError::None);
    if (changed == DataFileError::None) changed = ended;
    scope.refreshTable(table);
    return local_error::of(changed);
}

/// The table and its stored definitions; `unknown` when there is none.
int16_t storedTable(LocalScope& scope, const char* name, int16_t unknown, ItemRef& table,
                    std::unique_ptr<DefinitionList>& definitions) {
    // Without a data file the answer is kNotAvailable and not `unknown`, so a caller can tell the
    // two apart. A null name is looked up as an empty one.
    if (!scope.dataFile()) return LocalSqlService::kNotAvailable;
    const std::optional<ItemRef> found = scope.findTable(name ? name : "");
    if (!found) return unknown;
    table = *found;
    RecordContext& context = currentRecordContext();
    DataFile& file = scope.dataFile()->dataFile();
    const auto slot = static_cast<uint32_t>(table.groupCode());
    // The class is opened first, so that its indexes are read with it.
    definitions = file.findClassByNumber(context, slot) ? classStoredDefinitions(context, file, slot) : nullptr;
    return definitions ? 0 : unknown;
}

}  // namespace

int16_t createTable(LocalScope& scope, const LocalCreateTable& statement) {
    if (!scope.dataFile()) return LocalSqlService::kNotAvailable;
    if (scope.findTable(statement.table ? statement.table : "")) return definition_error::kTableExists;
    DefinitionList definitions;
    if (const int16_t error = appendColumns(definitions, statement.columns)) return error;
    // Each key column gets an index of its own: keys a and b make two indexes of one field, not
    // one index of two. The names are looked up among the columns just appended, so a key must be
    // a column of this statement.
    for (const LocalName* key = statement.keys; key; key = key->next) {
        const int field = definitions.findByName(key->name, true);
        if (field <= 0) return definition_error::kKeyNotAColumn;
        addIndex(definitions, {0, {{.field = static_cast<uint16_t>(field)}}}, {});
    }
    RecordContext& context = currentRecordContext();
    scope.dataFile()->dataFile().createClass(context, statement.table, definitions, NameCase::Ignore);
    // Read before the operation is ended, since createClass leaves its outcome in the context and
    // not in an answer.
    const DataFileError made = context.error();
    return made == DataFileError::None ? local_error::of(context.endOperation(true)) : local_error::of(made);
}

int16_t addColumns(LocalScope& scope, const LocalCreateTable& statement) {
    ItemRef table;
    std::unique_ptr<DefinitionList> definitions;
    if (const int16_t error = storedTable(scope, statement.table, definition_error::kUnknownTable, table, definitions))
        return error;
    // Records written before have no value for the new columns, so these carry the bit that makes
    // empty read as null.
    if (const int16_t error = appendColumns(*definitions, statement.columns, DefinitionList::kEmptyReadsAsNull))
        return error;
    return storeDefinitions(scope, table, *definitions);
}

int16_t createIndex(LocalScope& scope, const LocalCreateIndex& statement) {
    ItemRef table;
    std::unique_ptr<DefinitionList> definitions;
    if (const int16_t error =
            storedTable(scope, statement.table, definition_error::kIndexTableUnknown, table, definitions))
        return error;
    IndexDescriptor index{statement.unique, {}};
    for (const LocalName* column = statement.columns; column; column = column->next) {
        // Tested before the column is added, so nine columns pass and the tenth is refused.
        if (index.components.size() == kMaxIndexColumns) return definition_error::kTooManyIndexColumns;
        const int field = definitions->findByName(column->name, true);
        if (field <= 0) return definition_error::kIndexColumnUnknown;
        index.components.push_back({.field = static_cast<uint16_t>(field)});
    }
    // Only an index on a single character column gets an explicit key length: the column's length,
    // at most 75. A column of 30 characters gives 30 and one of 255 gives 75. Indexes of several
    // columns keep the default.
    if (index.components.size() == 1) {
        const TypeDesc type = definitions->getType(index.components.front().field);
        if (type.type == DataType::Character)
            index.components.front().keyLength = static_cast<uint8_t>(std::min<int32_t>(type.length, kLongestTextKey));
    }
    // An index name must be unique over all tables of the connection, because dropIndex is given
    // no table. A table whose definitions cannot be loaded is passed over.
    for (const std::string& name : scope.tableNames()) {
        ItemRef other;
        std::unique_ptr<DefinitionList> otherDefinitions;
        if (storedTable(scope, name.c_str(), definition_error::kUnknownTable, other, otherDefinitions)) continue;
        for (int n = 1; n <= otherDefinitions->indexCount(); ++n)
            if (sameText(otherDefinitions->getIndexName(n).view(), statement.index, true))
                return definition_error::kIndexNameTaken;
    }
    for (int n = 1; n <= definitions->indexCount(); ++n) {
        const IndexDescriptor existing = definitions->getIndex(n);
        // The sizes must agree before the components are compared, or the loop below could read
        // past the end of the shorter list.
        if (existing.components.size() != index.components.size()) continue;
        bool same = true;
        for (size_t c = 0; c < index.components.size(); ++c)
            same = same && existing.components[c].field == index.components[c].field;
        // Two indexes are the same when they have the same fields in the same order: (a, b) and
        // (b, a) may both exist. Name, uniqueness and key length play no part.
        if (same) return definition_error::kSameIndex;
    }
    addIndex(*definitions, index, statement.index ? statement.index : "");
    return storeDefinitions(scope, table, *definitions);
}

int16_t dropIndex(LocalScope& scope, const char* name) {
    if (!scope.dataFile()) return LocalSqlService::kNotAvailable;
    ItemRef owner;
    std::unique_ptr<DefinitionList> changed;
    int found = 0;
    // The search goes on after a match, so that a name found again in a later table is refused as
    // ambiguous. Nothing is changed until it ends.
    for (const std::string& tableName : scope.tableNames()) {
        ItemRef table;
        std::unique_ptr<DefinitionList> definitions;
        if (storedTable(scope, tableName.c_str(), definition_error::kUnknownTable, table, definitions)) continue;
        for (int n = 1; n <= definitions->indexCount(); ++n) {
            if (!sameText(definitions->getIndexName(n).view(), name ? name : "", true)) continue;
            if (changed) return definition_error::kIndexNameTwice;
            found = n;
            owner = table;
            changed = std::move(definitions);
            // The definitions have just been moved away, so the loop must end before its condition
            // reads them again.
            break;
        }
    }
    if (!changed) return definition_error::kNoSuchIndex;
    changed->clearIndex(found);
    return storeDefinitions(scope, owner, *changed);
}

int16_t dropTable(LocalScope& scope, const char* name) {
    if (!scope.dataFile()) return LocalSqlService::kNotAvailable;
    const std::optional<ItemRef> table = scope.findTable(name ? name : "");
    if (!table) return definition_error::kNoSuchTable;
    scope.forgetTable(*table);
    // The slot comes from the copy in `table`, which stays valid after the scope has forgotten the
    // table.
    const uint32_t slots[] = {static_cast<uint32_t>(table->groupCode())};
    RecordContext& context = currentRecordContext();
    DataFileError deleted = deleteSlots(context, scope.dataFile()->dataFile(), slots);
    const DataFileError ended = context.endOperation(deleted == DataFileError::None);
    if (deleted == DataFileError::None) deleted = ended;
    // A class in use has a number of its own here; other failures go through the general mapping.
    if (deleted == DataFileError::ClassInUse) return definition_error::kTableInUse;
    return local_error::of(deleted);
}

namespace {

/// The procedures that CALL reaches, which keep an access value with the definitions of a table or a field.
enum class Procedure { SetAccess, GetAccess };

std::optional<Procedure> procedureNamed(const char* name) {
    const std::string_view named = name ? name : "";
    if (sameText(named, "odbc.setaccess", true)) return Procedure::SetAccess;
    if (sameText(named, "odbc.getaccess", true)) return Procedure::GetAccess;
    return std::nullopt;
}

/// The value of SETACCESS: digits, negative where the sign says so.
std::optional<int32_t> accessNumber(const LocalCall& call) {
    constexpr uint8_t kMinus = 2;
    const std::string_view digits = call.number ? call.number : "";
    int32_t value = 0;
    const auto [end, problem] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // The whole text must be a number that fits 32 bits: empty text, "12a" and "2147483648" give
    // no value.
    if (digits.empty() || problem != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    // The sign comes apart from the digits, so "17" with sign 2 becomes -17.
    return call.sign == kMinus ? -value : value;
}

}  // namespace

int16_t callProcedure(LocalScope& scope, const LocalCall& call, int32_t& result) {
    constexpr char kFieldSeparator = '.';
    const std::optional<Procedure> procedure = procedureNamed(call.procedure);
    if (!procedure) return definition_error::kUnknownProcedure;
    if (!scope.dataFile()) return definition_error::kNoDataFile;
    const std::string_view argument = call.argument ? call.argument : "";
    const std::optional<int32_t> number = accessNumber(call);
    // A missing or malformed number matters only to SETACCESS; GETACCESS ignores it.
    if (argument.empty() || (*procedure == Procedure::SetAccess && !number))
        return definition_error::kMalformedArgument;
    // The first point divides table and field: "Orders.Total" means field "Total" of table
    // "Orders". Without a point the whole argument is the table's name.
    const size_t separator = argument.find(kFieldSeparator);
    const std::string tableName(argument.substr(0, separator));
    ItemRef table;
    std::unique_ptr<DefinitionList> definitions;
    if (const int16_t error =
            storedTable(scope, tableName.c_str(), definition_error::kUnknownTable, table, definitions))
        return error;
    // Zero stands for the table itself, and a field that was found is above zero, so the code
    // below chooses by this number alone.
    int field = 0;
    if (separator != std::string_view::npos) {
        field = definitions->findByName(argument.substr(separator + 1), true);
        if (field <= 0) return definition_error::kUnknownField;
    }
    // Reading ends here, so GETACCESS never writes definitions back.
    if (*procedure == Procedure::GetAccess) {
        result = field > 0 ? definitions->getAccess(field) : definitions->classAccess();
        return 0;
    }
    if (field > 0)
        definitions->setAccess(field, *number);
    else
        definitions->setClassAccess(*number);
    // Set before the definitions are stored, so the count means something only when the answer is
    // 0.
    result = 1;
    return storeDefinitions(scope, table, *definitions);
}

}  // namespace pardo::sql
