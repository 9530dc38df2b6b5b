/*
 * Carries out operations on cursors that callers know only by id: walking and naming them, running
 * text, fetching rows into bound fields and listing the server's tables and columns. An id is
 * looked up afresh on each call, and work that needs the server also requires a connected session.
 * Such work runs under a temporary selection, because the statement and listing operations take no
 * cursor and act on shared selection state. For field values the order is bind, execute, fetch,
 * read, close; the values stay in the cursor between these calls.
 */
#include "runtime/sql/CursorAccess.h"

#include "runtime/foundation/text/CharMap.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/shell/app/Alerts.h"
#include "runtime/sql/ColumnTypes.h"
#include "runtime/sql/ServerCursor.h"
#include "runtime/sql/SqlCommands.h"
#include "runtime/sql/SqlCursorList.h"
#include "runtime/sql/SqlOperations.h"
#include "runtime/sql/SqlStatus.h"
#include "runtime/sql/SqlStatusFunctions.h"
#include "runtime/sql/StatementText.h"

namespace pardo::sql::cursor_access {
namespace {

constexpr int16_t kNoMoreRows = 22;
constexpr int16_t kNothingDone = 1;
constexpr char kChoiceSeparator = '+';

/// The cursor selected and active for as long as this lives; the selection before put back after.
class TemporarySelection {
public:
    explicit TemporarySelection(SqlCursor& cursor)
        : m_previous(sqlCursors().selected() ? sqlCursors().selected()->id() : 0) {
        sqlCursors().setSelected(&cursor);
        sqlCursors().activate(true);
    }
    TemporarySelection(const TemporarySelection&) = delete;
    TemporarySelection& operator=(const TemporarySelection&) = delete;
    // Deactivates before the selection changes back. The earlier cursor is looked up by id because
    // the work in between may have released it, and a kept pointer would then dangle.
    ~TemporarySelection() {
        sqlCursors().activate(false);
        sqlCursors().setSelected(sqlCursors().byId(m_previous));
    }

private:
    CursorId m_previous;
};

// Null in three cases: the id names no cursor, the cursor has no session, or its session is not
// connected. Callers that must tell these apart use isSqlCursor as well.
SqlCursor* connected(CursorId id) {
    SqlCursor* cursor = sqlCursors().byId(id);
    return cursor && cursor->session() && cursor->session()->connected ? cursor : nullptr;
}

constexpr TextId kOptionCommand{22150};
constexpr TextId kOptionName{22151};
constexpr TextId kAllTablesOption{22152};
constexpr int32_t kNoCursorAlert = 24500;
constexpr int32_t kNotConnectedAlert = 24501;
constexpr int kTypeNameColumn = 2;
constexpr int kLengthColumn = 3;

/// The module's catalogue option as it says it is; nothing when it does not answer.
std::optional<std::string> readDamOption(SqlSession& session) {
    std::string current;
    if (askServerInformation(session, resourceText(kOptionName), current) != status::kOk) return std::nullopt;
    return current;
}

/// The option's value goes to the module as the text it is.
void setDamOption(std::string_view value) {
    int16_t status = status::kOk;
    (void)operations::runDamKeywordCommand(std::string(resourceText(kOptionCommand)) + std::string(value), status);
}

/// For as long as this lives the module lists every table: its catalogue option is set so, when it says otherwise,
/// and set back to what it said at the end.
class AllTablesOption {
public:
    AllTablesOption(SqlSession& session, bool wanted) {
        if (!wanted) return;
        std::optional<std::string> current = readDamOption(session);
        // Without an answer there is no value to put back later, so the option is left alone. When
        // it already lists all tables, m_previous stays empty and the destructor sends nothing.
        if (!current || *current == resourceText(kAllTablesOption)) return;
        // The old value is kept before the new one is sent, since its presence is what makes the
        // destructor restore it.
        m_previous = std::move(current);
        setDamOption(resourceText(kAllTablesOption));
    }
    AllTablesOption(const AllTablesOption&) = delete;
    AllTablesOption& operator=(const AllTablesOption&) = delete;
    ~AllTablesOption() {
        if (m_previous) setDamOption(*m_previous);
    }

private:
    std::optional<std::string> m_previous;
};

void defineOwnList(SqlCursor& cursor) {
    cursor.ownList.redefine(ListKind::Variable);
    cursor.ownList.defineColumn(1, ItemRef(), TypeDesc{DataType::Character, 0, 0});
}

/// The result's rows into the list, which takes their first value or, with `everyValue`, a text column for each.
int16_t fetchIntoList(SqlCursor& cursor, int16_t listed, ListValue& list, bool everyValue) {
    // The argument is the status of the listing request that should have produced the rows; a
    // failed request has none to fetch, so its status goes straight back.
    if (listed != 0) return listed;
    std::vector<Value> row;
    int16_t status = 0;
    while ((status = fetchServerRow(cursor, 0, false, row)) == 0) {
        const int taken = static_cast<int>(everyValue ? row.size() : std::min<size_t>(row.size(), 1));
        // Columns are added as rows turn out to need them. With `everyValue`, a first row of 3
        // values defines columns 1 to 3, and a later row of 5 adds only 4 and 5.
        for (int column = list.columnCount() + 1; column <= taken; ++column)
            list.defineColumn(column, ItemRef(), TypeDesc{DataType::Character, 0, 0});
        if (list.appendRow() != ErrorCode::None) break;
        for (int column = 1; column <= taken; ++column) list.setCellAt(list.rowCount(), column, row[column - 1]);
    }
    // Running out of rows, or having no result at all, is how a listing normally ends and counts
    // as success. Other statuses are translated for the session.
    return status == status::kNoMoreRows || status == status::kNoResult ? 0 : mapDamStatus(cursor.session(), status);
}

/// The result's rows, one text column each, as the cursor's own list.
int16_t fetchIntoCursorList(SqlCursor& cursor, int16_t listed) {
    // Checked before the list is redefined, so that a failed listing leaves the cursor's previous
    // list in place.
    if (listed != 0) return listed;
    defineOwnList(cursor);
    return fetchIntoList(cursor, listed, cursor.ownList, false);
}

}  // namespace

CursorId nextSqlCursor(CursorId cursor) {
    SqlCursorList& cursors = sqlCursors();
    SqlCursor* current = cursor ? cursors.byId(cursor) : nullptr;
    // An unknown id must not be passed on as null, because null asks for the first cursor: a loop
    // over the cursors would start again from the top when the one it stands on is released.
    if (cursor && !current) return 0;
    SqlCursor* next = cursors.next(current);
    return next ? next->id() : 0;
}

bool isSqlCursor(CursorId cursor) {
    return cursor && sqlCursors().byId(cursor);
}

std::optional<std::string> sqlCursorName(CursorId cursor) {
    const SqlCursor* found = sqlCursors().byId(cursor);
    return found ? std::optional<std::string>(found->name()) : std::nullopt;
}

bool isConnectedCursor(CursorId cursor) {
    return connected(cursor) != nullptr;
}

void clearCursorStatement(CursorId cursor) {
    if (SqlCursor* found = sqlCursors().byId(cursor)) found->clearStatement();
}

int16_t appendCursorStatement(CursorId cursor, std::string_view text) {
    SqlCursor* found = sqlCursors().byId(cursor);
    return found ? found->appendStatementText(text) : status::kFailed;
}

CursorId findSqlCursorByName(std::string_view name) {
    const SqlCursor* found = sqlCursors().byName(name);
    return found ? found->id() : 0;
}

std::string cursorNameChoices() {
    std::string choices;
    for (SqlCursor* cursor = sqlCursors().head(); cursor; cursor = sqlCursors().next(cursor)) {
        if (!choices.empty()) choices += kChoiceSeparator;
        choices += cursor->name();
    }
    return choices;
}

std::optional<int32_t> cursorChoiceNumber(std::string_view name) {
    int32_t choice = 1;
    // Walks in the same order as cursorNameChoices, which makes the count agree with the place in
    // that string. If two cursors share a name, the first one's place is given. The comparison
    // respects letter case.
    for (SqlCursor* cursor = sqlCursors().head(); cursor; cursor = sqlCursors().next(cursor), ++choice)
        if (cursor->name() == name) return choice;
    return std::nullopt;
}

bool bindCursorFieldValues(CursorId cursor, std::vector<FieldValue> values) {
    SqlCursor* found = connected(cursor);
    if (!found) return false;
    found->fieldValues = std::move(values);
    return true;
}

int16_t executeCursorText(CursorId cursor, std::string_view text) {
    SqlCursor* found = connected(cursor);
    if (!found) return kNothingDone;
    TemporarySelection selection(*found);
    // The leftovers of an earlier run must go first: further down, an empty statement means that
    // the text was a keyword request, and old statement text would be run again in its place.
    found->clearStatement();
    found->clearBindItems();
    std::string mapped(text);
    inboundMap().convertBuffer({reinterpret_cast<uint8_t*>(mapped.data()), mapped.size()});
    // Any status but 0 ends the call here, before the cursor's listing flags and row count are
    // touched.
    if (const int16_t ran = executeSqlText(mapped, sqlRun().itemScope)) return ran;
    // A keyword request has done its work and leaves no statement to run.
    if (found->statement().empty()) return 0;
    found->listAllCursors = false;
    found->listSessionCursors = false;
    found->fetchedRows = 0;
    sqlCursors().activate(true);
    return operations::executeStatement();
}

int16_t fetchCursorFieldValues(CursorId cursor) {
    SqlCursor* found = connected(cursor);
    if (!found) return kNothingDone;
    // Emptied before the fetch, so that after the last row, a failure or a row with fewer values
    // no field still shows a value of the row before.
    for (FieldValue& field : found->fieldValues) field.value.clear();
    TemporarySelection selection(*found);
    std::vector<Value> row;
    const int16_t status = fetchServerRow(*found, 0, true, row);
    // Both ways of having no row become 22, which lets a caller loop until 22 without knowing the
    // module's own statuses.
    if (status == status::kNoMoreRows || status == status::kNoResult) return kNoMoreRows;
    if (status != 0) return mapDamStatus(found->session(), status);
    // Values go by position: the first bound item takes the first result column, whatever its
    // name. With 5 columns and 3 items the last 2 values are dropped; with 3 columns and 5 items
    // the last 2 items stay empty.
    for (size_t column = 0; column < row.size() && column < found->fieldValues.size(); ++column)
        found->fieldValues[column].value = std::move(row[column]);
    return 0;
}

namespace {

// Needs only the cursor, not a connection, so fetched values can still be read and changed after
// the session is gone. Of two entries for the same item the first is used.
SqlCursor::FieldValue* fieldOf(CursorId cursor, const ItemRef& item) {
    SqlCursor* found = sqlCursors().byId(cursor);
    if (!found) return nullptr;
    for (FieldValue& field : found->fieldValues)
        if (field.item.groupCode() == item.groupCode() && field.item.itemNumber() == item.itemNumber()) return &field;
    return nullptr;
}

}  // namespace

bool getCursorFieldValue(CursorId cursor, const ItemRef& item, DataType type, uint8_t subtype, Value& value) {
    const FieldValue* field = fieldOf(cursor, item);
    if (!field) return false;
    value = field->value;
    value.makeOwned();
    // A null value is not converted but still answers true: false means that the cursor or the
    // item is not there, not that the value is null.
    if (!value.isNull()) value.convertTo(type, subtype);
    inboundMap().convertValue(value);
    return true;
}

// Changes only the array held by the cursor; nothing is sent to the server, and the next fetch
// overwrites the value.
bool setCursorFieldValue(CursorId cursor, const ItemRef& item, const Value& value) {
    FieldValue* field = fieldOf(cursor, item);
    if (!field) return false;
    field->value = value;
    field->value.makeOwned();
    return true;
}

void closeCursorFieldValues(CursorId cursor) {
    SqlCursor* found = sqlCursors().byId(cursor);
    if (!found) return;
    // A cursor without a session has no statement to end on a server, but its array is still
    // forgotten.
    if (found->session()) {
        TemporarySelection selection(*found);
        operations::closeSqlCursors(close_code::kCursor);
    }
    found->fieldValues.clear();
}

int16_t listCursorTables(CursorId cursor, bool allTables) {
    SqlCursor* found = connected(cursor);
    if (!found) return kNothingDone;
    TemporarySelection selection(*found);
    // Declared after the selection on purpose: locals are destroyed in reverse order, so the
    // option is set back while this cursor is still selected.
    const AllTablesOption option(*found->session(), allTables);
    return fetchIntoCursorList(*found, operations::listTables());
}

int16_t listCursorColumns(CursorId cursor, std::string_view table, bool allTables) {
    SqlCursor* found = connected(cursor);
    if (!found) return kNothingDone;
    TemporarySelection selection(*found);
    const AllTablesOption option(*found->session(), allTables);
    return fetchIntoCursorList(*found, operations::listColumns(table));
}

int16_t listTableColumns(CursorId cursor, std::string_view table, ListValue& columns, bool allTables) {
    SqlCursor* found = connected(cursor);
    if (!found) return kNothingDone;
    TemporarySelection selection(*found);
    const AllTablesOption option(*found->session(), allTables);
    // Happens before the request is sent, so the caller's list is redefined even when the listing
    // then fails.
    columns.redefine(ListKind::Variable);
    return fetchIntoList(*found, operations::listColumns(table), columns, true);
}

ListValue* cursorListRef(CursorId cursor) {
    SqlCursor* found = sqlCursors().byId(cursor);
    return found ? &found->ownList : nullptr;
}

void clearCursorList(CursorId cursor) {
    if (SqlCursor* found = sqlCursors().byId(cursor)) defineOwnList(*found);
}

TypeDesc typeFromListRow(ListValue& list, int32_t row) {
    const auto cellText = [&](int column) { return std::string(list.copyOfCell(row, column).toText().view()); };
    TypeDesc type = typeFromTypeName(cellText(kTypeNameColumn));
    // Column 3 matters only for character types. When it holds no usable length, the type keeps
    // the undeclared length that typeFromTypeName gave it.
    if (type.type == DataType::Character)
        if (const std::optional<int32_t> length = parseColumnLength(cellText(kLengthColumn))) type.length = *length;
    return type;
}

bool checkObjectCursor(const ObjectCursor& object) {
    if (isConnectedCursor(object.cursor)) return true;
    // The same number serves as the alert and as the text that is filled with the object's name.
    const int32_t alert = isSqlCursor(object.cursor) ? kNotConnectedAlert : kNoCursorAlert;
    alertMessage(alert, fillText(TextId{alert}, object.name).view());
    return false;
}

}  // namespace pardo::sql::cursor_access
