// Statements, the bound data list, bulk transfers and transactions.
#include "externals/dqlink/Commands.h"
#include "kesbase/foundation/core/KesException.h"
#include "kesbase/foundation/log/Log.h"

namespace dqlink {
namespace {

constexpr int kDataParameter = 3;
constexpr int kConversionParameter = 5;  ///< not 4: a call with four parameters binds no conversion
// Smallest width accepted for a conversion list, used by both bind and setDefaultConversion; a
// wider list passes.
constexpr size_t kConversionColumns = 6;

void traceStatement(const KesString& statement) {
    KES_TRACE(1, "Executing SQL: '%s'.", KesString::fromUtf8(statement.toUtf8()));
}

/// Every cell of the conversion list as text, or nothing when parameter 5 is no list.
void readConversion(const Call& call, CKesMemTable& conversion) {
    // Emptied before anything else because the table belongs to the session: a bind without
    // parameter 5 would otherwise keep the conversion of an earlier bind.
    conversion.resizeTable(0, 0);
    if (call.parameterCount() < kConversionParameter) return;
    KesCBList list(Call::field(kConversionParameter), call.cb);
    const unsigned columns = list.getNoOfColumns();
    // No columns at all counts as "no conversion" and leaves the table empty, while a list of 1 to
    // 5 columns is an error.
    if (columns == 0) return;
    if (columns < kConversionColumns) KES_THROW_CODE(Failed, "Conversion list has to have at least 6 columns.");
    const unsigned lines = list.getNoOfRows();
    conversion.resizeTable(columns, lines);
    // The two sides take their indexes in opposite order: the table wants column then line, the
    // list wants line then column.
    for (unsigned line = 0; line < lines; ++line)
        for (unsigned column = 0; column < columns; ++column)
            conversion.setValue(column, line, list.getStringValue(line, column));
}

}  // namespace

void prepare(Call& call) {
    call.requireExactly(2);
    const KesString statement = call.text(2);
    traceStatement(statement);
    // The database answers only yes or no here, so the reason given in the message is fetched
    // through call.lastError().
    if (!call.database().prepare(statement))
        KES_THROW_CODE(Failed, "Preparing SQL statement '%s' failed: %s", KesString::fromUtf8(statement.toUtf8()),
                       call.lastError());
}

void bind(Call& call) {
    call.requireAtLeast(3);
    DbSession& session = call.session();
    // The list is kept in the session, not in this call, because fetch writes its rows through it
    // later. The scope of an earlier bind is left before the list is attached to parameter 3 of
    // this call.
    session.dataList.leaveScope();
    session.dataList.reinit();
    session.dataList.enterScope(Call::field(kDataParameter), call.cb);
    getList(call, 2, session.mappingTable);
    session.dataList.getTable(&session.dataTable);
    readConversion(call, session.conversionTable);
    // The addresses handed over are those of session members, not of locals: fetch passes no table
    // to the database and afterwards reads session.dataTable, so the tables have to outlive this
    // command.
    if (!call.database().bind(&session.dataTable, &session.mappingTable, &session.conversionTable))
        KES_THROW_CODE(Failed, "Binding columns failed.");
}

void execute(Call& call) {
    call.requireAtLeast(1);
    int64_t affected = 0;
    if (!call.database().execute(call.number(2), &affected))
        KES_THROW_CODE(Failed, "Executing prepared statement failed");
    // Reached only on success, so a failed execution leaves parameter 3 as it was.
    call.setNumber(3, affected);
}

/// The rows go into the list of the last DB Bind, whatever list this call names.
void fetch(Call& call) {
    call.requireAtLeast(3);
    DbSession& session = call.session();
    int64_t fetched = 0;
    if (!call.database().fetch(call.number(2), &fetched)) KES_THROW_CODE(Failed, "Fetching data failed.");
    const unsigned listColumns = session.dataList.getNoOfColumns();
    // A list that is too narrow is logged but does not stop the transfer. With 2 list columns and
    // 3 table columns the warning reads "2 < 3", and setTable still runs.
    if (listColumns < session.dataTable.getColumnCount()) {
        KES_LOG_WARN("Bound table has less columns than result set: %d < %d", static_cast<int64_t>(listColumns),
                     static_cast<int64_t>(session.dataTable.getColumnCount()));
    }
    session.dataList.setTable(&session.dataTable);
    call.setNumber(3, fetched);
}

void executeAsync(Call& call) {
    call.requireAtLeast(2);
    int64_t count = 0;
    // A static function of CKesDBInterface, so unlike execute this does not go through
    // call.database(); parameter 2 is the only input it gets.
    if (!CKesDBInterface::executeAsync(call.number(2), &count))
        KES_THROW_CODE(Failed, "Executing Asynchronous statement failed.");
}

void fetchAsync(Call& call) {
    call.requireAtLeast(2);
    int64_t count = 0;
    if (!CKesDBInterface::fetchAsync(call.number(2), &count))
        KES_THROW_CODE(Failed, "Fetch Asynchronous statement failed.");
}

void reInit(Call& call) {
    if (!call.database().reInit()) KES_THROW_CODE(Failed, "ReInit failed.");
}

void commit(Call& call) {
    if (!call.database().commit()) KES_THROW_CODE(Failed, "Commit failed.");
}

void rollback(Call& call) {
    if (!call.database().rollback()) KES_THROW_CODE(Failed, "Rollback failed.");
}

void executeDirect(Call& call) {
    call.requireAtLeast(2);
    const KesString statement = call.text(2);
    traceStatement(statement);
    bool succeeded = false;
    // The third parameter is optional and picks the overload: with it the database also fills a
    // result text, without it only success or failure comes back.
    if (call.parameterCount() > 2) {
        KesString result;
        succeeded = call.database().executeDirect(statement, result);
        // Written before the success check, so the caller receives the result text of a failed
        // statement too.
        call.setText(3, result);
    } else {
        succeeded = call.database().executeDirect(statement);
    }
    if (!succeeded) KES_THROW_CODE(Failed, "Executing SQL statement failed. (%s)", statement);
}

void executeScript(Call& call) {
    call.requireAtLeast(2);
    const KesString script = call.text(2);
    traceStatement(script);
    // Cleared before the script runs, so parameter 3 is empty whether the script succeeds or
    // throws.
    if (call.parameterCount() > 2) call.setText(3, "");
    if (!call.database().executeScript(script)) KES_THROW_CODE(Failed, "Executing SQL statement failed. (%s)", script);
}

void setDefaultConversion(Call& call) {
    call.requireAtLeast(2);
    CKesMemTable& table = call.session().defaultConversionTable;
    // Emptied before the list is looked at, so a list refused below leaves no old entries in the
    // session's table.
    table.resizeTable(0, 0);
    KesCBList list(Call::field(2), call.cb);
    if (list.getNoOfColumns() < kConversionColumns)
        KES_THROW_CODE(Failed, "Conversion table has to have at least 6 columns.");
    const unsigned lines = list.getNoOfRows();
    table.resizeTable(2, lines);
    for (unsigned line = 0; line < lines; ++line)
        for (unsigned column = 0; column < 2; ++column) table.setValue(column, line, list.getStringValue(line, column));
    if (!call.database().setDefaultConversion(&table)) KES_THROW_CODE(Failed, "Setting default conversion failed.");
}

void getErrorRows(Call& call) {
    call.requireExactly(2);
    CKesMemTable rows;
    (void)call.database().getErrorRows(rows);
    // The database's answer is ignored, so the list is written in either case with whatever rows
    // holds by then.
    setList(call, 2, rows);
}

void bulkOut(Call& call) {
    call.requireAtLeast(5);
    CKesMemTable columns;
    getList(call, 4, columns);
    CKesMemTable data;
    getList(call, 3, data);
    size_t written = 0;
    if (!call.database().bulkOut(call.text(2), &data, &columns, &written)) {
        // The count is set before the throw, so the caller does not read a number left over from
        // an earlier transfer.
        call.setNumber(5, 0);
        KES_THROW_CODE(Failed, "Bulk Out operation failed.");
    }
    call.setNumber(5, static_cast<int64_t>(written));
}

void bulkIn(Call& call) {
    call.requireAtLeast(5);
    CKesMemTable columns;
    getList(call, 4, columns);
    const int32_t blockSize = call.number(5);
    CKesMemTable data;
    size_t fetched = 0;
    // A negative block size is raised to 0 before the cast, since -1 as a size_t would become the
    // largest possible value.
    if (!call.database().bulkIn(call.text(2), &data, &columns, static_cast<size_t>(std::max(blockSize, 0)), &fetched)) {
        call.setNumber(6, 0);
        KES_THROW_CODE(Failed, "Bulk In operation failed.");
    }
    // The data list is replaced only after a successful transfer; on failure just the count in
    // parameter 6 changes, to 0.
    setList(call, 3, data);
    call.setNumber(6, static_cast<int64_t>(fetched));
}

}  // namespace dqlink
