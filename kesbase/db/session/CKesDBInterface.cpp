// Plug-ins, the call frame and recovery, options and errors. CKesDBInterfaceStatements.cpp, CKesDBInterfaceCatalog.cpp
// and CKesDBInterfaceTables.cpp have the other operations.
#include "kesbase/db/session/CKesDBInterface.h"

#include <exception>
#include <utility>

#include "kesbase/db/session/InterfaceModules.h"
#include "kesbase/db/session/SessionRules.h"
#include "kesbase/foundation/app/CKesInstance.h"
#include "kesbase/foundation/app/Folders.h"
#include "kesbase/foundation/log/Log.h"
#include "kesbase/foundation/text/Masking.h"
#include "platform/Path.h"
#include "platform/ScopeExit.h"

using kes::SessionInput;
using kes::SessionState;

namespace {

/// Sets a flag until the end of the scope.
auto raiseFlag(bool& flag) {
    // The earlier value is put back rather than false, because the guards nest: errorCleanup()
    // raises the flag and then reaches detachInterface(), which raises it again and must not lower
    // it too early. The result has to be kept in a named variable, or the flag falls at once.
    return platform::ScopeExit([&flag, before = std::exchange(flag, true)] { flag = before; });
}

/// One step with a plug-in that has already failed, and of which anything must be expected.
void attempt(const std::function<bool()>& step, const char* warningIfFalse, const char* traceIfThrown) {
    // Nothing may escape, so that the steps after this one still run.
    try {
        if (!step()) KES_LOG_WARN(warningIfFalse);
    } catch (...) {
        KES_TRACE(3, traceIfThrown);
    }
}

}  // namespace

CKesDBInterface::CKesDBInterface() {
    KES_TRACE(1, "CKesDBInterface()");
    init();
}

CKesDBInterface::CKesDBInterface(const KesString& name) {
    KES_TRACE(1, "CKesDBInterface(%s)", name);
    init();
    // Checked outside guarded(), so this exception reaches the caller. The same check in
    // attachInterface() only makes that call answer false.
    if (name.isEmpty()) KES_THROW("Empty interface name specified");
    attachInterface(name);
}

CKesDBInterface::~CKesDBInterface() {
    KES_TRACE(1, "~CKesDBInterface()");
    detachInterface();
}

void CKesDBInterface::init() {
    m_dbiPath = kes::folderPath(kes::Folder::Library);
    kes::addSessionRules(m_states);
    options().add("SHOW_ERROR_LOCATION", "1");
    options().add("QUOTE_IDENTIFIERS", "0");
    options().add("LOG_STATEMENTS", "0");
}

void CKesDBInterface::setDBIPath(const KesString& path) {
    // The path is read at the next attach or listing; a plug-in already attached stays.
    m_dbiPath = path.isEmpty() ? kes::folderPath(kes::Folder::Library)
                               : platform::toPath(kes::concat(CKesInstance::getApplicationPath(), '/', path).toUtf8());
    KES_TRACE(1, "DBI module path:  '%s'.", m_dbiPath.string());
}

bool CKesDBInterface::attachInterface(const KesString& name) {
    return guarded(SessionInput::kAttach, [&] {
        if (name.isEmpty()) KES_THROW("Missing name of database interface.");
        // Noted before loading, since errorCleanup() attaches again by this name.
        m_interfaceName = KesString(name);
        // The new plug-in is created before the old one is given up, so an exception while loading
        // leaves the old one in place.
        replacePlugin(kes::createDatabaseInterface(m_dbiPath, name));
        m_plugin->setSessionOptions(options());
        m_plugin->setSubType(name);
        // Fed last, so that a failure above does not move the state on.
        feed(SessionInput::kAttach);
        return true;
    });
}

