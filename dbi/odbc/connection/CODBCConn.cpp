// Connecting, transactions and disconnecting. The catalogue is in CODBCConnCatalog.cpp and CODBCConnFeatures.cpp.
#include "dbi/odbc/connection/CODBCConn.h"

#include <chrono>
#include <future>
#include <system_error>
#include <thread>
#include <utility>

#include "dbi/odbc/connection/CODBCDM.h"
#include "dbi/odbc/connection/DriverProbe.h"
#include "dbi/odbc/core/Diagnostics.h"
#include "dbi/odbc/core/ODBCException.h"
#include "dbi/odbc/statement/CODBCStmt.h"
#include "kesbase/foundation/log/Log.h"
#include "kesbase/foundation/text/Masking.h"

namespace dqodbc {
namespace {

constexpr SQLSMALLINT kLongestAnswer = 1024;
// int_init enters these as "no", so they have a value before DriverProbe has run.
constexpr const char* kFeaturesAbsentUntilProbed[] = {"SCROLLING",
                                                      "GD_ANY_COLUMN",
                                                      "GD_ANY_ORDER",
                                                      "GD_BLOCK",
                                                      "GD_BOUND",
                                                      "BLOCK_CURSOR",
                                                      "TXN_READ_UNCOMMITTED",
                                                      "TXN_READ_COMMITTED",
                                                      "TXN_REPEATABLE_READ",
                                                      "TXN_SERIALIZABLE"};

/// The driver's complaints, if it refuses. This may outlive the connection object and the log, so it touches neither.
std::optional<Diagnostics> doDisconnect(SQLHDBC handle, bool inTransactions, bool wide) {
    // All work is committed by now, but a catalogue query may have begun a transaction, which bars disconnecting.
    if (inTransactions) SQLEndTran(SQL_HANDLE_DBC, handle, SQL_ROLLBACK);
    if (succeeded(SQLDisconnect(handle))) return std::nullopt;
    // The records are read while the handle still exists and before another ODBC call on it could
    // replace them.
    return Diagnostics(SQL_HANDLE_DBC, handle, wide);
}

// Runs the work on a thread that nobody joins. Unlike the future of std::async, one from a
// packaged_task does not block in its destructor, so a caller may stop waiting and drop it. An
// exception thrown by the work is kept for the future and does not end the process.
template <typename Work>
auto startDetached(Work work) {
    std::packaged_task task(std::move(work));
    auto outcome = task.get_future();
    try {
        std::thread(std::move(task)).detach();
    } catch (const std::system_error&) {
        throw ODBCException("Cannot create thread.");
    }
    return outcome;
}

}  // namespace

CODBCConn::CODBCConn(CODBCDM& environment) : m_interruption(environment.interruption()) {
    KES_TRACE_CALL();
    inheritFrom(environment);
    int_init(environment.handle());
}

// A destructor must not throw, so an ODBCException is only traced. disconnect returns at once if
// there is no connection, and the handle is then freed by the deleter of m_hDbc.
CODBCConn::~CODBCConn() {
    KES_TRACE_CALL();
    try {
        disconnect();
    } catch (const ODBCException& error) {
        KES_TRACE(3, "Error while cleaning up: %s", error.text());
    }
}

void CODBCConn::int_init(const std::shared_ptr<void>& environment) {
    KES_TRACE(3, "Allocating connection handle");
    SQLHDBC allocated = nullptr;
    check(SQLAllocHandle(SQL_HANDLE_DBC, environment.get(), &allocated), "Failed allocating a new connection handle");
    // ODBC wants connection handles freed before their environment. The deleter holds a share of
    // the environment, which therefore lasts until this handle is gone, even when a detached
    // disconnect thread is the last to hold it.
    m_hDbc.reset(allocated, [keptAlive = environment](SQLHDBC unused) { SQLFreeHandle(SQL_HANDLE_DBC, unused); });
    setOption("MAX_TBL_NAME", "1024");
    setOption("QUOTE_CHARACTER", "\"");
    setOption("DISCONNECT_TIMEOUT", "10");
    for (const char* feature : kFeaturesAbsentUntilProbed) m_features.add(feature, "no");
}

void CODBCConn::enumParameters(CKesMemTable& table) {
    CKesMemTable known;
    known.addRow().addCol("UID").addCol("User Name").addCol("yes");
    known.addRow().addCol("PWD").addCol("Password").addCol("yes");
    known.addRow().addCol("DATABASE").addCol("Database").addCol("yes");
    table.assign(&known);
}

// An empty source throws before the driver is touched. Once the connection stands, the driver is
// asked what only a connected one can answer: whether it takes UTF-16, and which features it has.
void CODBCConn::connect(const KesString& source, const ConnectionParameters& parameters) {
    KES_TRACE_CALL();
    if (source.isEmpty()) throw ODBCException("No data source set");
    m_source = kes::maskSecrets(source);
    KES_TRACE(3, "Connection string: %s", showableParameters(parameters));
    setConnectTimeout();

    const bool unicode = isOptionTrue("UNICODE");
    KES_TRACE(3, unicode ? "Connecting in UNICODE mode to %s" : "Connecting in non-UNICODE mode to %s", m_source);
    // The UNICODE option alone chooses the calls here, since driverTakesUtf16 needs an open
    // connection and m_wideCalls is settled only afterwards.
    const SQLRETURN result = withCalls(unicode, [&](auto calls) {
        CallText text(calls, connectionString(source, parameters));
        CallText completed(calls, kLongestAnswer);
        SQLSMALLINT length = 0;
        // There is no window and no prompt: if the connection string lacks something the driver
        // needs, the call fails instead of opening a dialog.
        return calls.driverConnect(handle(), nullptr, text.data(), SQL_NTS, completed.data(), completed.capacity(),
                                   &length, SQL_DRIVER_NOPROMPT);
    });
    if (!succeeded(result)) {
        KES_LOG_ERROR("Could not connect to %s", m_source);
        fail(result, kes::concat("Could not connect to ", m_source));
    }
    KES_TRACE(3, "Successfully connected to %s", m_source);
    // Set before the probing, so that the destructor still disconnects if a question to the driver
    // throws.
    m_connected = true;
    m_wideCalls = unicode && driverTakesUtf16();

    DriverProbe(*this, m_features).run();
    m_useCommit = hasFeature("USE_COMMIT");
}

void CODBCConn::setConnectTimeout() {
    if (getOption("CONNECT_TIMEOUT").isEmpty()) return;
    const SQLRETURN result = SQLSetConnectAttr(handle(), SQL_ATTR_CONNECTION_TIMEOUT,
                                               attributeValue(getNumberOption("CONNECT_TIMEOUT")), SQL_IS_UINTEGER);
    // A driver that refuses the attribute is no obstacle: the refusal is traced and connecting
    // goes on.
    if (!succeeded(result)) KES_TRACE(3, "Unable to set the connection timeout: %s", int_lastError(result, false));
}

/// For a driver of the other kind the driver manager converts texts, and garbles those with a surrogate pair.
/// A cursor name that comes back whole shows that this driver takes UTF-16 itself.
bool CODBCConn::driverTakesUtf16() {
    // Three UTF-16 units: the letter, then D840 and DC00 for the one character beyond the 16-bit
    // range.
    const KesString sample(u"a\U00020000");
    const auto trial = statement();
    CallText received(WideCalls(), kLongestAnswer);
    SQLSMALLINT length = 0;
    // A failure of either call counts as a no, and the connection then uses narrow calls.
    return succeeded(SQLSetCursorNameW(trial->handle(), CallText(WideCalls(), sample).data(), SQL_NTS)) &&
           succeeded(SQLGetCursorNameW(trial->handle(), received.data(), received.capacity(), &length)) &&
           received.text() == sample;
}

void CODBCConn::disconnect() {
    KES_TRACE_CALL();
    // Clearing the flag first makes a second call, such as the destructor's after an explicit
    // disconnect, do nothing.
    if (!std::exchange(m_connected, false)) return;
    KES_TRACE(3, "Disconnecting from data source %s", m_source);
    // The work takes along what it needs, by moving the handle and copying the flags, so it can
    // outlast this object. From here on handle() is null.
    auto work = [handle = std::move(m_hDbc), inTransactions = m_useCommit || std::exchange(m_callersTransaction, false),
                 wide = m_wideCalls]() mutable {
        // Released here, so that the driver is done with when the waiting thread goes on.
        const std::shared_ptr<void> owned = std::move(handle);
        // The result is complete before owned is destroyed, so disconnecting and reading the
        // complaints come before freeing the handle.
        return doDisconnect(owned.get(), inTransactions, wide);
    };
    // Without a timeout the work runs on the calling thread, and a refusal becomes an exception;
    // on the path below it is only logged.
    if (getOption("DISCONNECT_TIMEOUT").isEmpty()) {
        if (const auto refusal = work()) throw ODBCException("Could not disconnect", refusal->text(SQL_ERROR, true));
        return;
    }

    const std::chrono::milliseconds timeout = std::chrono::seconds(getNumberOption("DISCONNECT_TIMEOUT"));
    KES_TRACE(3, "Disconnecting with timeout %s", timeout.count());
    auto outcome = startDetached(std::move(work));
    // After a timeout the future is dropped and the thread goes on with its own hold on the
    // handle. The default of 10 seconds is traced as 10000, because timeout counts milliseconds.
    if (outcome.wait_for(timeout) != std::future_status::ready) {
        KES_TRACE(3, "Disconnect timed out.");
    } else if (const auto refusal = outcome.get()) {
        KES_LOG_WARN("Disconnecting failed: %s", refusal->text(SQL_ERROR, true));
    } else {
        KES_TRACE(3, "Disconnect successful.");
    }
}

std::unique_ptr<CODBCStmt> CODBCConn::statement() {
    try {
        return std::make_unique<CODBCStmt>(*this);
    } catch (const ODBCException&) {
        KES_LOG_ERROR("Allocating statement failed");
        throw;
    }
}

// If preparing fails, the unique_ptr deletes the new statement while the exception goes on to the
// caller unchanged.
std::unique_ptr<CODBCStmt> CODBCConn::prepare(const KesString& sql) {
    try {
        auto prepared = std::make_unique<CODBCStmt>(*this);
        KES_TRACE(3, "New statement handle allocated. Preparing...");
        prepared->prepare(sql);
        KES_TRACE(3, "Statement successfully prepared.");
        return prepared;
    } catch (const ODBCException& error) {
        KES_LOG_ERROR("Could not prepare statement: %s - %s", KesString::fromUtf8(error.getErrorText()),
                      KesString::fromUtf8(error.getDiagText()));
        throw;
    }
}

void CODBCConn::commit() {
    KES_TRACE(3, m_useCommit ? "Committing transaction" : "Skipping commit in AutoCommit mode");
    endTransaction(SQL_COMMIT, "Could not commit the transaction: ");
}

void CODBCConn::rollback() {
    KES_TRACE(3, m_useCommit ? "Rolling back transaction" : "Skipping rollback in AutoCommit mode");
    endTransaction(SQL_ROLLBACK, "Could not roll back the transaction: ");
}

// The driver is reached only with autocommit off and no open transaction of the caller. In the
// other cases the call succeeds without doing anything.
void CODBCConn::endTransaction(SQLSMALLINT completion, const char* errorText) {
    if (m_useCommit && !m_callersTransaction) check(SQLEndTran(SQL_HANDLE_DBC, handle(), completion), errorText);
}

void CODBCConn::beginTransaction() {
    if (m_callersTransaction) return;
    KES_TRACE(3, "Beginning a transaction");
    // With m_useCommit the driver's autocommit is off already. The flag below is set only after
    // the switch has succeeded, so a failure leaves no transaction marked as open.
    if (!m_useCommit) setAutocommit(false, "Could not begin a transaction: ");
    m_callersTransaction = true;
}

void CODBCConn::endCallersTransaction(SQLSMALLINT completion) {
    if (!m_callersTransaction) return;
    const bool committing = completion == SQL_COMMIT;
    KES_TRACE(3, committing ? "Committing transaction" : "Rolling back transaction");
    // Cleared before the driver is asked, so the transaction counts as ended even if a check below
    // throws.
    m_callersTransaction = false;
    const SQLRETURN ended = SQLEndTran(SQL_HANDLE_DBC, handle(), completion);
    // Whatever the driver answered, the connection goes back to committing as it did before the transaction.
    if (!m_useCommit) setAutocommit(true, "Could not switch AutoCommit on again: ");
    check(ended, committing ? "Could not commit the transaction: " : "Could not roll back the transaction: ");
}

void CODBCConn::setAutocommit(bool on, const char* errorText) {
    check(SQLSetConnectAttr(handle(), SQL_ATTR_AUTOCOMMIT, attributeValue(on ? SQL_AUTOCOMMIT_ON : SQL_AUTOCOMMIT_OFF),
                            SQL_IS_UINTEGER),
          errorText);
}

std::optional<KesString> CODBCConn::askText(SQLUSMALLINT question) const {
    // Asks with narrow calls whatever m_wideCalls says. An empty optional means that the call
    // failed, an empty text that the driver's answer was empty.
    CallText answer(NarrowCalls(), kLongestAnswer);
    SQLSMALLINT length = 0;
    if (!succeeded(SQLGetInfo(handle(), question, answer.data(), answer.capacity(), &length))) return std::nullopt;
    return answer.text();
}

KesString CODBCConn::int_lastError(SQLRETURN returnCode, bool log) const {
    return Diagnostics(SQL_HANDLE_DBC, handle(), m_wideCalls).text(returnCode, log);
}

}  // namespace dqodbc
