// Opening, closing and the error texts. The statement operations are in CKesDBStatements.cpp.
#include "kesbase/db/sqlite/CKesDB.h"

#include <fmt/format.h>

#include <algorithm>
#include <system_error>
#include <utility>

#include "kesbase/db/sql/SqlText.h"
#include "kesbase/db/sqlite/SqlFunctions.h"
#include "kesbase/db/sqlite/SqliteConnection.h"
#include "kesbase/db/sqlite/SqliteResult.h"
#include "kesbase/db/sqlite/SqliteStatement.h"
#include "kesbase/foundation/app/Folders.h"
#include "kesbase/foundation/log/Log.h"
#include "kesbase/foundation/options/CKesOptions.h"
#include "kesbase/foundation/util/CKesGUID.h"
#include "platform/Path.h"

namespace {

constexpr const char* kInMemory = ":memory:";
constexpr const char* kOpenFailed = "Could not open the database";
constexpr const char* kConnectionPragmas[] = {"PRAGMA show_datatypes = ON;", "PRAGMA page_size=4096;",
                                              "PRAGMA full_column_names=1;"};

/// Empty for a database in memory. Throws std::system_error for a name that means nothing on this system.
std::filesystem::path databaseFile(const KesString& name) {
    if (name == kInMemory || name.equalsIgnoreCase("MEMORY")) return {};
    const std::string text = name.toUtf8();
    if (text.starts_with('\\') && text.find_first_of("\\/", 1) == std::string::npos) {
        return kes::folderPath(kes::Folder::Database) / platform::toPath(text.substr(1) + ".db");
    }
    return std::filesystem::absolute(platform::toPath(text));
}

int traceStatement(unsigned /*event*/, void* context, void* /*statement*/, void* sql) {
    CKesDB::trace(context, static_cast<const char*>(sql));
    return 0;
}

}  // namespace

CKesDB::CKesDB() : m_connection(std::make_shared<kes::SqliteConnection>()) {
    KES_TRACE(1, "CKesDB::CKesDB()");
    reset();
}

CKesDB::CKesDB(const CKesDB& other) : m_connection(other.m_connection) {
    KES_TRACE(1, "CKesDB::CKesDB(CKesDB&)");
    reset();
}

CKesDB::~CKesDB() {
    KES_TRACE(1, "CKesDB::~CKesDB()");
    close();
}

bool CKesDB::open(const KesString& name, bool /*flag*/) {
    KES_TRACE_CALL("'%s'", name);
    close();
    try {
        m_file = databaseFile(name.isEmpty() ? nameTemporaryDatabase() : name);
    } catch (const std::system_error& error) {
        m_file.clear();
        check(SQLITE_CANTOPEN, kOpenFailed);
        m_engineMessage = error.what();
        return false;
    }
    const std::string file = m_file.empty() ? kInMemory : m_file.string();
    KES_TRACE(1, "Opening database file '%s'", file);
    return check(m_connection->open(file), kOpenFailed) && configureConnection();
}

KesString CKesDB::nameTemporaryDatabase() {
    const std::string unique = CKesGUID().getGUID(EGUIDFormat::Hexadecimal).toUtf8();
    KesString name = KesString::fromUtf8((kes::folderPath(kes::Folder::Temp) / unique).native());
    m_temporary = true;
    if (m_options != nullptr) m_options->setValue("DB_REF", name);
    return name;
}

bool CKesDB::configureConnection() {
    if (m_interrupted != nullptr) m_connection->watch(*m_interrupted);
    const int busyTimeout = m_options == nullptr ? 0 : static_cast<int32_t>(m_options->get("BUSY_TIMEOUT"));
    if (!check(m_connection->installBusyHandler(std::max(busyTimeout, 0)), "Could not install the busy handler"))
        return false;
    for (const kes::SqlFunction& function : kes::sqlFunctions()) {
        if (!check(function.registerOn(m_connection->handle()),
                   fmt::format("Cannot initialize function: {}()", function.title))) {
            return false;
        }
    }
    for (const char* pragma : kConnectionPragmas) {
        if (!exec(pragma)) return false;
    }
    if (kes::isTracing(1)) sqlite3_trace_v2(m_connection->handle(), SQLITE_TRACE_STMT, traceStatement, nullptr);
    return true;
}

void CKesDB::close() {
    KES_TRACE_CALL();
    m_statement.reset();
    m_connection = std::make_shared<kes::SqliteConnection>();
    reset();
    if (std::exchange(m_temporary, false)) deleteDatabase();
}

bool CKesDB::deleteDatabase() {
    if (m_file.empty()) return false;
    std::error_code ignored;
    for (const char* ending : {"-journal", "-wal", "-shm"}) std::filesystem::remove(m_file.string() + ending, ignored);
    return std::filesystem::is_regular_file(m_file, ignored) && std::filesystem::remove(m_file, ignored);
}

void CKesDB::reset() {
    m_statement = std::make_unique<kes::SqliteStatement>(*m_connection);
    m_readTable = nullptr;
    m_error.clear();
    m_engineMessage.clear();
}

void CKesDB::trace(void* /*unused*/, const char* sql) {
    KES_TRACE(1, "SQL Trace: %s", kes::maskSqlPasswords(sql));
}

const char* CKesDB::engineVersion() {
    return sqlite3_libversion();
}

bool CKesDB::hasError(int result) {
    m_lastResult = result;
    return kes::isSqliteError(result);
}

std::string_view CKesDB::getErrorCodeText(int code) {
    return kes::sqliteResultText(code);
}

void CKesDB::setErrorText(std::string_view text) {
    m_error = fmt::format("{}. {}", getErrorCodeText(m_lastResult), text);
}

bool CKesDB::check(int result, std::string_view text) {
    if (!hasError(result)) return true;
    setErrorText(text.empty() ? getErrorCodeText(result) : text);
    sqlite3* connection = m_connection->handle();
    m_engineMessage = sqlite3_errcode(connection) == result ? sqlite3_errmsg(connection) : sqlite3_errstr(result);
    return false;
}

const char* CKesDB::getLastError() {
    const std::string message = m_engineMessage.empty() ? sqlite3_errmsg(m_connection->handle()) : m_engineMessage;
    KES_TRACE(1, "CKesDB::getLastError(%s)", message);
    m_error += m_error.empty() ? message : ": " + message;
    return m_error.c_str();
}
