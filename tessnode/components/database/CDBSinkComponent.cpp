/*
 * Writes each input block to a destination table with statements generated from the port's schema.
 * configure() turns the flavor into one operation and, for a merge, collects the rules. The first
 * step() loads the destination's columns and builds the statements, which later blocks reuse.
 */
#include "tessnode/components/database/CDBSinkComponent.h"

#include <cstddef>
#include <map>

#include "kesbase/foundation/log/Log.h"

namespace QRNClasses {

bool CDBSinkComponent::configure() {
    static const std::map<KesString, DBOperation> kOperations = {{"ins", DBOperation::Insert},
                                                                 {"mrg", DBOperation::Insert},
                                                                 {"upd", DBOperation::Update},
                                                                 {"del", DBOperation::Delete}};
    const auto found = kOperations.find(flavor());
    if (found == kOperations.end()) return fail(KES_LOG_ERROR("DB Operation type not defined."));
    m_operation = found->second;
    m_schema = activatePortSchema(PortDirection::Input, 1);
    return m_schema && (flavor() != "mrg" || readMergeRules());
}

// Each row of the option table becomes one rule. A rule whose attribute is no column of input port
// 1 fails the component here, before any block is read.
bool CDBSinkComponent::readMergeRules() {
    CKesMemTable rules = getOptionTable("UpdOptions");
    for (size_t row = 0; row < rules.getRowCount(); ++row) {
        const auto cell = [&](const char* name) {
            return rules.getKesStringValue(rules.getColNumberByName(name, false), row);
        };
        m_mergeRules.push_back({cell("ATTRIBUTE"), cell("CALCULATION"), cell("CONDITION")});
        if (const KesString& attribute = m_mergeRules.back().attribute; !getInputPort(1)->getColumnNumber(attribute))
            return fail(KES_LOG_ERROR("Could not get column number for attribute '%s' from input port", attribute));
    }
    return true;
}

bool CDBSinkComponent::step() {
    return consumeBlock(
        [this](CKesTableView& input) { return (m_statement || buildStatements()) && write(bindableRows(input)); });
}

bool CDBSinkComponent::buildStatements() {
    const std::optional<DestinationTable> destination = loadDestinationColumns(getOption("Destination"));
    if (!destination) return false;
    const StatementBuilder builder(*m_schema, *destination);
    for (const MergeRule& rule : m_mergeRules)
        m_mergeStatements.push_back(builder.buildMergeRule(rule.attribute, rule.calculation, rule.condition));
    // Set last, since step() takes it as the sign that all statements are built. A failed load
    // returns earlier and leaves it empty.
    m_statement = builder.buildStatement(m_operation);
    return true;
}

bool CDBSinkComponent::write(CKesMemTable& rows) {
    // Each rule runs over the whole block before the insert, so it meets the destination without
    // this block's rows.
    for (WriteStatement& rule : m_mergeStatements) {
        if (performDBOperation(rule, rows)) continue;
        // With no error logged, as after a cancel, the result is still false but no message is
        // added.
        return hasError() && fail(KES_LOG_ERROR("could not execute command (%s).", rule.sql) + sessionError());
    }
    return performDBOperation(*m_statement, rows);
}

}  // namespace QRNClasses
