/*
 * Answers local SQL requests: serve casts an untyped argument to the request struct of its op and
 * passes it to one handler, which writes the answer back into that struct. Statements and lists
 * work on the scope of the active session, which is made on first use. The query of a successful
 * SELECT stays in m_queries under its own address, and that address is the handle that later
 * fetches, counts, descriptions and the free request pass back. Lists of names are lent to the
 * caller as linked entries that live in members until the same kind is listed again or freed. The
 * results of some ops are kept in m_lastError, from which a later request takes its number and
 * text.
 */
#include "runtime/sql/local/LocalRequests.h"

#include <cstring>
#include <utility>
#include <vector>

#include "dams/protocol/LocalSql.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/sql/SqlText.h"
#include "runtime/sql/local/LocalDefinitions.h"
#include "runtime/sql/local/LocalQuery.h"
#include "runtime/sql/local/LocalScope.h"

namespace pardo::sql {
namespace {

constexpr TextId kNoErrorText{8800};

/// The ops after which the result is the last local error that op 7 reports.
bool keepsError(int16_t op) {
    // The first test is a range, so it rests on the numeric order of the op constants: an op
    // numbered between these two keeps its result as well.
    return (op >= LOCAL_OP_LIST_TABLES && op <= LOCAL_OP_FETCH_SECOND) || op == LOCAL_OP_LIST_INDEXES ||
           op == LOCAL_OP_OPEN_DATA_FILE || op == LOCAL_OP_CLOSE_DATA_FILE;
}

// The result of the column and index lists when the name finds no table or the table has no
// definitions.
constexpr int16_t kNoSuchTable = 8838;

// Cuts a name that is too long and always ends it with a zero, so the target must have room for
// LOCAL_NAME_SIZE characters.
void copyName(char* into, std::string_view name) {
    const size_t length = std::min(name.size(), static_cast<size_t>(LOCAL_NAME_SIZE - 1));
    std::memcpy(into, name.data(), length);
    into[length] = '\0';
}

/// Links the entries of a list in their order and gives its head.
template <class Entry>
void* linked(std::deque<Entry>& entries) {
    // Comparing n + 1 with the size, rather than n with size - 1, keeps an empty list from
    // wrapping round to a huge bound.
    for (size_t n = 0; n + 1 < entries.size(); ++n) entries[n].next = &entries[n + 1];
    return entries.empty() ? nullptr : &entries.front();
}

// Only the leading component counts: an index over fields 3 and 5 makes field 3 indexed, but not
// field 5.
bool isIndexed(const DefinitionList& definitions, int field) {
    for (int index = 1; index <= definitions.indexCount(); ++index) {
        const IndexDescriptor descriptor = definitions.getIndex(index);
        if (!descriptor.components.empty() && descriptor.components.front().field == field) return true;
    }
    return false;
}

}  // namespace

LocalRequests::LocalRequests() = default;

// Destroying the owned queries and scopes needs their complete types, which the includes of this
// file supply.
LocalRequests::~LocalRequests() = default;

// The lookup leaves an empty pointer for a session not seen before, and the test below fills it.
LocalScope& LocalRequests::scopeOfSession() {
    std::unique_ptr<LocalScope>& scope = m_scopes[sqlCursors().activeSession()];
    if (!scope) scope = std::make_unique<LocalScope>();
    return *scope;
}

int16_t LocalRequests::openLocalDataFile(const char* fileName) {
    return scopeOfSession().open(fileName ? fileName : "");
}

// Dropping the whole scope closes the file; the next request of the session starts with a new
// scope. It succeeds as well when the session had none.
int16_t LocalRequests::closeLocalDataFile() {
    m_scopes.erase(sqlCursors().activeSession());
    return 0;
}

void LocalRequests::freeLocalQuery(void* handle) {
    m_queries.erase(handle);
}

LocalQuery* LocalRequests::queryOf(void* handle) {
    const auto found = m_queries.find(handle);
    return found == m_queries.end() ? nullptr : found->second.get();
}

// Looks through the scopes of all sessions, not just the active one.
bool LocalRequests::isLocalScope(const Library* library) {
    for (const auto& [session, scope] : m_scopes)
        if (scope->isTemporaryLibrary(library)) return true;
    return false;
}

int16_t LocalRequests::serve(int16_t op, void* argument) {
    // Stays the result for an op that the switch does not know.
    int16_t result = LocalSqlService::kNotAvailable;
    switch (op) {
        case LOCAL_OP_RUN: result = runLocalStatement(*static_cast<LocalRunRequest*>(argument)); break;
        case LOCAL_OP_FETCH:
        case LOCAL_OP_FETCH_SECOND: result = fetchLocalRow(*static_cast<LocalFetchRequest*>(argument)); break;
        // The cases that return at once bypass m_lastError, so freeing, counting or describing
        // between a failure and the request for its text does not disturb the error.
        case LOCAL_OP_FREE_QUERY: freeLocalQuery(argument); return 0;
        // A null argument becomes kind 0, which has no list bit set and so frees nothing.
        case LOCAL_OP_FREE_LIST: freeLocalNameList(argument ? *static_cast<const int16_t*>(argument) : 0); return 0;
        case LOCAL_OP_LIST_TABLES: result = listLocalTables(*static_cast<LocalListRequest*>(argument)); break;
        case LOCAL_OP_LIST_COLUMNS: result = listLocalColumns(*static_cast<LocalListRequest*>(argument)); break;
        case LOCAL_OP_LIST_INDEXES: result = listLocalIndexes(*static_cast<LocalListRequest*>(argument)); break;
        case LOCAL_OP_ERROR_TEXT: return localErrorText(*static_cast<LocalErrorRequest*>(argument));
        case LOCAL_OP_COUNT: return localResultCount(*static_cast<LocalCountRequest*>(argument));
        case LOCAL_OP_DESCRIBE: return describeLocalColumn(*static_cast<LocalDescribeRequest*>(argument));
        case LOCAL_OP_OPEN_DATA_FILE: result = openLocalDataFile(static_cast<const char*>(argument)); break;
        case LOCAL_OP_CLOSE_DATA_FILE: result = closeLocalDataFile(); break;
        default: break;
    }
    if (keepsError(op)) m_lastError = result;
    return result;
}

int16_t LocalRequests::runLocalStatement(LocalRunRequest& request) {
    const LocalStatement* statement = request.statement;
    if (!statement) return local_error::kBadValue;
    // The request is packed: its pointers are copied, since a reference to one would be misaligned.
    const DamParameterArray* const parameters = request.parameters;
    auto query = std::make_unique<LocalQuery>(scopeOfSession(), parameters);
    // The rows changed are counted in a copy, since the packed count binds to no reference.
    int32_t count = 0;
    // The field serves both ways: on entry it may name the query that holds the current row, on
    // return it names the new one. It is read before it is cleared, and it stays null unless a
    // SELECT succeeds.
    void* const held = request.query;
    request.query = nullptr;
    // Stands when the statement lacks the body that its kind needs, or when the kind is unknown.
    int16_t error = local_error::kBadValue;
    switch (statement->kind) {
        case LOCAL_SELECT:
            if (!statement->select) break;
            error = query->select(*statement->select);
            if (error) break;
            // A SELECT reports 1 here whatever the number of its rows; localResultCount gives the
            // real number.
            count = 1;
            // The handle must be taken before the next line moves the query away. Queries of other
            // kinds, and SELECTs that fail, are destroyed on return.
            request.query = query.get();
            m_queries[query.get()] = std::move(query);
            break;
        case LOCAL_INSERT:
            if (statement->insert) error = query->insert(*statement->insert, count);
            break;
        case LOCAL_UPDATE:
            if (statement->update) error = query->updateRows(*statement->update, count);
            break;
        case LOCAL_UPDATE_CURRENT:
            if (statement->update)
                error = updateCurrentRow(*query, *statement->update, queryOf(held), request.cursorName, count);
            break;
        case LOCAL_DELETE:
            if (statement->remove) error = query->deleteRows(*statement->remove, count);
            break;
        case LOCAL_CREATE_TABLE:
            if (statement->createTable) error = createTable(scopeOfSession(), *statement->createTable);
            break;
        case LOCAL_ALTER_TABLE:
            if (statement->createTable) error = addColumns(scopeOfSession(), *statement->createTable);
            break;
        case LOCAL_CREATE_INDEX:
            if (statement->createIndex) error = createIndex(scopeOfSession(), *statement->createIndex);
            break;
        case LOCAL_DROP_INDEX: error = dropIndex(scopeOfSession(), statement->dropped); break;
        case LOCAL_DROP_TABLE: error = dropTable(scopeOfSession(), statement->dropped); break;
        case LOCAL_CALL:
            if (statement->call) error = callProcedure(scopeOfSession(), *statement->call, count);
            break;
        default: break;
    }
    // Written on failure too, with whatever count the statement had reached.
    request.count = count;
    return error;
}

int16_t LocalRequests::updateCurrentRow(LocalQuery& query, const LocalUpdate& statement, const LocalQuery* held,
                                        const char* cursorName, int32_t& count) {
    constexpr size_t kCursorNameLength = 15;
    // Only the name in the statement is cut to 15 characters; the name of the running cursor is
    // compared whole. Case does not matter, and a null name counts as an empty one.
    const std::string named =
        upperCopy(std::string_view(statement.currentOf ? statement.currentOf : "").substr(0, kCursorNameLength));
    const std::string running = upperCopy(cursorName ? cursorName : "");
    if (named != running) return local_error::kNotThisCursor;
    return query.updateRows(statement, count, held);
}

int16_t LocalRequests::fetchLocalRow(LocalFetchRequest& request) {
    LocalQuery* query = queryOf(request.query);
    // Set before anything can fail, so an unknown handle also leaves the request without a row.
    // The end of the rows returns 0 like a fetched row, and only the status tells them apart.
    request.status = LOCAL_ROW_END;
    if (!query) return local_error::kNoRecord;
    const std::optional<std::span<const Value>> values = query->fetchResultRow();
    if (!values) return 0;
    const int16_t columns = request.columns;  // a copy: the packed member binds to no reference
    // The smaller of the two counts, with a negative one taken as 0: 3 values and 5 columns fill 3
    // entries and leave the last 2 as they were, while -1 columns fill none.
    const size_t room = std::min(values->size(), static_cast<size_t>(std::max<int16_t>(columns, 0)));
    // Hands out pointers to the values inside the query, not copies, so they must not be used
    // after the query is freed.
    for (size_t column = 0; column < room; ++column) request.values[column] = {LOCAL_ROW_VALUE, &(*values)[column]};
    request.status = LOCAL_ROW_CAME;
    return 0;
}

int16_t LocalRequests::localResultCount(LocalCountRequest& request) {
    const LocalQuery* query = queryOf(request.query);
    if (!query) return local_error::kNoRecord;
    request.rows = query->rowCount();
    request.columns = query->columnCount();
    return 0;
}

int16_t LocalRequests::describeLocalColumn(LocalDescribeRequest& request) {
    const LocalQuery* query = queryOf(request.query);
    std::string heading;
    TypeDesc type;
    // An unknown handle and a column outside the result give the same error, and the request is
    // then left unchanged.
    if (!query || !query->describe(request.column, heading, type)) return local_error::kBadColumn;
    std::strncpy(request.heading, heading.c_str(), sizeof request.heading - 1);
    // strncpy writes no final zero when the heading fills the space, so it is set here.
    request.heading[sizeof request.heading - 1] = '\0';
    request.type = static_cast<int16_t>(type.type);
    request.subtype = type.subtype;
    request.length = type.length;
    return 0;
}

// The kind is a set of bits, so one call can free several lists. Entries handed out earlier from a
// cleared list become invalid.
void LocalRequests::freeLocalNameList(int16_t kind) {
    if (kind & LOCAL_LIST_TABLES) m_tables.clear();
    if (kind & LOCAL_LIST_COLUMNS) m_columns.clear();
    if (kind & LOCAL_LIST_INDEXES) m_indexes.clear();
}

int16_t LocalRequests::listLocalTables(LocalListRequest& request) {
    m_tables.clear();
    for (const std::string& name : scopeOfSession().tableNames()) copyName(m_tables.emplace_back().name, name);
    request.head = linked(m_tables);
    return 0;
}

int16_t LocalRequests::listLocalColumns(LocalListRequest& request) {
    m_columns.clear();
    // Cleared first, so that an unknown table leaves no pointer to the entries just destroyed.
    request.head = nullptr;
    LocalScope& scope = scopeOfSession();
    const std::optional<ItemRef> table = scope.findTable(request.table ? request.table : "");
    DefinitionList* definitions = table ? scope.definitionsOf(*table) : nullptr;
    if (!definitions) return kNoSuchTable;
    for (const ItemRef& field : scope.fields(*table)) {
        LocalColumnEntry& entry = m_columns.emplace_back();
        const TypeDesc type = scope.fieldType(field);
        copyName(entry.name, scope.fieldName(field));
        // The description is cut to the same length as a name.
        copyName(entry.description, definitions->getDescription(field.itemNumber()).view());
        entry.type = static_cast<int16_t>(type.type);
        entry.subtype = type.subtype;
        entry.length = type.length;
        entry.nullable = scope.isNullable(field) ? 1 : 0;
        entry.indexed = isIndexed(*definitions, field.itemNumber()) ? 1 : 0;
    }
    request.head = linked(m_columns);
    return 0;
}

int16_t LocalRequests::listLocalIndexes(LocalListRequest& request) {
    // Selector 0 lists the unique indexes and 1 the others; with any other value both kinds pass
    // the test below.
    constexpr uint8_t kUniqueOnes = 0;
    constexpr uint8_t kOthers = 1;
    m_indexes.clear();
    request.head = nullptr;
    LocalScope& scope = scopeOfSession();
    const std::optional<ItemRef> table = scope.findTable(request.table ? request.table : "");
    DefinitionList* definitions = table ? scope.definitionsOf(*table) : nullptr;
    if (!definitions) return kNoSuchTable;
    for (int index = 1; index <= definitions->indexCount(); ++index) {
        const IndexDescriptor descriptor = definitions->getIndex(index);
        const bool unique = descriptor.option != 0;
        if ((request.selector == kUniqueOnes && !unique) || (request.selector == kOthers && unique)) continue;
        // Positions start again at 1 for each index: one with two components gives two entries
        // under the same index name, at positions 1 and 2.
        int16_t position = 0;
        for (const IndexComponent& component : descriptor.components) {
            LocalIndexEntry& entry = m_indexes.emplace_back();
            copyName(entry.column, definitions->getName(component.field).view());
            copyName(entry.index, definitions->getIndexName(index).view());
            entry.position = ++position;
        }
    }
    request.head = linked(m_indexes);
    return 0;
}

int16_t LocalRequests::localErrorText(LocalErrorRequest& request) {
    // Drops the sign, so a kept -8805 is reported as 8805 and finds the same text.
    const int16_t number = m_lastError < 0 ? static_cast<int16_t>(-m_lastError) : m_lastError;
    // The text is kept in a member because the request receives only a pointer to it, which holds
    // until the next call replaces the text.
    m_errorText = std::string(resourceText(number == 0 ? kNoErrorText : TextId{number}));
    request.text = m_errorText.c_str();
    request.number = number;
    return 0;
}

}  // namespace pardo::sql