void CKesDBInterface::detachInterface() {
    if (m_plugin) {
        // Without this, a system exception during the disconnect would start errorCleanup(), which
        // would attach a new plug-in in the middle of detaching.
        const auto noRecovery = raiseFlag(m_recoveryBarred);
        // The result is ignored, as the plug-in goes either way. The qualified name keeps the call
        // in this class, also when the destructor comes through here.
        CKesDBInterface::disconnect();
        KES_TRACE(2, "Deletings instance '%x'", static_cast<const void*>(m_plugin.get()));
        replacePlugin(nullptr);
    }
    m_states.reset();
}

// The old plug-in leaves through the parameter, which outlives the lock, so its destructor runs
// with the mutex free.
void CKesDBInterface::replacePlugin(std::unique_ptr<CKesDatabase> replacement) {
    const std::lock_guard lock(m_pluginMutex);
    m_plugin.swap(replacement);
    // An interrupt that came before this plug-in is passed on to it.
    if (m_plugin && m_interrupted) m_plugin->interrupt();
}

void CKesDBInterface::interrupt() {
    // Flag and plug-in are handled under one lock: either this call sees the new plug-in, or
    // replacePlugin() sees the flag. The other calls to the plug-in do not take the lock, so its
    // interrupt() can run beside them.
    const std::lock_guard lock(m_pluginMutex);
    m_interrupted = true;
    if (m_plugin) m_plugin->interrupt();
}

bool CKesDBInterface::getInterfaces(CKesMemTable& list) {
    return guarded([&] {
        kes::listDatabaseInterfaces(m_dbiPath, list);
        return true;
    });
}

bool CKesDBInterface::connect(const KesString& host, const KesString& database, const KesString& user,
                              const KesString& password, CKesMemTable& settings) {
    // Stored before the plug-in is called, so that recovery from a system exception inside this
    // very connect already has these values.
    m_login = Login{host, database, user, password, settings};
    return guarded(SessionInput::kConnect, [&] {
        KES_TRACE(1, "connect(%s, %s, %s, length=%d", kes::maskSecrets(host), kes::maskSecrets(database), user,
                  password.length());
        // A refusal becomes a KesException, so guarded() records it and the state is not fed.
        if (!plugin().connect(host, database, user, password, settings)) KES_THROW("Connect failed: %s", pluginError());
        feed(SessionInput::kConnect);
        m_connectionText = kes::concat(user, '@', kes::maskSecrets(host), ':', kes::maskSecrets(database));
        return true;
    });
}

bool CKesDBInterface::disconnect() {
    return guarded(SessionInput::kDisconnect, [&] {
        KES_TRACE(3, "Disconnecting instance.");
        if (m_plugin && getState() != SessionState::kDisconnected) m_plugin->disconnect();
        feed(SessionInput::kDisconnect);
        return true;
    });
}

bool CKesDBInterface::reInit() {
    // Dropped before the plug-in is asked, so the caller's table is forgotten even when the
    // plug-in fails.
    m_boundData = nullptr;
    m_boundMapping.resizeTable(0, 0);
    return guarded([&] { return reported(plugin().reInit(), "Reinitialisation failed. %s"); });
}

bool CKesDBInterface::commit() {
    return guarded(SessionInput::kTransaction,
                   [&] { return reported(plugin().commit(), "Transaction could not be committed. %s"); });
}

bool CKesDBInterface::rollback() {
    return guarded(SessionInput::kTransaction,
                   [&] { return reported(plugin().rollback(), "Transaction could not be rolled back. %s"); });
}

// A refused input never reaches the plug-in; the state machine's reason becomes the session's last
// error.
bool CKesDBInterface::accepts(const char* input) {
    if (m_states.isInputAllowed(input)) return true;
    KesString refusal;
    m_states.getLastError(refusal);
    setLastError(std::move(refusal));
    return false;
}

void CKesDBInterface::feed(const char* input) {
    m_states.input(input, false);
}

// The frame around plug-in calls. A KesException is an ordinary failure, after which the session
// goes on with the same plug-in. Anything else leads to recoverFrom(), which may replace m_plugin,
// so no reference from plugin() may be kept across a guarded call. The answer is false even when
// recovery succeeds.
bool CKesDBInterface::guarded(const Body& body) {
    try {
        return body();
    } catch (const KesException& error) {
        recordFailure(error.text());
    } catch (const KesSystemException& error) {
        recoverFrom(error.text());
    } catch (...) {
        recoverFrom("Unspecified System Error.");
        kes::reportUnknownError();
    }
    return false;
}

