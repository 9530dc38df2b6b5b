// Options, connecting and driver workarounds. CKesOdbcStatements.cpp and CKesOdbcCatalog.cpp have the other operations.
#include "dbi/odbc/plugin/CKesOdbc.h"

#include <utility>

#include "dbi/odbc/core/ODBCException.h"
#include "kesbase/foundation/log/Log.h"
#include "kesbase/foundation/text/Masking.h"

using dqodbc::ODBCException;

namespace {

// The constructor adds these before connect() passes the caller's settings to addWithCheck().
// FORCE_NUMERIC_CHAR and FORCE_UNICODE may be switched on later, once the driver is known.
constexpr std::pair<const char*, const char*> kOptions[] = {
    {"LONG_SIZE", "1024"},           {"UNICODE", "0"},
    {"FORCE_UNICODE", "0"},          {"TIMEOUT", "0"},
    {"CONNECTION_STRING", ""},       {"DISCONNECT_TIMEOUT", "10"},
    {"ALWAYS_ADD_CREDENTIALS", "0"}, {"NUMERIC_SUPPORT", "1"},
    {"FORCE_NUMERIC_CHAR", "0"},     {"AUTO_COMMIT", "1"},
};

constexpr std::pair<const char*, const char*> kOdbcOptions[] = {
    {"NATIVE_DATA", "0"}, {"BLOCKSIZE", "1000"}, {"LOB_MODE", "INLINE"}};

/// An option that is switched on for the drivers whose name holds `driver` and whose version starts with `version`.
struct Workaround {
    // Sought in the driver's name after that was turned to upper case, so it must be written in
    // upper case here.
    const char* driver;
    // The empty text fits every version. "09.02" fits "09.02.0010" but not "09.01.0010".
    const char* version;
    const char* option;
    const char* trace;
};

constexpr const char* kOracleDriver = "SQORA32.DLL";

// Each row is tested by itself, so several can apply: SQORA32.DLL in version 09.02 gets both
// FIX_BLOCK_SIZE and WA_ORACLE_LOB_UPDATE.
constexpr Workaround kWorkarounds[] = {
    {"SYODASE", "", "WA_SYBASE_EMPTY", "Enabling Sybase space -> empty workaround"},
    {kOracleDriver, "", "FIX_BLOCK_SIZE", "Enabling Oracle fixed block size workaround"},
    {kOracleDriver, "09.02", "WA_ORACLE_LOB_UPDATE", "Enabling Oracle LOB update workaround"},
    {"DB2CLI.DLL", "08.", "WA_DB2_NUMERIC_GD", "Enabling IBM DB/2 v8 NUMERIC_STRUCT alignment error workaround"},
    {"LIBDB2.A", "", "FORCE_NUMERIC_CHAR", "Enabling IBM DB/2 Unix NUMERIC_STRUCT type workaround"},
};

bool contains(const KesString& text, const char* part) {
    return text.pos(part) != KesString::kNotFound;
}

}  // namespace

// m_dm keeps to the address of m_odbcOptions, which is declared before it and so is built earlier
// and destroyed later.
CKesOdbc::CKesOdbc() : m_dm(&m_odbcOptions) {
    KES_TRACE_CALL();
    for (const auto& [name, value] : kOptions) options().add(name, value);
    for (const auto& [name, value] : kOdbcOptions) m_odbcOptions.add(name, value);
    m_odbcOptions.setParent(&options());
}

// Forgets everything that belongs to the last statement, but leaves the connection and the options
// alone.
void CKesOdbc::int_cleanup() {
    KES_TRACE_CALL();
    m_stmt.reset();
    m_preparedTransaction = TransactionStatement::None;
    m_bindings.clear();
    m_fixedBlockSize = 0;
    errorRows().clear();
    setDataAvailable(false);
}

dqodbc::CODBCConn& CKesOdbc::connection() {
    if (!m_conn) throw ODBCException("Can not operate on invalid connection");
    return *m_conn;
}

// The order matters: the settings must be in the options before connectionParameters() reads them,
// and the driver can be asked for its name only when connected. Workarounds come last and so
// override the caller's settings: FORCE_NUMERIC_CHAR given as 0 still becomes 1 with LIBDB2.A.
bool CKesOdbc::connect(const KesString& host, const KesString& database, const KesString& user,
                       const KesString& password, CKesMemTable& settings) {
    KES_TRACE_CALL("'%s', '%s', '%s', PASSWORD, table", kes::maskSecrets(host), kes::maskSecrets(database), user);
    if (!options().addWithCheck(settings)) throw ODBCException("Supplied option not supported");
    KES_TRACE(3, "Connecting to %s@%s", user, kes::maskSecrets(host));
    openConnection(host, connectionParameters(database, user, password));
    publishDriver();
    enableWorkarounds();
    KES_TRACE(3, "Connection succeeded");
    return true;
}

