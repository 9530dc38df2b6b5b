#include "tessnode/components/database/CDBComponent.h"

#include <cstdint>
#include <utility>

#include "kesbase/db/plugin/Catalog.h"
#include "kesbase/db/session/StatementLog.h"
#include "kesbase/foundation/log/Log.h"
#include "kesbase/foundation/text/LetterCase.h"

namespace QRNClasses {
namespace {

/// The columns of the option tables Key, InsOptions and UpdOptions.
constexpr size_t kNameColumn = 0;
constexpr size_t kExpressionColumn = 1;

constexpr int64_t kAllRows = 0;

PortSchema::Expressions expressionsOf(CKesMemTable options) {
    PortSchema::Expressions expressions;
    for (size_t row = 0; row < options.getRowCount(); ++row)
        expressions[options.getKesStringValue(kNameColumn, row)] = options.getKesStringValue(kExpressionColumn, row);
    return expressions;
}

}  // namespace

CDBComponent::CDBComponent() {
    for (const char* name : {"Type", "Interface", "Host", "Database", "User", "Password", "Query", "Destination",
                             "DBOptions", "InsOptions", "UpdOptions", "OpenAttrQuote", "CloseAttrQuote",
                             "PrepareScript", "CleanupScript", "Key", "Schema", "Convert", "TruncateTable"}) {
        declareOption(name);
    }
    declareOption("Flavor", "INS");
    declareOption("Bulk", "no");
}

bool CDBComponent::cancel() {
    const bool cancelled = CComponent::cancel();
    m_session.interrupt();
    return cancelled;
}

bool CDBComponent::bind_pre() {
    if (!CComponent::bind_pre()) return false;
    KES_TRACE(1, "CDBComponent::bind_pre");
    const KesString interfaceName = getOption("Interface");
    if (interfaceName.isEmpty()) return fail(KES_LOG_ERROR("Interfacename is missing."));

    CKesMemTable settings = connectionSettings();
    return (m_session.attachInterface(interfaceName) &&
            m_session.connect(getOption("Host"), getOption("Database"), getOption("User"), getOption("Password"),
                              settings)) ||
           failInSession();
}

CKesMemTable CDBComponent::connectionSettings() const {
    CKesMemTable settings = getOptionTable("DBOptions");
    if (const KesString schema = getOption("Schema"); !schema.isEmpty())
        settings.addRow().addCol("USE_SCHEMA").addCol(schema);
    settings.addRow().addCol("CONVERT").addCol("1");
    if (getOptions()->isTrue("UNICODE")) settings.addRow().addCol("UNICODE").addCol("1");
    return settings;
}

bool CDBComponent::prepare_pre() {
    if (!CComponent::prepare_pre() || !configure()) return false;
    applySessionOptions();
    if (getOptions()->isTrue("TruncateTable") && !truncateTable(getOption("Destination"))) return false;
    return runScript("PrepareScript", "PrepareScript Error: %s");
}

void CDBComponent::applySessionOptions() {
    for (const auto& [own, sessions] : {std::pair{"Schema", "USE_SCHEMA"}, std::pair{"Convert", "CONVERT"}}) {
        if (const KesString value = getOption(own); !value.isEmpty()) m_session.setOptionValue(sessions, value);
    }
}

bool CDBComponent::changesDataWhilePreparing() const {
    return getOptions()->isTrue("TruncateTable") || !getOption("PrepareScript").isEmpty();
}

bool CDBComponent::step() {
    return fail(KES_LOG_ERROR("Invalid class call."));
}

bool CDBComponent::finish() {
    if (!runScript("CleanupScript", "CleanupScript Error: %s")) return false;
    m_session.disconnect();
    return true;
}

KesString CDBComponent::flavor() const {
    KesString text = getOption("Flavor");
    text.toLowerCase();
    return text;
}

bool CDBComponent::truncateTable(const KesString& table) {
    return m_session.truncateTable(table) || failInSession();
}

bool CDBComponent::runScript(const char* option, const char* failureText) {
    const KesString script = getOption(option);
    return script.isEmpty() || m_session.executeScript(script) || failInSession(failureText);
}

// Reading

QueryTemplate CDBComponent::queryTemplate(std::string_view placeholder) {
    KesString databaseSystem;
    m_session.getOption("DBMS_NAME", databaseSystem);
    return {getOption("Query"), placeholder, databaseSystem};
}

bool CDBComponent::executeQuery(const KesString& query) {
    m_preparedWrite.clear();
    m_endOfResult = false;
    if (m_session.prepare(query) && m_session.execute(kAllRows, nullptr)) return true;
    return !isCancelled() && fail(KES_LOG_ERROR("%s\n%s", sessionError(), kes::showableSql(query)));
}

bool CDBComponent::fetchBlock(CKesMemTable& block, std::optional<size_t> rows) {
    if (isCancelled()) return false;
    block.recycle(block.getColumnCount(), 0);
    int64_t fetched = 0;
    if (m_session.getState() != kes::SessionState::kFinished) {
        const auto wanted = static_cast<int64_t>(rows.value_or(blockSize()));
        if (!m_session.bind(&block, &m_noMapping, &m_noMapping) || !m_session.fetch(wanted, &fetched))
            return failInSession();
    }
    m_endOfResult = fetched == 0;
    return !m_endOfResult;
}

// Writing

std::optional<PortSchema> CDBComponent::activatePortSchema(PortDirection direction, int number) {
    const bool isInput = direction == PortDirection::Input;
    if (number > (isInput ? getInputPortCount() : getOutputPortCount())) {
        fail(KES_LOG_ERROR("Cannot activate port schema."));
        return std::nullopt;
    }
    const CPort* port = isInput ? getInputPort(number) : getOutputPort(number);
    if (isInput && !port->hasConnections()) {
        fail(KES_LOG_ERROR("Input port %d is not connected.", number));
        return std::nullopt;
    }
    PortSchema schema{.columns = port->getColumnNames(),
                      .keyColumns = {},
                      .insertOptions = expressionsOf(getOptionTable("InsOptions")),
                      .updateOptions = expressionsOf(getOptionTable("UpdOptions"))};
    CKesMemTable keys = getOptionTable("Key");
    for (size_t row = 0; row < keys.getRowCount(); ++row) {
        const KesString name = keys.getKesStringValue(kNameColumn, row);
        const std::optional<size_t> column = port->getColumnNumber(name);
        if (!column) {
            fail(KES_LOG_ERROR("Key attribute (no:%d, name:%s) is not part of schema.", row + 1, name));
            return std::nullopt;
        }
        schema.keyColumns.push_back(*column - 1);
    }
    return schema;
}

std::optional<DestinationTable> CDBComponent::loadDestinationColumns(const KesString& table) {
    CKesMemTable description;
    // The empty name would describe the session's open result.
    const auto describe = [&](const KesString& name) {
        return !name.isEmpty() && m_session.getColumns(name, &description) && description.getRowCount() > 0;
    };
    if (!describe(table) && !describe(kes::upperCased(table))) {
        fail(KES_LOG_ERROR("Could not retrieve the column description for table '%s': %s", table, sessionError()));
        return std::nullopt;
    }
    DestinationTable destination{table, {}, quote("OpenAttrQuote"), quote("CloseAttrQuote")};
    for (size_t row = 0; row < description.getRowCount(); ++row)
        destination.columns.push_back(description.getKesStringValue(kes::ColumnList::kName, row));
    return destination;
}

KesString CDBComponent::quote(const char* option) {
    const KesString own = getOption(option);
    return own.isEmpty() ? m_session.optionText("QUOTE_CHARACTER") : own;
}

CKesMemTable& CDBComponent::bindableRows(CKesTableView& rows) {
    if (showsTableUnchanged(rows)) return dynamic_cast<CKesMemTable&>(*rows.getAttachment());
    m_rearrangedRows.assign(&rows);
    return m_rearrangedRows;
}

bool CDBComponent::performDBOperation(WriteStatement& statement, CKesMemTable& rows) {
    if (rows.getColumnCount() == 0) return fail(KES_LOG_ERROR("Table contains no columns."));
    if (rows.getRowCount() == 0) return fail(KES_LOG_ERROR("Table contains no rows."));
    if (m_preparedWrite != statement.sql) {
        if (!m_session.prepare(statement.sql)) return failInSession("DB Operation prepare: %s");
        m_preparedWrite = statement.sql;
    }
    if (!m_session.bind(&rows, &statement.bindTable, nullptr)) return failInSession("DB Operation bind: %s");
    return m_session.execute(kAllRows, nullptr) || failInSession("DB Operation execute: %s");
}

// Errors

KesString CDBComponent::sessionError() {
    KesString text = m_session.getLastError();
    text.ltrim(":\n");  // all that stands before the plug-in's error when the session has none of its own
    return text;
}

bool CDBComponent::failInSession(const KesString& text) {
    return !isCancelled() && fail(KES_LOG_ERROR(text, sessionError()));
}

}  // namespace QRNClasses