void CKesDBInterface::recordFailure(const KesString& text) {
    setLastError(text);
    setError(text);
}

void CKesDBInterface::recoverFrom(const KesString& text) {
    feed(SessionInput::kFatalError);
    recordFailure(text);
    // Recovery does not recurse: if the connect inside errorCleanup() throws a system exception,
    // that one is only recorded.
    if (!m_recoveryBarred) errorCleanup();
}

// Gives up the failed plug-in, then attaches and connects with the stored name and login. The
// prepared statement and the bindings are not replayed, so the caller has to start again with
// prepare().
void CKesDBInterface::errorCleanup() {
    KES_TRACE(1, "CKesDBInterface::errorCleanup()");
    const auto noRecovery = raiseFlag(m_recoveryBarred);
    if (m_plugin) abandonPlugin();
    // A copy, because connect() assigns m_login and hands the settings on by non-const reference.
    Login login = m_login;
    if (attachInterface(KesString(m_interfaceName)))
        connect(login.host, login.database, login.user, login.password, login.settings);
}

void CKesDBInterface::abandonPlugin() {
    KES_TRACE(3, "Trying to clean up after fatal error");
    // The plug-in is called directly, past the state machine and guarded(). The rollback comes
    // first because it needs the connection that the next step closes.
    attempt([&] { return m_plugin->rollback(); }, "Transaction could not be rolled back",
            "Error during rollback ignored");
    attempt([&] { return m_plugin->disconnect(); }, "Disconnect failed.", "Error during disconnect ignored");
    try {
        detachInterface();
    } catch (const std::exception&) {
        KES_LOG_WARN("Could not detach the database interface");
    }
}

CKesDatabase& CKesDBInterface::plugin() {
    if (!m_plugin) KES_THROW("No database interface is attached.");
    return *m_plugin;
}

KesString CKesDBInterface::pluginError() {
    return kes::maskSecrets(plugin().getLastError());
}

// The array has room for two arguments of the caller and the plug-in's error. Unused places hold
// empty variants.
void CKesDBInterface::logFailure(const char* text, const std::array<CKesVariant, kMostFailureArguments>& arguments) {
    KES_LOG_ERROR(text, arguments[0], arguments[1], arguments[2]);
}

bool CKesDBInterface::setOption(const KesString& name, const KesString& value) {
    return guarded([&] {
        return reported(plugin().setOptionValue(KesString(name.bytes()), KesString(value.bytes())),
                        "Cannot set option '%s' to '%s'. %s", name, kes::maskValue(name, value));
    });
}

bool CKesDBInterface::getOption(const KesString& name, KesString& value) {
    return guarded([&] {
        return reported(plugin().getOptionValue(KesString(name.bytes()), value), "Cannot get option '%s' . %s", name);
    });
}

bool CKesDBInterface::getOptionList(CKesMemTable& list) {
    return guarded([&] { return reported(plugin().getOptionList(list), "Cannot get option list. %s"); });
}

bool CKesDBInterface::getInfoList(CKesMemTable& list) {
    return guarded([&] { return reported(plugin().getInfoList(list), "Cannot get info list. %s"); });
}

KesString CKesDBInterface::getLastError() {
    KesString text = CKesDatabase::getLastError();
    // Going on would make plugin() throw and record a new error over the one being asked for.
    if (!m_plugin) return text;
    // The text was fetched beforehand, so a failure in here cannot change what is returned.
    guarded([&] {
        const KesString reason = pluginError();
        if (!reason.isEmpty()) text << ":\n" << reason;
        return true;
    });
    return text;
}

// Empty when no plug-in is attached or the call fails.
KesString CKesDBInterface::getDBErrorCode() {
    KesString code;
    guarded([&] {
        code = plugin().getDBErrorCode();
        return true;
    });
    return code;
}