// Empty values are left out, except that ALWAYS_ADD_CREDENTIALS sends UID and PWD regardless. User
// "kim" with database "sales" and no password gives UID and DATABASE only.
dqodbc::ConnectionParameters CKesOdbc::connectionParameters(const KesString& database, const KesString& user,
                                                            const KesString& password) {
    const bool always = options().isTrue("ALWAYS_ADD_CREDENTIALS");
    const KesString furtherItems = options().getText("CONNECTION_STRING");
    dqodbc::ConnectionParameters parameters;
    if (always || !user.isEmpty()) parameters.push_back({"UID", user});
    if (always || !password.isEmpty()) parameters.push_back({"PWD", password});
    if (!database.isEmpty()) parameters.push_back({"DATABASE", database});
    // The caller's text may hold several items, so it goes in whole as a name with an empty value.
    if (!furtherItems.isEmpty()) parameters.push_back({furtherItems, ""});
    return parameters;
}

void CKesOdbc::openConnection(const KesString& host, const dqodbc::ConnectionParameters& parameters) {
    KesString source = host;
    source.ltrim(KesString("USER."));
    source.ltrim(KesString("SYSTEM."));
    std::unique_ptr<dqodbc::CODBCConn> opened;
    try {
        opened = m_dm.connectSource(source, parameters);
    } catch (const ODBCException&) {
        // With equal lengths nothing was trimmed, and a second try would only repeat the first.
        // Otherwise the host is tried as given, since the prefix may belong to the name of the
        // source.
        if (source.length() == host.length()) throw;
        KES_TRACE(3, "Connection failed. This may be due to the USER. / SYSTEM. prefix. Retrying...");
        opened = m_dm.connectSource(host, parameters);
    }
    // Reached only with a new connection in hand, so a failed attempt leaves the old connection
    // and its statement in place. The old statement must go before the assignment below destroys
    // the connection it came from.
    int_cleanup();
    m_conn = std::move(opened);
    m_conn->setOption("BLOCKSIZE", m_odbcOptions.getText("BLOCKSIZE"));
}

void CKesOdbc::publishDriver() {
    for (const char* name : {"DBMS_VER", "DRIVER_VER", "ODBC_VER", "DRIVER_NAME", "DBMS_NAME"}) {
        options().setValue(name, m_conn->getFeature(name));
    }
    // One text serves as both the opening and the closing quote. If the driver names none, both
    // options stay as they were.
    if (const KesString quote = m_conn->getOption("QUOTE_CHARACTER"); !quote.isEmpty()) {
        options().setValue("QUOTE_START", quote);
        options().setValue("QUOTE_END", quote);
    }
}

void CKesOdbc::enableWorkarounds() {
    KesString driver = m_conn->getFeature("DRIVER_NAME");
    driver.toUpperCase();
    const KesString version = m_conn->getFeature("DRIVER_VER");
    for (const Workaround& workaround : kWorkarounds) {
        if (!contains(driver, workaround.driver) || !version.startsWith(workaround.version)) continue;
        KES_TRACE(3, workaround.trace);
        options().setValue(workaround.option, "1");
    }
    if (contains(driver, kOracleDriver)) probeOracleCharacterSet();
}

/// In a Unicode database Oracle's plain character columns hold Unicode too.
void CKesOdbc::probeOracleCharacterSet() {
    if (contains(m_conn->getFeature("DBMS_VER"), "8.1.7")) m_conn->prepare("SELECT N'A', N'B' FROM dual")->execute();
    // The character set matters only to a session that asked for UNICODE, so others are spared the
    // query.
    if (!options().isTrue("UNICODE")) return;
    try {
        const auto query =
            m_conn->prepare("select VALUE from sys.nls_database_parameters where PARAMETER='NLS_CHARACTERSET'");
        query->execute();
        CKesMemTable answer;
        query->fetchTable(answer);
        const KesString characterSet = answer.getKesStringValue(0, 0);
        // AL32UTF8 contains "UTF" and switches FORCE_UNICODE on, while WE8MSWIN1252 leaves it as
        // it was.
        if (contains(characterSet, "UTF") || contains(characterSet, "UCS")) options().setValue("FORCE_UNICODE", "1");
    } catch (const ODBCException&) {
        // Not every user may read that table.
    }
}

// The statement is released before its connection. Without a connection this answers true as well,
// so it may be called repeatedly.
bool CKesOdbc::disconnect() {
    KES_TRACE_CALL();
    m_stmt.reset();
    setDataAvailable(false);
    KES_TRACE(3, "Disconnecting");
    if (m_conn) {
        m_conn.reset();
        KES_TRACE(3, "Disconnected");
    }
    return true;
}
