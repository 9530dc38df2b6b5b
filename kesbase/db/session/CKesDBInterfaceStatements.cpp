/*
 * Carries SQL from the caller to the plug-in, either step by step through prepare(), bind(),
 * execute() and fetch(), or at once through the direct and script forms. Each step is checked
 * against the state machine. prepare() keeps the statement text and bind() the table and mapping,
 * because a failing execute() builds its error text from them. Most statements pass through
 * int_mangleQuery(), which may add a schema to the table name.
 */
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kesbase/db/session/CKesDBInterface.h"
#include "kesbase/db/session/SessionRules.h"
#include "kesbase/db/session/StatementLog.h"
#include "kesbase/db/sql/SqlText.h"
#include "kesbase/foundation/log/Log.h"
#include "kesbase/foundation/util/Dump.h"

using kes::SessionInput;
using kes::showableSql;

namespace {

// The first place takes the statement; reported() fills the second with the plug-in's error.
constexpr const char* kDirectFailure = "Cannot execute SQL statement '%s'. %s";

/// The data columns that were sent, in the order of their markers.
std::vector<size_t> sentColumns(const CKesMemTable& data, CKesMemTable& mapping) {
    // A mapping without rows means that the data columns were sent in order. Otherwise its numbers
    // count from 1, so a 3 stands for column 2.
    const bool mapped = mapping.getRowCount() > 0;
    std::vector<size_t> columns(mapped ? mapping.getRowCount() : data.getColumnCount());
    for (size_t i = 0; i < columns.size(); ++i)
        columns[i] = mapped ? static_cast<size_t>(mapping.getLongValue(0, i) - 1) : i;
    return columns;
}

KesString describeCell(CKesMemTable& data, size_t column, size_t row) {
    // Left without quotes, which tells a null from the text 'NULL'.
    if (data.isFieldNull(column, row)) return "NULL";
    const KesString text = data.getKesStringValue(column, row);
    return kes::concat(text.isUnicode() ? "N'" : "'", text, '\'');
}

/// One line for each failed row: its number from 1 in brackets, then its values.
KesString describeRows(CKesMemTable& failedRows, CKesMemTable& data, CKesMemTable& mapping) {
    const std::vector<size_t> columns = sentColumns(data, mapping);
    KesString list;
    for (size_t i = 0; i < failedRows.getRowCount(); ++i) {
        // The plug-in's row numbers count from 0 and are shown from 1: row 4 with the values 7 and
        // null reads "[5] '7', NULL".
        const auto row = static_cast<size_t>(failedRows.getLongValue(0, i));
        list << (i > 0 ? "\n" : "") << kes::format("[{}] ", row + 1);
        for (size_t k = 0; k < columns.size(); ++k) list << (k > 0 ? ", " : "") << describeCell(data, columns[k], row);
    }
    return list;
}

bool unsupported(const char* text) {
    KES_LOG_ERROR(text);
    return false;
}

}  // namespace

// Returns the statement to send. With USE_SCHEMA set to sales, the table orders becomes
// sales.orders. The option is read at each call, so a change takes effect with the next statement.
// Without a schema the statement is not parsed at all.
KesString CKesDBInterface::int_mangleQuery(const KesString& statement) {
    m_schema = plugin().optionText("USE_SCHEMA");
    if (m_schema.isEmpty()) return statement;
    KES_TRACE(3, "Using Schema: %s", m_schema);

    const std::string sql = statement.toUtf8();
    const std::optional<std::string> table = kes::sqlTableName(sql);
    // No value means that the parser gave up, which is an error; an empty name means that there is
    // no table to qualify, and the statement passes unchanged. So does a name with a dot, which
    // already has a schema.
    if (!table) KES_THROW("Unable to parse the statement");
    if (table->empty() || table->find('.') != std::string::npos) return statement;
    KES_TRACE(3, "New table name: %s", kes::format("{}.{}", m_schema, *table));
    return KesString::fromUtf8(kes::qualifySqlTable(sql, *table, m_schema.toUtf8()));
}

