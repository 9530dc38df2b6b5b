// A data access module whose database is the runtime's own data files. It parses the statement itself and hands the
// parsed tree to the runtime through the callback, which runs it; rows come back as the runtime's own values. The
// host text names the data file; an empty one works on the classes of the open libraries.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Parser.h"
#include "dams/protocol/DamProtocol.h"
#include "dams/protocol/LocalSql.h"

namespace localgate {
namespace {

// Answers the ops that arrive through sqlmain: sessionOp serves those that need no cursor,
// dispatch the rest. A statement passes through prepare, execute, describe and fetch in that
// order, because describe lays out the columns whose buffers fetch fills, and fetch answers
// DAM_NO_RESULT while there are none. Listings share the last two steps but take their rows from
// texts kept in the cursor. An error text stays in the cursor for the status op until another op
// clears it. The cursors of a session share its break routine and its count of connections.
constexpr int16_t kDefaultRowsPerBlock = 100;
constexpr char kMarker[] = "?";
constexpr int16_t kConnectionKind = 0;
constexpr int16_t kRuntimeCharacter = 21;
// Bytes of a listing's text cell, with the NUL, so 255 remain for the text.
constexpr int32_t kCellSize = 256;

struct Session {
    DamRoutine userBreak = nullptr;
    /// The cursors that have connected; the data file closes when the last of them disconnects or goes.
    int connectedCursors = 0;
};

/// One cursor: its parsed statement and, after a SELECT ran, the runtime's query over it.
struct Cursor {
    // Set again by dispatch at each op; a new cursor has none, which is why the freeing methods
    // test it.
    DamCallback callback = nullptr;
    // Owns the tree that the run request points into, so it must stay in place while the statement
    // runs.
    std::unique_ptr<ParsedStatement> parsed;
    // Belongs to the runtime and is given back through LOCAL_OP_FREE_QUERY, not deleted here.
    void* query = nullptr;
    /// The query of a SELECT ... FOR UPDATE, kept for the UPDATE ... WHERE CURRENT OF that follows it.
    void* held = nullptr;
    std::string error;
    int16_t rowsPerBlock = kDefaultRowsPerBlock;
    // The block descriptor points into this vector, so a change of its size makes an earlier
    // descriptor invalid.
    std::vector<DamColumnEntry> columns;
    // One slot a column, which the runtime fills anew for each row fetched.
    std::vector<LocalRowValue> row;
    DamBlockDescriptor block{};
    // Set once the runtime has no further row, so that a later fetch does not ask the query again.
    bool finished = false;
    /// A listing of tables, columns or indexes: its rows of texts, in place of a query.
    std::vector<std::vector<std::string>> listed;
    size_t nextListed = 0;
    bool listing = false;
    bool connected = false;
    /// What the last statement counted: the rows it changed, or the value that CALL read. Counter 2 of the status.
    int32_t count = 0;

