/*
 * Allocates the ODBC environment, lists the data sources that the driver manager knows, and opens
 * connections to them. The constructor declares the options before it allocates the handle, and a
 * failed allocation makes construction throw. Listing and connecting both walk the sources through
 * listSources: enumSources treats an incomplete list as an error, while connectSource uses it only
 * to decide whether a source needs an extra parameter.
 */
#include "dbi/odbc/connection/CODBCDM.h"

#include <algorithm>
#include <string>

#include "dbi/odbc/connection/CODBCConn.h"
#include "dbi/odbc/core/ODBCException.h"
#include "kesbase/foundation/log/Log.h"
#include "kesbase/foundation/text/Masking.h"
#include "platform/Ascii.h"

namespace dqodbc {
namespace {

constexpr SQLSMALLINT kLongestSourceText = 1024;

// The deleter for m_hEnv, which is needed because a shared_ptr<void> cannot free the handle by
// itself. ODBC refuses to free an environment that still has connection handles, so those must go
// first.
void freeEnvironment(SQLHENV handle) {
    SQLFreeHandle(SQL_HANDLE_ENV, handle);
}

}  // namespace

CODBCDM::CODBCDM(CKesOptions* parentOptions) {
    KES_TRACE_CALL();
    m_options.setParent(parentOptions);
    int_addOption("FORCE_UNICODE", "Bind as unicode only", "FALSE");
    int_addOption("CONNECT_TIMEOUT", "Timeout for connect/disconnect", "0");
    int_addOption("BLOCKSIZE", "The size of the (virtual) cursor", "1000");
    int_addOption("LONGMODE", "inline/truncate/handle (may imply caching)", "INLINE");
    int_addOption("LONG_SIZE", "Byte limit for LONGMODE=TRUNCATE", "1024");
    int_addOption("CONVERT", "Only read/write native data", "FALSE");
    int_init();
}

void CODBCDM::int_init() {
    KES_TRACE(3, "Allocating environment handle...");
    SQLHENV handle = nullptr;
    if (!succeeded(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &handle))) {
        constexpr const char* kFailure = "Allocating the ODBC environment handle failed";
        setError(kFailure);
        KES_LOG_ERROR("Error during initialization: %s", kFailure);
        throw ODBCException(kes::concat("Error during initialization: ", kFailure));
    }
    // Ownership is taken before the next call, so the handle is freed even if something later in
    // construction throws.
    m_hEnv.reset(handle, freeEnvironment);
    // ODBC wants the version declared before a connection handle is allocated on the environment.
    // A refusal is only logged, and the environment stays in use.
    if (succeeded(SQLSetEnvAttr(handle, SQL_ATTR_ODBC_VERSION, attributeValue(SQL_OV_ODBC3), SQL_IS_INTEGER))) {
        KES_TRACE(3, "This is now an ODBCv3 application");
    } else {
        KES_LOG_INFO("Could not set the application version to 3");
    }
}

SQLRETURN CODBCDM::listSources(std::vector<Source>& sources) const {
    CallText name(NarrowCalls(), kLongestSourceText);
    CallText description(NarrowCalls(), kLongestSourceText);
    SQLSMALLINT length = 0;
    // SQL_FETCH_FIRST restarts the driver manager's list, so every call sees it from the
    // beginning. The loop ends only through a result that is no success: two sources take three
    // calls, the last answering SQL_NO_DATA.
    for (SQLUSMALLINT direction = SQL_FETCH_FIRST;; direction = SQL_FETCH_NEXT) {
        const SQLRETURN result = SQLDataSources(m_hEnv.get(), direction, name.data(), name.capacity(), &length,
                                                description.data(), description.capacity(), &length);
        if (!succeeded(result)) return result;
        sources.push_back({name.text(), description.text()});
        KES_TRACE(3, "Fetched source %s: \"%s\" - \"%s\"", sources.size(), name.text(), description.text());
    }
}

void CODBCDM::enumSources(CKesMemTable& table) {
    KES_TRACE_CALL();
    std::vector<Source> sources;
    // The check comes before the table is resized, so a failure leaves the caller's table
    // untouched.
    if (const SQLRETURN result = listSources(sources); result != SQL_NO_DATA) {
        fail(result,
             sources.empty() ? "Failed to request the data source list" : "Error while fetching the Data Source list");
    }
    // Compares UTF-8 bytes, so capitals sort before small letters: "Zeta" comes before "alpha".
    std::ranges::sort(sources, {}, [](const Source& source) { return source.name.toUtf8(); });
    table.resizeTable(2, 0);
    for (size_t row = 0; row < sources.size(); ++row) table.setValue(0, row, sources[row].name);
    KES_TRACE(3, "Retrieved %s ODBC data sources", sources.size());
}

bool CODBCDM::isAccessSource(const KesString& name) const {
    std::vector<Source> sources;
    // The result is dropped: if listing breaks off, the sources read so far are searched, and one
    // not found counts as not being Access.
    listSources(sources);
    return std::ranges::any_of(sources, [&](const Source& source) {
        return source.name.equalsIgnoreCase(name) &&
               platform::ascii::upper(source.description.toUtf8()).find("ACCESS") != std::string::npos;
    });
}

std::unique_ptr<CODBCConn> CODBCDM::connectSource(const KesString& source, ConnectionParameters parameters,
                                                  CKesMemTable options) {
    KES_TRACE_CALL("'%s', table, table", kes::maskSecrets(source));
    KES_LOG_INFO("Driver manager: connecting to '%s'", kes::maskSecrets(source));
    if (isAccessSource(source)) {
        KES_TRACE(3, "Enabling Access ImplicitCommitSync Workaround");
        // With an empty value, connectionString writes the key as it stands. The list was passed
        // by value, so the caller's copy does not change.
        parameters.push_back({"ImplicitCommitSync=Yes", ""});
    }
    try {
        auto connection = std::make_unique<CODBCConn>(*this);
        // Options must be in place before the connection opens, because DriverProbe reads
        // ISOLATION_LEVEL, AUTO_COMMIT and others from them.
        connection->setOptions(options);
        connection->connect(source, parameters);
        KES_LOG_INFO("Connection to data source established");
        return connection;
    } catch (const ODBCException&) {
        KES_LOG_ERROR("Connection to data source failed");
        throw;
    }
}

}  // namespace dqodbc
