/*
 * Carries out SQL commands on the active cursor: building and running statements, fetching rows,
 * listing tables, columns and cursors, and closing or selecting cursors. Commands take the cursor
 * and session from sqlCursors(), send an op to the module and usually pass its answer through
 * mapped(). A fetch takes rows one at a time, from the cursor list, the server or a describing
 * list, and hands them to column items, a file, a list or a file class. Code that visits other
 * cursors changes the selection for that time and then restores it.
 */
#include "runtime/sql/SqlOperations.h"

#include <charconv>
#include <cstring>
#include <vector>

#include "runtime/datafiles/context/ApplicationLayer.h"
#include "runtime/foundation/core/Host.h"
#include "runtime/foundation/items/ItemAccess.h"
#include "runtime/foundation/lists/ListRef.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/methods/calculation/FieldListExpansion.h"
#include "runtime/sql/DescribedColumns.h"
#include "runtime/sql/FetchedValues.h"
#include "runtime/sql/ServerCursor.h"
#include "runtime/sql/SqlCursorList.h"
#include "runtime/sql/SqlStatus.h"
#include "runtime/sql/SqlText.h"
#include "runtime/sql/StatementText.h"

namespace pardo::sql {
namespace {

constexpr TextId kEverythingWord{8701};
constexpr TextId kAutomaticWord{8702};
constexpr TextId kManualWord{8703};
constexpr TextId kSessionWord{8705};
// Returned as it stands for a numeric code out of range, whereas the negative statuses below go
// through mapped().
constexpr int16_t kBadCode = 8750;
constexpr int16_t kNotAList = -2865;
constexpr int16_t kBadModeText = -8722;
constexpr int16_t kBadCloseText = -8723;
constexpr int16_t kNoTableName = -8725;
constexpr int16_t kNoIndexTable = -8735;
constexpr int16_t kBadIndexOption = -8744;
constexpr int16_t kNotANumber = -8743;
constexpr int16_t kNegativeNumber = -8745;
constexpr int16_t kNumberRefused = -8746;
constexpr char kRowEnd = '\r';
constexpr char kColumnEnd = '\t';
constexpr char kListMarker = '^';

SqlCursor* activeCursor() {
    return sqlCursors().active();
}

SqlSession* activeSession() {
    return sqlCursors().activeSession();
}

// Uses the session active at the moment of the call, which may be null.
int16_t mapped(int16_t status) {
    return mapDamStatus(activeSession(), status);
}

bool isConnected() {
    return activeSession() && activeSession()->connected;
}

/// Runs `work` with each cursor selected and active in turn, and puts the selection back.
template <class Work>
void forEachCursor(bool (*admits)(const SqlCursor&, const SqlSession*), const SqlSession* session, Work work) {
    SqlCursorList& cursors = sqlCursors();
    SqlCursor* const remembered = cursors.selected();
    // Ids are gathered instead of pointers, so that a cursor released by an earlier step is found
    // missing by byId and skipped.
    std::vector<uint64_t> ids;
    for (SqlCursor* cursor = cursors.head(); cursor; cursor = cursors.next(cursor))
        if (admits(*cursor, session)) ids.push_back(cursor->id());
    for (const uint64_t id : ids) {
        SqlCursor* cursor = cursors.byId(id);
        if (!cursor) continue;
        // The selection comes first, because activate() copies the selected cursor into the active
        // one.
        cursors.setSelected(cursor);
        cursors.activate(true);
        work(*cursor);
    }
    // The remembered pointer is only compared with the list's entries, so this holds even if its
    // cursor is gone.
    cursors.setSelected(cursors.contains(remembered) ? remembered : nullptr);
    cursors.activate(cursors.selected() != nullptr);
}

// Sessions are compared by their logon, so a cursor with a separate session of the same logon is
// taken too, provided the given session is logged on. A session that is not logged on matches only
// its own cursors.
bool sameSession(const SqlCursor& cursor, const SqlSession* session) {
    return cursor.session() && session && cursor.session()->sameLogon(*session) &&
           (cursor.session() == session || session->loggedOn);
}

bool anyCursor(const SqlCursor&, const SqlSession*) {
    return true;
}

/// One row of the cursors that a cursor lists: each cursor of its session by name.
int16_t cursorNameRows(SqlCursor& lister, std::vector<Value>& row) {
    SqlCursorList& cursors = sqlCursors();
    // The position is an id, with 0 for a listing that has not begun; cursors of other sessions
    // are then passed over.
    SqlCursor* cursor = lister.listPosition ? cursors.next(cursors.byId(lister.listPosition)) : cursors.head();
    while (cursor && cursor->session() != lister.session()) cursor = cursors.next(cursor);
    if (!cursor) {
        // Clearing the flag ends the listing, so that the next fetch turns to the server's result
        // again.
        lister.listSessionCursors = false;
        lister.listPosition = 0;
        return status::kNoResult;
    }
    lister.listPosition = cursor->id();
    row.assign(1, Value::ofText(cursor->name()));
    return status::kOk;
}

/// One status row for each cursor of the list: its name, another of its session, the module's text, the module's
/// name and the session's context.
int16_t sessionStatusRow(SqlCursor& lister, std::vector<Value>& row) {
    SqlCursorList& cursors = sqlCursors();
    SqlCursor* cursor = lister.listPosition ? cursors.next(cursors.byId(lister.listPosition)) : cursors.head();
    if (!cursor) {
        lister.listAllCursors = false;
        lister.listPosition = 0;
        return status::kNoResult;
    }
    lister.listPosition = cursor->id();
    // Zeroed, so that a cursor whose session is not logged on shows an empty module text.
    DamStatusRecord record{};
    // The selection moves to the described cursor for the request only; the lister stays the
    // active cursor throughout.
    SqlCursor* const remembered = cursors.selected();
    cursors.setSelected(cursor);
    if (cursor->session() && cursor->session()->loggedOn)
        cursor->session()->request(DAM_OP_STATUS, reinterpret_cast<intptr_t>(&record));
    cursors.setSelected(remembered);
    std::string_view other;
    // The loop does not stop at the first match, so the last one in list order wins. With C, B and
    // A on one session, newest first, the row of C names A and the row of A names B.
    for (SqlCursor* c = cursors.head(); c; c = cursors.next(c))
        if (c != cursor && c->session() == cursor->session()) other = c->name();
    const SqlSession* session = cursor->session();
    // strnlen keeps the read inside the record when the text fills it without a closing zero.
    row = {Value::ofText(cursor->name()), Value::ofText(other),
           Value::ofText(std::string_view(record.damText, strnlen(record.damText, sizeof record.damText))),
           Value::ofText(session && session->module ? session->module->name() : std::string_view()),
           Value::ofText(session ? session->contextName : std::string())};
    return status::kOk;
}

// Listings of cursors take precedence over the server's result, and the one of all cursors over
// the one of the session. The server is told whether the kind wants a single row.
int16_t nextRow(SqlCursor& cursor, FetchKind kind, int16_t mode, std::vector<Value>& row) {
    if (cursor.listAllCursors) return sessionStatusRow(cursor, row);
    if (cursor.listSessionCursors) return cursorNameRows(cursor, row);
    const bool singleRows = kind == FetchKind::ColumnItems || kind == FetchKind::OneRow;
    return fetchServerRow(cursor, mode, singleRows, row);
}

void storeIntoColumnItems(SqlCursor& cursor, std::vector<Value>& row) {
    ItemAccess& items = currentItems();
    // Columns and items are paired by position, and the shorter side ends the loop: of three
    // columns and two items, the third column is dropped.
    for (size_t column = 0; column < row.size() && column < cursor.columns().size(); ++column) {
        const ItemRef& item = cursor.columns()[column].item;
        // Such an item takes no value but still uses up its column, so the items after it keep
        // their places.
        if (item.groupCode() <= 0) continue;
        Value& value = row[column];
        // The value is converted in the row itself, to the type the item has now and not the one
        // noted when the column list was set.
        convertFetchedValue(value, items.getItemType(item));
        items.setItemValue(item, value);
    }
}

// Each value is followed by a tab, the last one too, and the row ends with a carriage return: 7
// and Ann become 7, tab, Ann, tab, return.
bool writeRowToFile(SqlCursor& cursor, const std::vector<Value>& row) {
    std::string line;
    CountedString scratch;
    for (const Value& value : row) {
        line += value.peekText(scratch);
        line += kColumnEnd;
    }
    line += kRowEnd;
    return cursor.writeOutput(line);
}

ErrorCode appendRowToList(ListValue& list, std::vector<Value>& row) {
    // A list without columns takes its shape from the first row that arrives. A null gives no
    // useful type, so its column becomes Character.
    if (list.columnCount() == 0) {
        for (size_t column = 0; column < row.size(); ++column) {
            const DataType type = row[column].isNull() ? DataType::Character : row[column].type();
            list.defineColumn(static_cast<int>(column + 1), ItemRef(), TypeDesc{type, row[column].subtype(), 0});
        }
    }
    if (const ErrorCode error = list.appendRow(); error != ErrorCode::None) return error;
    // The row was added at the end, so the row count is its line number.
    const int32_t line = list.rowCount();
    // Values beyond the list's columns are dropped when the list was defined with fewer.
    for (size_t column = 0; column < row.size() && static_cast<int>(column) < list.columnCount(); ++column) {
        const int place = static_cast<int>(column + 1);
        convertFetchedDate(row[column], list.columnType(place));
        list.setCellAt(line, place, row[column]);
    }
    return ErrorCode::None;
}

/// The rows of the active cursor's result, into the target of the kind.
int16_t fetchIntoTarget(SqlCursor& cursor, FetchKind kind, int16_t mode, ListValue* list) {
    const bool oneRow = kind == FetchKind::ColumnItems || kind == FetchKind::OneRow;
    // The file is opened on the first fetch that needs it and stays open afterwards, so later
    // fetches add to it.
    if (kind == FetchKind::OutputFile && !cursor.isOutputFileOpen() && !cursor.openOutputFile())
        return mapped(status::kFailed);
    std::vector<Value> row;
    while (true) {
        // Tested before a row is asked for, so that a full list does not take a row from the
        // result and lose it.
        if (list && list->rowCount() >= list->maxLines()) return status::kOk;
        // Counted before the row is asked for and taken back when none comes, so the count ends as
        // the number of rows delivered.
        ++cursor.fetchedRows;
        const int16_t status = nextRow(cursor, kind, mode, row);
        if (status != status::kOk) {
            --cursor.fetchedRows;
            // A kind that wants one row fails when there is none, whatever the reason. For the
            // others the end of the result is a normal finish.
            if (oneRow) return mapped(status::kFailed);
            if (status == status::kNoMoreRows || status == status::kNoResult) return status::kOk;
            return mapped(status);
        }
        switch (kind) {
            case FetchKind::ColumnItems:
            case FetchKind::OneRow: storeIntoColumnItems(cursor, row); break;
            case FetchKind::OutputFile:
                if (!writeRowToFile(cursor, row)) return mapped(status::kFailed);
                break;
            default:
                // A list that refuses the row ends the fetch without an error.
                if (list && appendRowToList(*list, row) != ErrorCode::None) return status::kOk;
                break;
        }
        if (oneRow) return status::kOk;
        // Asked after the row is stored, so a break keeps the rows delivered so far.
        if (host().checkUserBreak(true)) return mapped(status::kUserBreak);
    }
}

constexpr int16_t kNameNamesNoItem = DescribedColumns::kNameNamesNoItem;

constexpr int16_t kNotADescriptionList = -8733;

/// The rows of a list that describe one column each, in place of the server's result: a target "class^list".
class DescriptionList {
public:
    // A name that resolves to no item leaves the list unbound, which check() then reports. check()
    // has to succeed before nextRow(), which uses the list without testing it.
    explicit DescriptionList(std::string_view listName) {
        if (const std::optional<ItemRef> item = itemNames().resolveItemName(sqlRun().itemScope, listName))
            m_list.bindToItem(*item);
    }
    int16_t check() const {
        const ListValue* list = m_list.list();
        return list && list->columnCount() == DescribedColumns::kProperties ? status::kOk : kNotADescriptionList;
    }
    /// The properties of row n; a number in the type name's column is the number of the type name's text.
    int16_t nextRow(int row, std::vector<Value>& cells) {
        constexpr int kTypeNameColumn = 2;
        ListValue& list = *m_list.list();
        // The same status as the end of a server result, so the caller treats both sources alike.
        if (row > list.rowCount()) return status::kNoMoreRows;
        cells.clear();
        for (int column = 1; column <= DescribedColumns::kProperties; ++column) {
            const Value* cell = list.cellAt(row, column);
            const bool number = cell && (cell->type() == DataType::Integer || cell->type() == DataType::Number);
            if (column == kTypeNameColumn && number && !cell->isNull() && cell->getInt() > 0)
                cells.push_back(Value::ofText(resourceText(TextId{cell->getInt()})));
            else
                cells.push_back(cell ? *cell : Value::ofText(""));
        }
        return status::kOk;
    }

private:
    ListRef m_list;
};

/// Fetch kind 27: each row describes the column of its number, property by property in its columns, and the
/// definitions then become those of the file class that the target names. The rows come from the server, or from
/// the list that a target "class^list" names.
int16_t fetchDescription(SqlCursor& cursor, int16_t mode, std::string_view target) {
    // "Orders^Cols" gives the class Orders and the list Cols. Without the marker the whole target
    // is the class name and the rows come from nextRow.
    const size_t marker = target.find(kListMarker);
    const std::string_view className = target.substr(0, marker);
    std::optional<DescriptionList> source;
    if (marker != std::string_view::npos) {
        source.emplace(target.substr(marker + 1));
        if (const int16_t checked = source->check()) return mapped(checked);
    }
    const ItemScope scope = sqlRun().itemScope;
    DescribedColumns columns(scope, sqlHost().describeOptions(scope.library));
    std::vector<Value> row;
    CountedString scratch;
    int16_t status = status::kOk;
    // The fetched row count doubles as the column number, so the description starts at column 1
    // only when the count was reset before, as executeStatement does.
    while (status == status::kOk && cursor.fetchedRows < DescribedColumns::kMaxColumns) {
        const int column = ++cursor.fetchedRows;
        status = source ? source->nextRow(column, row) : nextRow(cursor, FetchKind::Description, mode, row);
        if (status != status::kOk) {
            --cursor.fetchedRows;
            break;
        }
        // Properties count from 1 and the row from 0. A row with fewer values than properties sets
        // only the leading ones.
        for (int property = 1; property <= DescribedColumns::kProperties && property <= std::ssize(row); ++property) {
            status = columns.describeColumnProperty(column, property,
                                                    row[static_cast<size_t>(property - 1)].peekText(scratch));
            if (status != status::kOk) break;
        }
        // A break returns before defineFileClass is reached, so the columns gathered so far are
        // not applied to the class.
        if (status == status::kOk && host().checkUserBreak(true)) return mapped(status::kUserBreak);
    }
    // Running out of rows is the normal end. A name that names no item also goes on: the columns
    // gathered are still defined, and that status is returned after them.
    if (status != status::kOk && status != status::kNoMoreRows && status != status::kNoResult &&
        status != kNameNamesNoItem)
        return mapped(status);
    // Has to come before the definitions are handed over, so that the class receives the adjusted
    // names.
    columns.uniqueColumnNames();
    if (const int16_t defined = defineFileClass(scope, className, columns.definitions())) return defined;
    return status == kNameNamesNoItem ? mapped(status) : status::kOk;
}

// Without a connection there is nothing to send and the call succeeds, so a commit or rollback is
// then a quiet no-op.
int16_t sendIfConnected(uint16_t op, intptr_t argument = 0) {
    if (!isConnected()) return status::kOk;
    return mapped(activeSession()->request(op, argument));
}

int16_t listByOp(uint16_t op, std::string_view table = {}) {
    // The cursor's old statement, bound items and listing flags go first, even if the missing
    // connection then makes the call fail.
    operations::closeSqlCursors(close_code::kCursor);
    if (!isConnected()) return mapped(status::kFailed);
    SqlCursor& cursor = *activeCursor();
    freeServerBuffers(cursor);
    // The copy supplies the closing zero that a string_view does not promise, and it lives until
    // the request returns. Without a table the argument is 0.
    const std::string name(table);
    return mapped(activeSession()->request(op, table.empty() ? 0 : reinterpret_cast<intptr_t>(name.c_str())));
}

/// The option of an index listing after "/": N 1 (not unique), U 0 (unique), A 2 (all).
int16_t listServerIndexes(std::string_view argument) {
    operations::closeSqlCursors(close_code::kCursor);
    if (argument.empty()) return mapped(kNoIndexTable);
    if (!isConnected()) return status::kOk;
    std::string table = upperCopy(argument);
    int16_t option = 0;
    // "orders/n" is in upper case by now, so the letter is N, the option 1 and the table ORDERS. A
    // slash with nothing after it is refused, and no slash at all leaves option 0.
    if (const size_t slash = table.find('/'); slash != std::string::npos) {
        const char letter = slash + 1 < table.size() ? table[slash + 1] : '\0';
        if (letter == 'N')
            option = 1;
        else if (letter == 'A')
            option = 2;
        else if (letter != 'U')
            return mapped(kBadIndexOption);
        table.erase(slash);
    }
    // Cuts the name at its first space. Without a space find gives npos, which erase would reject
    // with an exception, so the position is limited to the size.
    table.erase(std::min(table.find(' '), table.size()));
    freeServerBuffers(*activeCursor());
    // The record points into the table string, which must stay unchanged until the request
    // returns.
    DamIndexListing record{table.c_str(), option};
    return mapped(activeSession()->request(DAM_OP_LIST_INDEXES, reinterpret_cast<intptr_t>(&record)));
}

}  // namespace

// Clears what belongs to the last statement and leaves the cursor, its column items and its output
// file in place. A connected module is told to cancel; its answer does not reach the caller.
void resetCursorResult(SqlCursor& cursor) {
    cursor.clearStatement();
    cursor.clearBindItems();
    freeServerBuffers(cursor);
    cursor.listAllCursors = false;
    cursor.listSessionCursors = false;
    cursor.fetchedRows = 0;
    if (cursor.session() && cursor.session()->connected)
        mapDamStatus(cursor.session(), cursor.session()->request(DAM_OP_CANCEL));
}

namespace operations {

// Drops results but keeps cursors and logons, unlike closeByCode, which removes them. A code other
// than session or everything means the active cursor alone.
int16_t closeSqlCursors(int32_t code) {
    SqlCursor* const cursor = activeCursor();
    if (!cursor) return status::kOk;
    if (code != close_code::kSession && code != close_code::kEverything) {
        resetCursorResult(*cursor);
        return status::kOk;
    }
    forEachCursor(code == close_code::kEverything ? anyCursor : sameSession, cursor->session(), resetCursorResult);
    return status::kOk;
}

int16_t closeByCode(int32_t code) {
    SqlCursorList& cursors = sqlCursors();
    const ReleaseMode mode = code == close_code::kSession      ? ReleaseMode::SelectedSession
                             : code == close_code::kEverything ? ReleaseMode::Everything
                                                               : ReleaseMode::SelectedCursor;
    cursors.releaseSqlCursors(mode, true);
    // The release left nothing selected, so the newest remaining cursor takes over, if there is
    // one.
    if (code != close_code::kEverything) {
        cursors.setSelected(cursors.head());
        cursors.activate(cursors.head() != nullptr);
    }
    return status::kOk;
}

int16_t closeByText(std::string_view text) {
    const std::string word = upperCopy(text);
    // The typed word is put in upper case and the resource text is not, so the resource must hold
    // its word in upper case to match.
    if (word == resourceText(kEverythingWord)) return closeByCode(close_code::kEverything);
    if (word == resourceText(kSessionWord)) return closeByCode(close_code::kSession);
    if (word.empty()) return closeByCode(close_code::kCursor);
    return mapped(kBadCloseText);
}

// Takes the same words as closeByText but only clears results; the cursors stay in the list.
int16_t releaseCursorsByText(std::string_view text) {
    const std::string word = upperCopy(text);
    if (word == resourceText(kEverythingWord)) return closeSqlCursors(close_code::kEverything);
    if (word == resourceText(kSessionWord)) return closeSqlCursors(close_code::kSession);
    if (word.empty()) return closeSqlCursors(close_code::kCursor);
    return mapped(kBadCloseText);
}

// An active cursor is required. With `append` the new items follow the existing ones, otherwise
// they replace them.
int16_t setColumnItems(Bytes fieldList, const ItemScope& scope, bool append) {
    SqlCursor& cursor = *activeCursor();
    std::vector<FieldListEntry> entries;
    expandFieldListParameter(scope, fieldList, entries, false, true);
    if (!append) cursor.columns().clear();
    for (const FieldListEntry& entry : entries) {
        // Items past the limit are left out and the call still succeeds.
        if (cursor.columns().size() >= SqlCursor::kMaxColumns) break;
        // An item whose name contains a question mark gets no place in the list, so the next item
        // takes the column it would have had.
        if (std::string_view(itemNames().getItemName(entry.item).view()).find('?') != std::string_view::npos) continue;
        const TypeDesc type = currentItems().getItemType(entry.item);
        cursor.columns().push_back({entry.item, type.type, type.subtype, type.length});
    }
    return status::kOk;
}

int16_t executeStatement() {
    SqlCursor* const cursor = activeCursor();
    if (!cursor) return mapped(status::kFailed);
    // Ends a cursor listing that was under way and restarts the row count, so that the next fetch
    // reads this statement's result from its first row.
    cursor->listAllCursors = false;
    cursor->listSessionCursors = false;
    cursor->fetchedRows = 0;
    if (!isConnected()) return mapped(status::kFailed);
    // Set anew for each run, because the active session, and with it the module, may have changed
    // since the last one.
    sqlRun().levelThree = activeSession()->module && activeSession()->module->level >= DAM_LEVEL;
    sqlHost().showWaitCursor(true);
    const int16_t status = executeServer(*cursor);
    sqlHost().showWaitCursor(false);
    return mapped(status);
}

int16_t commit() {
    return sendIfConnected(DAM_OP_COMMIT);
}

int16_t rollback() {
    return sendIfConnected(DAM_OP_ROLLBACK);
}

// The close codes serve here as mode numbers. The mode is kept in the session even without a
// connection, and a connected module is told at once.
int16_t setTransactionMode(int32_t code) {
    SqlSession* const session = activeSession();
    if (!session) return status::kOk;
    int16_t result = status::kOk;
    switch (code) {
        case close_code::kCursor: session->transactionMode = TransactionMode::Automatic; break;
        case close_code::kSession: session->transactionMode = TransactionMode::Manual; break;
        case close_code::kEverything: session->transactionMode = TransactionMode::Third; break;
        default: result = kBadCode; break;
    }
    if (session->connected)
        result = sendIfConnected(DAM_OP_TRANSACTION_MODE, static_cast<intptr_t>(session->transactionMode));
    return result;
}

int16_t setTransactionModeByText(std::string_view text) {
    const std::string word = upperCopy(text);
    // An empty text means automatic mode.
    if (word.empty() || word == resourceText(kAutomaticWord)) return setTransactionMode(close_code::kCursor);
    if (word == resourceText(kManualWord)) return setTransactionMode(close_code::kSession);
    return mapped(kBadModeText);
}

int16_t sendNumber(std::string_view text) {
    if (!isConnected()) return mapped(status::kFailed);
    int32_t number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // The whole text must be a number that fits 32 bits: "12x" stops at the x and "3000000000"
    // overflows, and both count as no number. "-3" parses and is turned away by the next test.
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return mapped(kNotANumber);
    if (number < 0) return mapped(kNegativeNumber);
    if (activeSession()->request(DAM_OP_NUMERIC_OPTION, number) != status::kOk) return mapped(kNumberRefused);
    return status::kOk;
}

int16_t listTables() {
    return listByOp(DAM_OP_LIST_TABLES);
}

int16_t listViews() {
    return listByOp(DAM_OP_LIST_VIEWS);
}

int16_t listCatalog(int32_t code) {
    if (code == close_code::kCursor) return listTables();
    if (code == close_code::kSession) return listViews();
    return kBadCode;
}

int16_t listColumns(std::string_view table) {
    // Refused before listByOp runs, so the cursor keeps its statement and result.
    if (table.empty()) return mapped(kNoTableName);
    return listByOp(DAM_OP_LIST_COLUMNS, table);
}

int16_t describeTable(std::string_view table, int32_t code) {
    if (code == close_code::kCursor) return listColumns(table);
    if (code == close_code::kSession) return listServerIndexes(table);
    return kBadCode;
}

// Only sets the flags; the rows are made one by one in nextRow when a fetch follows. Exactly one
// flag is set, and position 0 makes the listing begin at the newest cursor.
void listCursors(bool allSessions) {
    SqlCursor* const cursor = activeCursor();
    if (!cursor) return;
    cursor->listAllCursors = allSessions;
    cursor->listSessionCursors = !allSessions;
    cursor->listPosition = 0;
    cursor->fetchedRows = 0;
}

int16_t selectCursorByName(int32_t kind, std::string_view name, bool mustExist) {
    if (name.empty()) return mapped(status::kCursorNameLength);
    // This kind asks for a further cursor on the selected cursor's session; with other kinds a new
    // cursor gets its own session.
    constexpr int32_t kFurtherCursor = 33;
    return mapped(sqlCursors().selectSqlCursor(kind == kFurtherCursor, name, mustExist));
}

int16_t fetchInto(FetchKind kind, std::string_view target, int16_t mode, bool clearList) {
    SqlCursor* const cursor = activeCursor();
    if (!cursor) return mapped(status::kFailed);
    ListRef list;
    if (kind == FetchKind::List) {
        // An empty target stands for the current list.
        const std::optional<ItemRef> item = target.empty() ? std::optional<ItemRef>(getCurrentListRef())
                                                           : itemNames().resolveItemName(sqlRun().itemScope, target);
        if (item) list.bindToItem(*item);
        if (!list.isValid()) return mapped(kNotAList);
        if (clearList) list.list()->redefine(list.storageKind(), true);
    }
    // An empty target keeps the file name set earlier.
    if (kind == FetchKind::OutputFile && !target.empty()) cursor->setOutputFileName(target);
    // Listings of cursors and a target with the list marker supply rows without the server, so
    // they need no connection.
    const bool hasRows = cursor->listAllCursors || cursor->listSessionCursors || isConnected() ||
                         target.find(kListMarker) != std::string_view::npos;
    if (!hasRows) return mapped(status::kFailed);
    if (kind == FetchKind::Description) return fetchDescription(*cursor, mode, target);
    return fetchIntoTarget(*cursor, kind, mode, list.list());
}

int16_t appendAndExecute(std::string_view text, const ItemScope& scope, bool execute) {
    SqlCursor* const cursor = activeCursor();
    if (!cursor) return mapped(status::kFailed);
    // The text is added before the connection is tested, so a statement can be put together in
    // several calls with `execute` off and stays in the cursor if running it is not possible.
    if (const int16_t appended = appendStatement(*cursor, text, scope); appended != status::kOk)
        return mapped(appended);
    if (!execute) return status::kOk;
    if (!isConnected()) return mapped(status::kFailed);
    return executeStatement();
}

int16_t substituteBindVariables(std::string_view itemName, bool store, const ItemScope& scope) {
    constexpr int16_t kNoSuchItem = -8732;
    SqlCursor* const cursor = activeCursor();
    const std::optional<ItemRef> item = itemNames().resolveItemName(scope, itemName);
    if (!cursor || !item) return mapped(kNoSuchItem);
    // Without `store` the item's text becomes the cursor's statement; with it, the statement is
    // written into the item with its bound markers turned back into item names.
    if (!store) {
        Value text;
        currentItems().getItemValue(*item, DataType::Character, 0, text);
        CountedString scratch;
        const std::string statement(text.peekText(scratch));
        // The old bound items go together with the old statement, so that the markers made by
        // appendStatement number from 1 again.
        cursor->clearStatement();
        cursor->clearBindItems();
        return mapped(appendStatement(*cursor, statement, scope));
    }
    const std::string& statement = cursor->statement();
    std::string text;
    for (size_t position = 0; position < statement.size();) {
        const std::optional<int> number = bound_marker::at(statement, position);
        // Only a marker whose number has a bound item is replaced. Other bytes are copied one at a
        // time, so text that merely looks like a marker survives.
        const BindItem* bound = number ? cursor->bindItem(*number) : nullptr;
        if (!bound) {
            text += statement[position++];
            continue;
        }
        text += bound_marker::kOpening;
        text += itemNames().getItemName(bound->item).view();
        text += bound_marker::kClosing;
        // The marker is skipped by its fixed length, whatever the length of the name written for
        // it.
        position += bound_marker::kLength;
    }
    currentItems().setItemValue(*item, Value::ofText(text));
    return status::kOk;
}

namespace {

constexpr TextId kNullableText{8756};
constexpr TextId kNotNullableText{8757};
constexpr int16_t kRowsRefused = -2;

/// The list that a describe fills while op 19 runs.
ListValue* g_describeList = nullptr;

// Writes one result column into the list row of the same number. Calls outside describeResult find
// no list and fail.
extern "C" int16_t describeCallback(int16_t column, const DamDescribeColumn* record) {
    if (!g_describeList || !record) return status::kFailed;
    ListValue& list = *g_describeList;
    if (list.maxLines() < column) return kRowsRefused;
    // Adds rows until that number exists: column 3 on an empty list adds three rows. A column
    // reported again overwrites its row.
    while (list.rowCount() < column) {
        if (list.appendRow() != ErrorCode::None) return status::kNoMemory;
    }
    // A negative value leaves the cell empty, 1 gives the nullable text and other values the
    // not-nullable one.
    const std::string_view nullable = record->nullable < 0    ? std::string_view()
                                      : record->nullable == 1 ? resourceText(kNullableText)
                                                              : resourceText(kNotNullableText);
    const Value cells[] = {
        Value::ofText(record->name ? std::string_view(record->name, strnlen(record->name, DAM_TEXT_SIZE)) : ""),
        Value::ofText(record->typeText > 0 ? resourceText(TextId{record->typeText}) : std::string_view()),
        Value::ofInt(static_cast<int32_t>(record->length)), Value::ofInt(record->scale), Value::ofText(nullable)};
    // A list with fewer than five columns takes only the leading properties.
    for (int cell = 0; cell < static_cast<int>(std::size(cells)) && cell < list.columnCount(); ++cell)
        list.setCellAt(column, cell + 1, cells[cell]);
    return status::kOk;
}

}  // namespace

int16_t describeResult() {
    ListRef list;
    list.bindToItem(getCurrentListRef());
    // The callback has no argument for a context, so the list reaches it through this variable,
    // which allows one describe at a time. It is cleared after the request, before the list
    // reference goes out of scope.
    g_describeList = list.list();
    const int16_t status = activeSession() ? activeSession()->request(DAM_OP_DESCRIBE_RESULT,
                                                                      reinterpret_cast<intptr_t>(&describeCallback))
                                           : status::kFailed;
    g_describeList = nullptr;
    return mapped(status);
}

// The result tells whether the module answered the command at all, and `status` whether it
// succeeded. An answer of kFailed returns true with a nonzero status, and its text is still kept.
bool runDamKeywordCommand(std::string_view command, int16_t& status) {
    constexpr int16_t kRefused = -8720;
    constexpr size_t kLongestAnswer = 255;
    SqlCursor* const cursor = activeCursor();
    if (!cursor || !activeSession()) {
        status = mapped(status::kFailed);
        return false;
    }
    const std::string text(command);
    // The record holds the address of this length, so the module can replace the command's length
    // with the answer's. Longer commands are reported as 65535 bytes.
    uint16_t length = static_cast<uint16_t>(std::min<size_t>(text.size(), UINT16_MAX));
    DamKeywordCommand record{&length, text.c_str(), {}};
    const int16_t answer = activeSession()->request(DAM_OP_KEYWORD_COMMAND, reinterpret_cast<intptr_t>(&record));
    if (answer != status::kOk && answer != status::kFailed) {
        status = mapped(kRefused);
        return false;
    }
    // The smallest of the three limits counts: with a reported length of 300 and a zero byte at
    // offset 40, 40 bytes are taken.
    const size_t answered =
        std::min({static_cast<size_t>(length), kLongestAnswer, strnlen(record.answer, sizeof record.answer)});
    // The answer takes the place of the cursor's statement, where the caller can read it, so the
    // old statement and its bound items are lost.
    cursor->clearStatement();
    cursor->clearBindItems();
    cursor->appendStatementText(std::string_view(record.answer, answered));
    status = answer == status::kFailed ? mapped(answer) : status::kOk;
    return true;
}

int16_t setLargeValueLimits(int32_t kind, std::string_view text) {
    SqlSession* const session = activeSession();
    if (!session) return mapped(status::kFailed);
    const SqlTypeMap::LimitResult result = session->typeMap.setLargeValueLimits(kind, text);
    // Mode 0 means that there is nothing to send, and the error, possibly 0, is returned unmapped.
    if (result.error != 0 || result.mode == 0) return result.error;
    // Before the logon only the session's own type map changes.
    return session->loggedOn ? sendTypeMap(*session, result.mode) : status::kOk;
}

int16_t setCharMapsByName(std::string_view name) {
    SqlCursor* const cursor = activeCursor();
    if (!cursor) return mapped(status::kFailed);
    if (name.empty()) {
        cursor->freeCharMaps();
        return status::kOk;
    }
    // Both maps load or neither does, so a failure does not leave one direction converted and the
    // other not.
    return cursor->loadCharMaps(name) ? status::kOk : mapped(status::kFailed);
}

int16_t setContextName(std::string_view name) {
    constexpr TextId kContextCommand{3738};
    // The name goes to the module as the text it is, never evaluated again.
    int16_t status = status::kOk;
    // The status is tested as well, since a failed command also returns true. The module gets the
    // whole name, joined to the command text with nothing between them, while the session keeps at
    // most kMaxContextName characters for the status rows. As with other keyword commands, the
    // answer replaces the cursor's statement.
    if (runDamKeywordCommand(std::string(resourceText(kContextCommand)) + std::string(name), status) && status == 0)
        activeSession()->contextName = std::string(name.substr(0, SqlSession::kMaxContextName));
    return status;
}

}  // namespace operations
}  // namespace pardo::sql