void CKesDBInterface::int_log(const char* operation, const KesString& statement) {
    if (options().isTrue("LOG_STATEMENTS")) kes::logStatement(m_connectionText, operation, statement);
}

bool CKesDBInterface::prepare(const KesString& statement) {
    return guarded(SessionInput::kPrepare, [&] {
        if (statement.isEmpty()) KES_THROW("The SQL statement is empty");
        KES_TRACE(1, "CKesDBInterface::prepare: %s", showableSql(statement));
        KesString rewritten = int_mangleQuery(statement);
        const bool prepared = plugin().prepare(rewritten);
        if (!prepared)
            setError(KES_LOG_ERROR("Cannot prepare SQL statement. '%s'. %s", showableSql(statement), pluginError()));
        // Kept as rewritten, since execute() logs this text and quotes it in errors.
        m_statement = std::move(rewritten);
        feed(SessionInput::kPrepare);
        return prepared;
    });
}

void CKesDBInterface::requireUnicodeSupport(const CKesMemTable& data) {
    // With the option set, the columns need no look.
    if (kes::isAffirmative(plugin().optionText("UNICODE"))) return;
    for (size_t column = 0; column < data.getColumnCount(); ++column) {
        if (data.getPhysDataType(column) == eColumnDataType::Unicode) {
            KES_THROW("Data table has UNICODE data in column %d on a non-unicode connection", column + 1);
        }
    }
}

bool CKesDBInterface::bind(CKesMemTable* data, CKesMemTable* mapping, CKesMemTable* conversion) {
    // Asked outside guarded(), so that a refused bind returns here and leaves the earlier binding
    // in place.
    if (!accepts(SessionInput::kBind)) return false;
    const bool succeeded = guarded([&] {
        require(data != nullptr, "pDataTable != NULL");
        requireUnicodeSupport(*data);
        const bool bound = reported(plugin().bind(data, mapping, conversion), "Cannot bind. %s");
        KES_TRACE(5, "Bound table: %s", dumpTable(*data, 0));
        if (mapping != nullptr) KES_TRACE(5, "Mapping table: %s", dumpTable(*mapping, 0));
        return bound;
    });
    // Only the pointer is kept. The caller's table must live until execute() is done, because the
    // values of failed rows are read from it; the mapping is copied.
    m_boundData = data;
    m_boundMapping = CKesMemTable(mapping);
    return succeeded;
}

bool CKesDBInterface::execute(int64_t rows, int64_t* affected) {
    return guarded(SessionInput::kExecute, [&] {
        require(rows >= 0, "p_lRows >= 0");
        KesString reason;
        // Brings both kinds of failure, a false answer and a KesException, to one error text.
        // Other exceptions pass through to guarded() and start the recovery.
        try {
            int_log("execute", m_statement);
            const bool executed = plugin().execute(rows, affected);
            // Fed before the answer is looked at, so the state also moves on after a false. After
            // an exception it stays.
            feed(SessionInput::kExecute);
            if (executed) return true;
            KES_LOG_ERROR("Cannot execute SQL statement. %s", showableSql(m_statement));
            reason = pluginError();
        } catch (const KesException& error) {
            reason = error.text();
        }
        // Stands after the try block, so that the exception it throws is not caught above.
        throwExecutionFailure(reason);
    });
}

void CKesDBInterface::throwExecutionFailure(const KesString& reason) {
    const KesString text = kes::concat(reason, "\nThe SQL statement executed was:\n", showableSql(m_statement));
    if (options().isTrue("SHOW_ERROR_LOCATION")) {
        KES_TRACE(3, "Compiling error locations");
        CKesMemTable failedRows;
        // Rows are listed only if the plug-in names some and a table is bound. A statement without
        // bound values gets the plain text below.
        if (getErrorRows(failedRows) && failedRows.getRowCount() > 0 && m_boundData != nullptr) {
            KES_THROW("%s\nError in following row(s):\n%s\n", text,
                      describeRows(failedRows, *m_boundData, m_boundMapping));
        }
    }
    // The text goes in as an argument, not as the format, because SQL may contain percent signs,
    // as in LIKE 'a%'.
    KES_THROW("%s", text);
}