    int16_t fail(std::string text) {
        // The constant result lets a caller record the text and leave in one return statement.
        error = std::move(text);
        return DAM_FAILED;
    }
    /// The runtime's text of its last local error.
    int16_t failWithLocalError() {
        // The runtime fills in number and text: 12 with "locked" becomes "12: locked", and a
        // missing text leaves "12: ".
        LocalErrorRequest request{};
        callback(LOCAL_OP_ERROR_TEXT, &request);
        return fail(std::to_string(request.number) + ": " + (request.text ? request.text : ""));
    }
    void freeHeld() {
        // Clearing the pointer afterwards makes a second call harmless.
        if (held && callback) callback(LOCAL_OP_FREE_QUERY, held);
        held = nullptr;
    }
    bool fetchesForUpdate() const {
        const LocalStatement* statement = parsed ? parsed->statement : nullptr;
        // The kind is tested before the select part is read, since only a SELECT is known to have
        // one.
        return query && statement && statement->kind == LOCAL_SELECT && statement->select->forUpdate;
    }
    /// The query stays for the statement that updates its current row.
    void holdQuery() {
        // At most one query is held, so an earlier one goes first. Callers make sure that there is
        // a query to hold: without one, this would free the held query and put nothing in its
        // place.
        freeHeld();
        // The query moves rather than being copied; were it left in both fields, freeQuery would
        // free it twice.
        held = std::exchange(query, nullptr);
        columns.clear();
        finished = false;
    }
    void freeQuery() {
        // Returns the cursor to the state before any result: the open query, the held one and a
        // listing all go. The parsed statement stays, so it can be executed again.
        if (query && callback) callback(LOCAL_OP_FREE_QUERY, query);
        query = nullptr;
        freeHeld();
        columns.clear();
        finished = false;
        listing = false;
        listed.clear();
        nextListed = 0;
    }
};

Cursor* cursorOf(const DamCursorHandle* handle) {
    // The handle's value is the address of the Cursor made by DAM_OP_OPEN_CURSOR; closing sets it
    // to 0, which gives null here.
    return handle ? reinterpret_cast<Cursor*>(*handle) : nullptr;
}

int16_t connect(Cursor& cursor, const DamConnect& record, Session& session) {
    session.userBreak = record.userBreak;
    const char* host = record.host ? record.host : "";
    // The callback takes its argument as a plain pointer, hence the cast; a null host counts as
    // the empty one.
    if (cursor.callback(LOCAL_OP_OPEN_DATA_FILE, const_cast<char*>(host)) != DAM_OK) return cursor.failWithLocalError();
    // A cursor that connects twice is counted once, which keeps the count in step with disconnect.
    if (!std::exchange(cursor.connected, true)) ++session.connectedCursors;
    return DAM_OK;
}

void disconnect(Cursor& cursor, Session& session) {
    // Queries are freed while the data file is still open.
    cursor.freeQuery();
    // A cursor that never connected, or has already disconnected, must not lower the count.
    if (!std::exchange(cursor.connected, false)) return;
    // With two cursors connected, the first to go lowers the count from 2 to 1 and the file stays
    // open; the second brings it to 0 and closes it.
    if (--session.connectedCursors == 0) cursor.callback(LOCAL_OP_CLOSE_DATA_FILE, nullptr);
}

int16_t prepare(Cursor& cursor, const DamPrepare& record) {
    // The length bounds the text, so it needs no NUL at its end.
    const std::string_view text(record.text ? record.text : "", record.length);
    SyntaxError error;
    std::unique_ptr<ParsedStatement> parsed = parseStatement(text, error);
    // An UPDATE ... WHERE CURRENT OF needs the row that the open query stands on, so that query is
    // held instead of freed. With no query open neither branch runs, and one held earlier stays.
    // Any other statement, or one that does not parse, frees both.
    if (!parsed || parsed->statement->kind != LOCAL_UPDATE_CURRENT)
        cursor.freeQuery();
    else if (cursor.query)
        cursor.holdQuery();
    cursor.parsed = std::move(parsed);
    if (!cursor.parsed) return cursor.fail(syntaxMessage(error, text));
    return DAM_OK;
}

int16_t execute(Cursor& cursor, const DamParameterArray* parameters, const char* cursorName) {
    const bool updatesHeld = cursor.parsed && cursor.parsed->statement->kind == LOCAL_UPDATE_CURRENT;
    // Same choice as in prepare, made again because a statement can be executed several times
    // after one prepare.
    if (updatesHeld && cursor.query) cursor.holdQuery();
    if (!updatesHeld) cursor.freeQuery();
    if (!cursor.parsed) return cursor.fail("");
    const int16_t given = parameters ? parameters->count : 0;
    // Too few values are refused before the runtime sees the statement; surplus ones pass. The
    // error text is the bare number of the syntax error.
    if (given < cursor.parsed->hostVariables) return cursor.fail(std::to_string(syntax_error::kValueExpected));
    // The held query goes along only for the statement that updates its current row.
    LocalRunRequest request{cursor.parsed->statement, 0, updatesHeld ? cursor.held : nullptr, parameters, cursorName};
    // Cleared first, so that a failed run does not report the count of the statement before it.
    cursor.count = 0;
    if (cursor.callback(LOCAL_OP_RUN, &request) != DAM_OK) return cursor.failWithLocalError();
    cursor.query = request.query;
    cursor.count = request.count;
    return DAM_OK;
}

/// Runs a listing op of the runtime and keeps its entries as rows of texts.
template <class Entry>
int16_t listFromRuntime(Cursor& cursor, int16_t op, int16_t kind, LocalListRequest& request,
                        std::vector<std::string> (*row)(const Entry&)) {
    // Also drops an earlier listing, whose rows would otherwise come before the new ones.
    cursor.freeQuery();
    if (cursor.callback(op, &request) != DAM_OK) return cursor.failWithLocalError();
    // Entry must be the type that this op links together, since the head comes untyped and the
    // compiler cannot check the cast.
    for (auto* entry = static_cast<const Entry*>(request.head); entry; entry = entry->next)
        cursor.listed.push_back(row(*entry));
    // The row functions have copied the texts into strings by now; the runtime's entries must not
    // be read after this. The kind tells the runtime which list to free.
    cursor.callback(LOCAL_OP_FREE_LIST, &kind);
    cursor.listing = true;
    return DAM_OK;
}

std::vector<std::string> tableRow(const LocalNameEntry& entry) {
    return {entry.name};
}

std::vector<std::string> columnRow(const LocalColumnEntry& entry) {
    // The order of the cells is the order of the result's columns; flags become "1" or "0".
    return {entry.name,
            std::to_string(entry.type),
            std::to_string(entry.length),
            entry.nullable ? "1" : "0",
            entry.indexed ? "1" : "0",
            entry.description};
}

std::vector<std::string> indexRow(const LocalIndexEntry& entry) {
    return {entry.index, entry.column, std::to_string(entry.position)};
}

int16_t listTables(Cursor& cursor) {
    LocalListRequest request{};
    return listFromRuntime<LocalNameEntry>(cursor, LOCAL_OP_LIST_TABLES, LOCAL_LIST_TABLES, request, tableRow);
}

int16_t listColumns(Cursor& cursor, const char* table) {
    LocalListRequest request{table, 0, nullptr};
    return listFromRuntime<LocalColumnEntry>(cursor, LOCAL_OP_LIST_COLUMNS, LOCAL_LIST_COLUMNS, request, columnRow);
}

int16_t listIndexes(Cursor& cursor, const DamIndexListing& listing) {
    LocalListRequest request{listing.table, static_cast<uint8_t>(listing.option), nullptr};
    return listFromRuntime<LocalIndexEntry>(cursor, LOCAL_OP_LIST_INDEXES, LOCAL_LIST_INDEXES, request, indexRow);
}

int16_t describeListing(Cursor& cursor, DamDescribeBlock& record) {
    // An empty listing has no row to count cells in. One column is described all the same, so that
    // fetch reports the end of the rows and not a missing result.
    const size_t count = cursor.listed.empty() ? 1 : cursor.listed.front().size();
    cursor.columns.assign(count, DamColumnEntry{kRuntimeCharacter, DAM_TYPE_TEXT, 0, 0, kCellSize});
    cursor.block = DamBlockDescriptor{static_cast<int16_t>(count), cursor.rowsPerBlock, 0, 0, cursor.columns.data()};
    record.descriptor = &cursor.block;
    return DAM_OK;
}

int16_t fetchListing(Cursor& cursor, const DamFetch& record) {
    const int32_t wanted = record.maxRows;  // a copy: the packed member binds to no reference
    // At least one row and at most what the descriptor promised: with 100 rows a block, 500 wanted
    // gives 100 and 0 gives 1. The limit comes from the descriptor, because the op that sets
    // rowsPerBlock may have changed the cursor's own value since.
    const int32_t room = std::min<int32_t>(std::max<int32_t>(wanted, 1), cursor.block.rowsPerBlock);
    int16_t row = 0;
    for (; row < room && cursor.nextListed < cursor.listed.size(); ++row, ++cursor.nextListed) {
        const std::vector<std::string>& cells = cursor.listed[cursor.nextListed];
        for (size_t column = 0; column < cursor.columns.size(); ++column) {
            DamColumnEntry& entry = cursor.columns[column];
            // Cuts a longer text to 255 bytes to leave room for the NUL: a description of 300
            // comes as its first 255.
            const std::string cell = column < cells.size() ? cells[column].substr(0, kCellSize - 1) : std::string();
            // Cells of a column lie one after another, so row 2 starts at byte 512. The extra byte
            // copied is the NUL.
            std::memcpy(entry.data + static_cast<size_t>(row) * kCellSize, cell.c_str(), cell.size() + 1);
            entry.lengths[row] = static_cast<int32_t>(cell.size());
            entry.indicators[row] = 0;
            entry.largeSizes[row] = 0;
        }
    }
    cursor.block.rowsInBlock = row;
    // nextListed keeps the place between calls; a block that gets no row is what signals the end.
    return row == 0 ? DAM_NO_MORE_ROWS : DAM_OK;
}

int16_t describe(Cursor& cursor, DamDescribeBlock& record) {
    // A null descriptor together with DAM_OK says that the statement has no result.
    record.descriptor = nullptr;
    if (cursor.listing) return describeListing(cursor, record);
    if (!cursor.query) return DAM_OK;
    LocalCountRequest count{cursor.query, 0, 0};
    if (cursor.callback(LOCAL_OP_COUNT, &count) != DAM_OK) return cursor.failWithLocalError();
    cursor.columns.assign(static_cast<size_t>(count.columns), DamColumnEntry{});
    for (int16_t column = 0; column < count.columns; ++column) {
        LocalDescribeRequest described{};
        described.query = cursor.query;
        // The runtime counts columns from 1, the vector from 0.
        described.column = static_cast<int16_t>(column + 1);
        if (cursor.callback(LOCAL_OP_DESCRIBE, &described) != DAM_OK) return cursor.failWithLocalError();
        DamColumnEntry& entry = cursor.columns[static_cast<size_t>(column)];
        entry.runtimeType = described.type;
        entry.damType = DAM_TYPE_VALUE;
        // A cell holds a pointer to the runtime's value, not the value itself.
        entry.elementSize = sizeof(void*);
    }
    cursor.row.assign(cursor.columns.size(), LocalRowValue{});
    // Taken after the columns have their final size, since the descriptor keeps their address.
    cursor.block = DamBlockDescriptor{count.columns, cursor.rowsPerBlock, 0, 0, cursor.columns.data()};
    record.descriptor = &cursor.block;
    return DAM_OK;
}

int16_t fetch(Cursor& cursor, const DamFetch& record, const Session& session) {
    if (cursor.listing && !cursor.columns.empty()) return fetchListing(cursor, record);
    if (!cursor.query || cursor.columns.empty()) return DAM_NO_RESULT;
    // Tested before the break routine, so a result already read to its end does not ask the user.
    if (cursor.finished) return DAM_NO_MORE_ROWS;
    if (session.userBreak && session.userBreak()) return DAM_USER_BREAK;
    const int32_t wanted = record.maxRows;  // a copy: the packed member binds to no reference
    const int32_t room = std::min<int32_t>(std::max<int32_t>(wanted, 1), cursor.block.rowsPerBlock);
    int16_t row = 0;
    for (; row < room; ++row) {
        // The status starts as LOCAL_ROW_END, so a row counts only when the runtime says that one
        // came.
        LocalFetchRequest request{cursor.query, LOCAL_ROW_END, static_cast<int16_t>(cursor.row.size()),
                                  cursor.row.data()};
        if (cursor.callback(LOCAL_OP_FETCH, &request) != DAM_OK) return cursor.failWithLocalError();
        if (request.status != LOCAL_ROW_CAME) {
            // A partly filled block is still delivered: 250 rows in blocks of 100 come as 100, 100
            // and 50, and the fourth call answers DAM_NO_MORE_ROWS.
            cursor.finished = true;
            break;
        }
        for (size_t column = 0; column < cursor.columns.size(); ++column) {
            DamColumnEntry& entry = cursor.columns[column];
            const void* value = cursor.row[column].value;
            // Copies the pointer only; what it points to stays with the runtime.
            std::memcpy(entry.data + static_cast<size_t>(row) * sizeof(void*), &value, sizeof value);
            entry.indicators[row] = 0;
            entry.largeSizes[row] = 0;
        }
    }
    cursor.block.rowsInBlock = row;
    return row == 0 ? DAM_NO_MORE_ROWS : DAM_OK;
}

/// Tells the runtime the name, length and decimals of each column of the result.
int16_t describeResult(Cursor& cursor, DamDescribeCallback describeColumn) {
    constexpr uint8_t kNoDecimals = 255;
    if (!cursor.query || !describeColumn) return DAM_NO_RESULT;
    LocalCountRequest count{cursor.query, 0, 0};
    if (cursor.callback(LOCAL_OP_COUNT, &count) != DAM_OK) return cursor.failWithLocalError();
    for (int16_t column = 1; column <= count.columns; ++column) {
        LocalDescribeRequest described{};
        described.query = cursor.query;
        described.column = column;
        if (cursor.callback(LOCAL_OP_DESCRIBE, &described) != DAM_OK) return cursor.failWithLocalError();
        // The scale has no mark for missing decimals, so 255 is passed on as 0.
        const int32_t scale = described.subtype == kNoDecimals ? 0 : described.subtype;
        const int32_t length = described.length;  // a copy: the packed member binds to no reference
        // A negative length would turn into a huge unsigned number, so it becomes 0. The record
        // lives only for the duration of the call.
        const DamDescribeColumn record{described.heading, 0, static_cast<uint32_t>(std::max(length, 0)), scale, -1};
        // The first answer other than DAM_OK ends the loop and is passed on unchanged.
        if (const int16_t status = describeColumn(column, &record); status != DAM_OK) return status;
    }
    return DAM_OK;
}

/// The dialect's name of a runtime type, for the column definitions that the runtime writes.
int16_t typeName(DamTypeName& record) {
    enum RuntimeType : int16_t {
        kCharacter = 21,
        kBoolean = 22,
        kDate = 23,
        kNumber = 25,
        kInteger = 26,
        kBinary = 28
    };
    constexpr uint8_t kFloatingSubtype = 24;
    std::string name;
    switch (record.runtimeType) {
        case kCharacter:
            // A length of 40 gives VARCHAR(40); zero or less gives VARCHAR(255), the longest text
            // that fits a cell.
            name = "VARCHAR(" + std::to_string(record.length > 0 ? record.length : kCellSize - 1) + ")";
            break;
        case kBoolean: name = "BOOLEAN"; break;
        case kDate: name = "TIMESTAMP"; break;
        case kNumber:
            name =
                record.subtype == kFloatingSubtype ? "DOUBLE" : "DECIMAL(15, " + std::to_string(record.subtype) + ")";
            break;
        case kInteger: name = "INTEGER"; break;
        case kBinary: name = "BINARY"; break;
        default: return DAM_NOT_SUPPORTED;
    }
    std::strncpy(record.name, name.c_str(), sizeof record.name - 1);
    return DAM_OK;
}

void status(const Cursor* cursor, DamStatusRecord& record) {
    const std::string error = cursor ? cursor->error : std::string();
    std::strncpy(record.message, error.c_str(), sizeof record.message - 1);
    record.statusByte = error.empty() ? 0 : 1;
    // Read from the cursor's last run; unlike the error, it is not cleared by the ops in between.
    record.counter2 = cursor ? cursor->count : 0;
}

int16_t sessionOp(uint16_t op, DamCursorHandle* handle, DamParamBlock& block, bool& handled) {
    // The flag tells an op answered with DAM_OK from one that is left to dispatch, as the answer
    // alone cannot.
    handled = true;
    switch (op) {
        case DAM_OP_CREATE_SESSION: block.session = new Session; return DAM_OK;
        case DAM_OP_FREE_SESSION:
            delete static_cast<Session*>(block.session);
            block.session = nullptr;
            return DAM_OK;
        case DAM_OP_LEVEL: return DAM_LEVEL;
        case DAM_OP_CONNECTION_KIND: return kConnectionKind;
        case DAM_OP_TYPE_MAP_ENTRY: return DAM_OK;
        case DAM_OP_TYPE_NAME: return typeName(*reinterpret_cast<DamTypeName*>(block.argument));
        case DAM_OP_OPEN_CURSOR: *handle = reinterpret_cast<DamCursorHandle>(new Cursor); return DAM_OK;
        case DAM_OP_TEXTS: {
            auto* record = reinterpret_cast<DamTexts*>(block.argument);
            if (record->kind == DAM_TEXT_MARKER) std::strcpy(record->buffer, kMarker);
            return DAM_OK;
        }
        default: handled = false; return DAM_OK;
    }
}

int16_t dispatch(uint16_t op, DamCursorHandle* handle, DamParamBlock& block) {
    bool handled = false;
    // Comes before the cursor test, because these ops include the ones that create the session and
    // the cursor itself.
    const int16_t answer = sessionOp(op, handle, block, handled);
    if (handled) return answer;
    Cursor* cursor = cursorOf(handle);
    if (!cursor) return DAM_FAILED;
    cursor->callback = block.callback;
    // The status op reports the error of the op before it, so it alone must leave the text in
    // place.
    if (op != DAM_OP_STATUS) cursor->error.clear();
    auto* session = static_cast<Session*>(block.session);
    switch (op) {
        case DAM_OP_CLOSE_CURSOR:
            if (session) disconnect(*cursor, *session);
            // Frees the query where no session was given; after a disconnect it finds nothing left
            // to free.
            cursor->freeQuery();
            delete cursor;
            *handle = 0;
            return DAM_OK;
        case DAM_OP_CONNECT: return connect(*cursor, *reinterpret_cast<DamConnect*>(block.argument), *session);
        case DAM_OP_DISCONNECT:
            if (session) disconnect(*cursor, *session);
            return DAM_OK;
        case DAM_OP_PREPARE: return prepare(*cursor, *reinterpret_cast<DamPrepare*>(block.argument));
        case DAM_OP_EXECUTE:
            return execute(*cursor, reinterpret_cast<const DamParameterArray*>(block.argument), block.cursorName);
        case DAM_OP_DESCRIBE_BLOCK: return describe(*cursor, *reinterpret_cast<DamDescribeBlock*>(block.argument));
        case DAM_OP_DESCRIBE_RESULT:
            return describeResult(*cursor, reinterpret_cast<DamDescribeCallback>(block.argument));
        case DAM_OP_FETCH: return fetch(*cursor, *reinterpret_cast<DamFetch*>(block.argument), *session);
        case DAM_OP_CANCEL:
            // The row of a query for update stays current for the statement that changes it.
            if (cursor->fetchesForUpdate())
                cursor->holdQuery();
            else
                cursor->freeQuery();
            return DAM_OK;
        // Every change is committed as it is made.
        case DAM_OP_COMMIT:
        case DAM_OP_ROLLBACK: return DAM_OK;
        // Only 1, automatic mode, is accepted, as there is no transaction to hold open.
        case DAM_OP_TRANSACTION_MODE: return block.argument == 1 ? DAM_OK : DAM_NOT_SUPPORTED;
        case DAM_OP_NUMERIC_OPTION:
            // The range 1 to 32767 keeps the cast below from changing the value. A new size takes
            // effect with the next describe.
            if (block.argument <= 0 || block.argument > INT16_MAX) return DAM_FAILED;
            cursor->rowsPerBlock = static_cast<int16_t>(block.argument);
            return DAM_OK;
        case DAM_OP_STATUS: status(cursor, *reinterpret_cast<DamStatusRecord*>(block.argument)); return DAM_OK;
        case DAM_OP_LIST_TABLES: return listTables(*cursor);
        case DAM_OP_LIST_COLUMNS: return listColumns(*cursor, reinterpret_cast<const char*>(block.argument));
        case DAM_OP_LIST_INDEXES:
            return listIndexes(*cursor, *reinterpret_cast<const DamIndexListing*>(block.argument));
        default: return DAM_NOT_SUPPORTED;
    }
}

}  // namespace
}  // namespace localgate

extern "C" __attribute__((visibility("default"))) int16_t sqlmain(uint16_t op, DamCursorHandle* cursor,
                                                                  DamParamBlock* block, void*, void*) {
    // The caller enters through a C interface, so exceptions, such as one for exhausted memory,
    // end here as a failed op.
    try {
        return localgate::dispatch(op, cursor, *block);
    } catch (...) {
        return DAM_FAILED;
    }
}
