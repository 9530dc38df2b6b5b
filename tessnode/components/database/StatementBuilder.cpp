/*
 * Builds the SQL text of an INSERT, UPDATE, DELETE or merge rule, with a bind table that tells
 * which block column fills each marker. Each part of a statement is a clause, which gathers its
 * text and the port columns of its markers in the same order. The public methods join the clause
 * texts into SQL and pass the clauses to complete() in the order in which they stand there, so
 * that the bind rows follow the markers from left to right. Which columns take part, and with what
 * text, is decided in expressionOf() alone.
 */
#include "tessnode/components/database/StatementBuilder.h"

#include <algorithm>
#include <array>
#include <utility>

#include "kesbase/db/sql/SqlText.h"
#include "kesbase/foundation/log/Log.h"
#include "kesbase/foundation/text/LetterCase.h"
#include "kesbase/foundation/util/Dump.h"

namespace QRNClasses {
namespace {

constexpr const char* kMarker = ":?";
constexpr size_t kDataColumn = 0;
constexpr size_t kDestinationColumn = 1;

// Works on its own copy of the condition, so trimming and upper-casing do not reach the SQL.
// Longer operators such as "<=", "<>" and ">=" are recognised by their first character.
bool beginsWithOperator(KesString condition) {
    constexpr std::array kOperators = {"IS", "=", "<", ">", "LIKE"};
    condition.ltrim();
    condition.toUpperCase();
    return std::any_of(kOperators.begin(), kOperators.end(),
                       [&](const char* text) { return condition.startsWith(text); });
}

}  // namespace

bool PortSchema::isKeyColumn(size_t column) const {
    return std::find(keyColumns.begin(), keyColumns.end(), column) != keyColumns.end();
}

// Every item gets a leading space and all but the first a separator before it: "a" and "b" with
// "," become " a, b".
void StatementBuilder::Clause::add(const char* separator, const std::string& item) {
    text.append(text.empty() ? "" : separator).append(" ").append(item);
}

WriteStatement StatementBuilder::buildStatement(DBOperation operation) const {
    const KesString& table = m_destination.name;
    if (operation == DBOperation::Insert) {
        const Clause values = buildClause(operation);
        return complete(kes::format("INSERT INTO {} ({}) VALUES ({})", table, buildColumnList(), values.text), values);
    }
    const Clause keys = buildKeyClause();
    if (operation == DBOperation::Delete)
        return complete(kes::format("DELETE FROM {} WHERE {}", table, keys.text), keys);
    const Clause assignments = buildClause(operation);
    // The assignments go before the keys because SET stands before WHERE. For columns A, B, C with
    // key A, the bind rows name the block columns 2, 3, 1.
    return complete(kes::format("UPDATE {} SET {} WHERE {}", table, assignments.text, keys.text), assignments, keys);
}

WriteStatement StatementBuilder::buildMergeRule(const KesString& attribute, const KesString& calculation,
                                                const KesString& condition) const {
    // Only the key markers get bind rows, so the three SQL texts must not bring markers of their
    // own. A condition without an operator is compared for equality: "5" gives attribute=5, while
    // "> 5" gives attribute > 5.
    const Clause keys = buildKeyClause();
    WriteStatement rule =
        complete(kes::format("UPDATE {} SET {}={} WHERE {}{}{} AND {}", m_destination.name, attribute, calculation,
                             attribute, beginsWithOperator(condition) ? " " : "=", condition, keys.text),
                 keys);
    KES_TRACE(3, "DBSINK BIND TABLE: %s", dumpTable(rule.bindTable));
    return rule;
}

/// The values of an INSERT, or the assignments of an UPDATE.
StatementBuilder::Clause StatementBuilder::buildClause(DBOperation operation) const {
    Clause clause;
    for (size_t column = 0; column < m_schema.columns.size(); ++column) {
        const std::optional<KesString> expression = expressionOf(column, operation);
        if (!expression) continue;
        // The marker is noted in the same pass that writes its text; this keeps the two in step. A
        // column with SQL of its own gets no bind row.
        if (expression->isEmpty()) clause.markers.push_back(column);
        const std::string value = expression->isEmpty() ? kMarker : expression->toUtf8();
        clause.add(",", operation == DBOperation::Update ? quotedName(column) + " =" + value : value);
    }
    return clause;
}

StatementBuilder::Clause StatementBuilder::buildKeyClause() const {
    // Text and markers both follow keyColumns, so their order agrees. The keys are compared with
    // the row's values, whatever the insert and update options say.
    Clause clause{.text = {}, .markers = m_schema.keyColumns};
    for (const size_t column : m_schema.keyColumns) clause.add(" AND", quotedName(column) + " =" + kMarker);
    return clause;
}

std::string StatementBuilder::buildColumnList() const {
    Clause list;
    for (size_t column = 0; column < m_schema.columns.size(); ++column) {
        // Asks the same question as buildClause() does for an INSERT, so that names and values
        // pair up one to one.
        if (expressionOf(column, DBOperation::Insert)) list.add(",", quotedName(column));
    }
    return list.text;
}

/// Nothing for a column that the operation leaves out; empty for one that takes the row's value.
std::optional<KesString> StatementBuilder::expressionOf(size_t column, DBOperation operation) const {
    const bool isUpdate = operation == DBOperation::Update;
    // Key columns select the row in the WHERE part and are not assigned, even when updateOptions
    // lists them.
    if (isUpdate && m_schema.isKeyColumn(column)) return std::nullopt;
    const PortSchema::Expressions& listed = isUpdate ? m_schema.updateOptions : m_schema.insertOptions;
    // No options at all means that each remaining column takes the row's value. With columns A and
    // B and only B listed as "1+1", A is left out and B is written as that text.
    if (listed.empty()) return KesString();
    const auto found = listed.find(m_schema.columns[column]);
    return found == listed.end() ? std::nullopt : std::optional(found->second);
}

std::string StatementBuilder::quotedName(size_t column) const {
    return kes::quoteSql(m_schema.columns[column].toUtf8(), m_destination.openQuote.toUtf8(),
                         m_destination.closeQuote.toUtf8());
}

size_t StatementBuilder::getDestinationColumnIndex(const KesString& name) const {
    const std::vector<KesString>& columns = m_destination.columns;
    // An exact match goes first, so that a table with both "Id" and "ID" yields the one that the
    // port names. Only after that does letter case stop counting, and then the first namesake
    // wins.
    if (const size_t index = std::find(columns.begin(), columns.end(), name) - columns.begin();
        index < columns.size()) {
        KES_TRACE(4, "Column '%s' has (0-)index: %d", name, index);
        return index;
    }
    const auto isNamesake = [wanted = kes::upperCased(name)](const KesString& own) {
        return kes::upperCased(own) == wanted;
    };
    const size_t index = std::find_if(columns.begin(), columns.end(), isNamesake) - columns.begin();
    if (index == columns.size()) KES_THROW("Could not find column '%s' in table '%s'", name, m_destination.name);
    KES_TRACE(4, "Case insensitive Column '%s' has (0-)index: %d", name, index);
    return index;
}

WriteStatement StatementBuilder::complete(KesString sql, const Clause& first, const Clause& second) const {
    CKesMemTable bindTable;
    for (const Clause* clause : {&first, &second}) {
        for (const size_t column : clause->markers) {
            // The row number is taken before either value is set, so both land in the same new
            // row. Positions are stored from 1: port column 2 that goes to table column 0 becomes
            // the pair (3, 1).
            const size_t row = bindTable.getRowCount();
            const size_t position = getDestinationColumnIndex(m_schema.columns[column]);
            bindTable.setValue(kDataColumn, row, static_cast<int64_t>(column + 1));
            bindTable.setValue(kDestinationColumn, row, static_cast<int64_t>(position + 1));
        }
    }
    KES_TRACE(3, "GENERATE SQL generated bind table: %s", dumpTable(bindTable));
    KES_TRACE(1, "SQL: %s", sql);
    return {std::move(sql), std::move(bindTable)};
}

}  // namespace QRNClasses
