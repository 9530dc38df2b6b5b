/*
 * Evaluates SQL expressions by wrapping each one in a select, and hands back the first field of
 * the first row as text. Prepared statements stay in a map under their expression, so a repeated
 * expression only binds and executes. The statements share one argument table and one result
 * table, so calls must not overlap.
 */
#include "kesbase/parse/script/ScriptDatabase.h"

namespace kes {
namespace {

/// The cache starts afresh at this size, so that ever-changing expressions cannot fill the memory.
constexpr size_t kMaxStatements = 64;

}  // namespace

ScriptDatabase::ScriptDatabase() {
    m_connection.open(":memory:");  // a failure shows in the first statement
}

bool ScriptDatabase::evaluate(const KesString& expression, std::span<const KesString> arguments, KesString& result) {
    if (m_statements.size() >= kMaxStatements) m_statements.clear();
    const auto [entry, isNew] = m_statements.try_emplace(expression, m_connection);
    CKesDB& statement = entry->second;
    if (isNew && !statement.prepare(concat("select ", expression, " ;"))) {
        fail(statement);
        // fail() has copied the error by now, for erasing destroys the statement. If the entry
        // stayed, the next call would skip prepare().
        m_statements.erase(entry);
        return false;
    }

    if (!arguments.empty()) {
        m_arguments.recycle(arguments.size(), 1);
        for (size_t i = 0; i < arguments.size(); ++i) m_arguments.setValue(i, 0, arguments[i]);
        statement.bindWrite(m_arguments);
    }
    size_t rows = 0;
    if (!statement.bindRead(m_result) || !statement.execute() || !statement.fetch(0, 0, &rows, true))
        return fail(statement);
    result = rows > 0 ? m_result.getKesStringValue(0, 0) : KesString();
    return true;
}

bool ScriptDatabase::fail(CKesDB& statement) {
    m_lastError = KesString::fromUtf8(statement.getLastError());
    return false;
}

}  // namespace kes
