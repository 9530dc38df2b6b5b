#include "tessnode/components/xml/CXMLSQL.h"

#include "kesbase/foundation/log/Log.h"
#include "kesbase/foundation/util/Dump.h"

namespace QRNClasses {
namespace {

constexpr int64_t kBlockRows = 1000;
constexpr size_t kStatementColumn = 1;
constexpr int32_t kPlainTables = 1;
constexpr const char* kOptionTables[] = {"XMLOptions", "DBSchemaOptions", "DBOptions"};

struct Setting {
    const char* name;
    const char* option;
};
constexpr Setting kSettings[] = {
    {"Validate schema", "Validation"}, {"External schema", "XMLSchema"},        {"External DTD", "DataDef"},
    {"User Schema", "DBSchema"},       {"Read schema script file", "DBSchema"},
};

}  // namespace

CXMLSQL::CXMLSQL() {
    declareOption("SOURCE");
    declareOption("DataOutput");
    declareOption("UNICODE", "1");
    for (const Setting& setting : kSettings) declareOption(setting.option);
    for (const char* name : kOptionTables) declareOption(name);
}

CXMLSQL::~CXMLSQL() {
    closeSessions();
}

bool CXMLSQL::bind() {
    if (isDestination()) return fail(KES_LOG_ERROR("Invalid component flavor."));
    if (!(isSource() ? checkPorts(0, kAnyNumber, 1, kAnyNumber) : checkPorts(1, 1, 1, kAnyNumber))) return false;
    buildSettings();
    return !isSource() || openSessions(getOption("SOURCE"));
}

void CXMLSQL::buildSettings() {
    m_settings = CKesMemTable();
    for (const auto& [name, option] : kSettings) m_settings.addRow().addCol(name).addCol(getOption(option));
    for (const char* name : kOptionTables) {
        CKesMemTable options = getOptionTable(name);
        const CKesAutoLock lock(this);
        getOptions()->add(options);
    }
    const CKesMemTable all = getShownOptions();
    m_settings.appendTable(&all);
}

bool CXMLSQL::prepare() {
    return !isSource() || runStatements();
}

bool CXMLSQL::step() {
    if (isTransform()) return consumeBlock([this](CKesTableView& documents) { return queryEachDocument(documents); });
    dropInputsFrom(1);
    return deliverBlocks();
}

bool CXMLSQL::finish() {
    closeSessions();
    return true;
}

bool CXMLSQL::cancel() {
    CComponent::cancel();
    const std::lock_guard lock(m_sessionsMutex);
    for (const auto& session : m_sessions) session->interrupt();
    return true;
}

bool CXMLSQL::queryEachDocument(CKesTableView& documents) {
    if (documents.getColumnCount() == 0) return fail(KES_LOG_ERROR("The input port needs a column for the documents."));
    for (size_t row = 0; row < documents.getRowCount(); ++row) {
        bool more = openSessions(documents.getKesStringValue(0, row)) && runStatements();
        while (more) more = deliverBlocks();
        if (hasError() || isCancelled()) return false;
    }
    return true;
}

bool CXMLSQL::openSessions(const KesString& document) {
    closeSessions();
    for (int port = 1; port <= getOutputPortCount(); ++port) {
        const KesString reference = m_sessions.empty() ? KesString() : m_sessions.front()->optionText("DB_REF");
        CKesDBInterface& session = addSession();
        if (!session.attachInterface("dqxml") || !session.connect(document, reference, "", "", m_settings))
            return failWith(session);
    }
    return !isCancelled();
}

CKesDBInterface& CXMLSQL::addSession() {
    const std::lock_guard lock(m_sessionsMutex);
    return *m_sessions.emplace_back(std::make_unique<CKesDBInterface>());
}

void CXMLSQL::closeSessions() {
    const std::lock_guard lock(m_sessionsMutex);
    while (!m_sessions.empty()) m_sessions.pop_back();
}

bool CXMLSQL::runStatements() {
    if (CKesMemTable tables; kes::isTracing(5)) {
        if (!m_sessions.front()->getSchemas(&tables, nullptr, kPlainTables)) return failWith(*m_sessions.front());
        KES_TRACE(5, "Schema Table: %s", dumpTable(tables));
    }
    CKesMemTable statements = getOptionTable("DataOutput");
    if (statements.getRowCount() != m_sessions.size()) {
        return fail(
            KES_LOG_ERROR("Internal Error. The number of SQL statements does not match the number of output ports."));
    }
    for (size_t row = 0; row < m_sessions.size(); ++row) {
        CKesDBInterface& session = *m_sessions[row];
        if (!session.prepare(statements.getKesStringValue(kStatementColumn, row)) || !session.execute(0, nullptr))
            return failWith(session);
    }
    return true;
}

/// Sends the next block of every unfinished result. False when there was none, and after a failure.
bool CXMLSQL::deliverBlocks() {
    bool more = false;
    for (int port = 1; port <= getOutputPortCount(); ++port) {
        CKesDBInterface& session = *m_sessions[port - 1];
        if (session.getState() == kes::SessionState::kFinished) continue;
        more = true;
        const Block block = newBlock(port);
        if (!session.bind(block->getMemTable(), nullptr, nullptr) || !session.fetch(kBlockRows, nullptr))
            return failWith(session);
        if (block->getRowCount() > 0 && !pushBlock(port, *block)) return false;
    }
    return more;
}

bool CXMLSQL::failWith(CKesDBInterface& session) {
    return fail(KES_LOG_ERROR("%s", session.getLastError()));
}

}  // namespace QRNClasses