bool CKesDBInterface::getErrorRows(CKesMemTable& table) const {
    KES_TRACE_CALL();
    // One column for the row numbers, and no rows left from an earlier failure.
    table.resizeTable(1, 0);
    return m_plugin && m_plugin->getErrorRows(table);
}

bool CKesDBInterface::fetch(int64_t rows, int64_t* fetched) {
    return guarded(SessionInput::kFetch, [&] {
        require(rows >= 0, "p_lRows >= 0");
        const bool succeeded = reported(plugin().fetch(rows, fetched), "Cannot fetch data. %s");
        // The state follows what the plug-in still has, not the result of this fetch: more data
        // allows another fetch, none finishes the statement.
        feed(plugin().isDataAvailable() ? SessionInput::kFetch : SessionInput::kFinish);
        return succeeded;
    });
}

bool CKesDBInterface::executeDirect(const KesString& statement) {
    return guarded([&] {
        if (statement.isEmpty()) KES_THROW("Can not execute an empty statement");
        if (!accepts(SessionInput::kExecuteDirect)) return false;
        int_log("execute direct", statement);
        // The right side runs only on failure; it logs the error and answers false.
        return plugin().executeDirect(int_mangleQuery(statement)) ||
               reported(false, kDirectFailure, showableSql(statement));
    });
}

bool CKesDBInterface::executeDirect(const KesString& statement, KesString& result) {
    return guarded(SessionInput::kExecuteDirect, [&] {
        if (statement.isEmpty()) KES_THROW("Can not execute an empty SQL statement");
        int_log("execute direct", statement);
        return plugin().executeDirect(statement, result) || reported(false, kDirectFailure, showableSql(statement));
    });
}

bool CKesDBInterface::executeScript(const KesString& script) {
    return guarded([&] {
        // The pieces from splitSqlScript() are views, so this string has to outlive them.
        const std::string text = script.toUtf8();
        std::vector<KesString> statements;
        for (const std::string_view statement : kes::splitSqlScript(text)) {
            statements.push_back(KesString::fromUtf8(statement));
            KES_TRACE(3, "Splitted Statement: %s", showableSql(statements.back()));
        }
        std::optional<KesString> firstFailure;
        // A rejected statement lets the loop go on. An interrupt, a refusal by the state machine
        // or an exception, such as a statement that cannot be parsed for its schema, ends the
        // script.
        for (const KesString& statement : statements) {
            if (m_interrupted) KES_THROW("The script was interrupted.");
            if (!accepts(SessionInput::kExecuteDirect)) return false;
            int_log("execute script", statement);
            if (plugin().executeDirect(int_mangleQuery(statement))) continue;
            reported(false, "Cannot execute SQL script '%s'. %s", showableSql(script));
            // If statement 1 fails and 2 succeeds, the plug-in no longer has the error of 1, so it
            // is kept here and recorded at the end.
            if (!firstFailure) firstFailure = pluginError();
        }
        // The plug-in remembers only how its latest statement went.
        if (firstFailure && *firstFailure != pluginError()) recordFailure(*firstFailure);
        return !firstFailure;
    });
}

bool CKesDBInterface::cancel() {
    return unsupported("Cancel is not supported, yet.");
}

// Answers without asking the state machine or the plug-in; being static, it has no session.
bool CKesDBInterface::executeAsync(int64_t /*rows*/, int64_t* /*affected*/) {
    return unsupported("Anynchronous execution is not supported, yet.");
}

bool CKesDBInterface::fetchAsync(int64_t /*rows*/, int64_t* /*fetched*/) {
    return unsupported("Anynchronous fetch is not supported, yet.");
}
