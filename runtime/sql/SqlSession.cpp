/*
 * Takes a session through logon to a loadable database module, connection, type map and logoff,
 * and answers the module's callbacks. Calls into the module go through SqlSession::request, which
 * works on the selected cursor, so that selection must be right before a call. Sessions can share
 * one loaded module; the last one to log off frees its session and unloads it. A session must be
 * logged on before it can connect.
 */
#include "runtime/sql/SqlSession.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "runtime/foundation/core/Host.h"
#include "runtime/foundation/text/LetterCase.h"
#include "runtime/interop/CallFrame.h"
#include "runtime/interop/EngineCallback.h"
#include "runtime/sql/SqlCursorList.h"
#include "runtime/sql/SqlStatus.h"
#include "runtime/sql/SqlText.h"

namespace pardo::sql {
namespace {

/// The module that an empty name stands for.
constexpr std::string_view kDefaultModule = "sqlsgate";
constexpr size_t kVersionParts = 4;
constexpr int16_t kLogonTypeMapMode = 1;

/// The ops that reach a module whose session is not logged on yet.
bool passesBeforeLogon(uint16_t op) {
    // DAM_OP_FREE_SESSION is not in this list; request admits it by a condition of its own.
    constexpr std::array<uint16_t, 6> kOps = {
        DAM_OP_OPEN_CURSOR, DAM_OP_CREATE_SESSION, DAM_OP_LEVEL, DAM_OP_TYPE_MAP_ENTRY, 30, DAM_OP_CONNECTION_KIND};
    return std::find(kOps.begin(), kOps.end(), op) != kOps.end();
}

/// The session whose logon or request is under way, for the routines that a module calls back without arguments.
SqlSession* g_requesting = nullptr;

// Runs inside a request, so sendTypeMap issues nested ones. They get through before the logon is
// complete because the type map op is on the early list. With no request under way it answers 0.
extern "C" int16_t logonCallback() {
    return g_requesting ? sendTypeMap(*g_requesting, kLogonTypeMapMode) : 0;
}

extern "C" int16_t userBreakCallback() {
    return host().checkUserBreak(true) ? 1 : 0;
}

// Parts that are absent or do not start with a digit stay 0, and parts after the fourth are
// ignored: "5.1.2" gives 5, 1, 2, 0, and "4.2b" gives 4, 2, 0, 0.
std::array<int32_t, kVersionParts> versionNumbers(std::string_view text) {
    std::array<int32_t, kVersionParts> numbers{};
    for (int32_t& number : numbers) {
        const size_t dot = text.find('.');
        const std::string_view part = text.substr(0, dot);
        std::from_chars(part.data(), part.data() + part.size(), number);
        if (dot == std::string_view::npos) break;
        text.remove_prefix(dot + 1);
    }
    return numbers;
}

// Sets `shared` when another session already holds the module of that name, which tells logon to
// skip creating the module's session and checking its level.
int16_t attachDamModule(SqlSession& session, const std::string& name, bool& shared) {
    shared = false;
    if (std::shared_ptr<DamModule> other = sqlCursors().findSharedDamModule(name, &session)) {
        session.module = std::move(other);
        shared = true;
    } else {
        auto module = std::make_shared<DamModule>(name);
        // The session gets the module only once it has loaded, so after a failed load its fields
        // are as they were.
        if (module->load(sqlHost().externalsFolder()) != DamModule::LoadResult::Loaded) return status::kModuleNotLoaded;
        session.module = std::move(module);
    }
    session.moduleAttached = true;
    return status::kOk;
}

int16_t createDamSession(SqlSession& session) {
    DamModule& module = *session.module;
    const std::array<int32_t, kVersionParts> version = versionNumbers(sqlHost().versionText());
    // Kept in a local because the record holds only a pointer into it, which must stay valid until
    // the request returns.
    const std::string application = sqlHost().applicationName();
    DamCreateSession record{};
    record.engineCallback = &interop::engineCallback;
    std::copy(version.begin(), version.end(), record.version);
    record.applicationName = application.c_str();
    record.folder = module.location().folder.c_str();
    record.fileName = module.location().fileName.c_str();
    record.logonCallback = &logonCallback;
    return session.request(DAM_OP_CREATE_SESSION, reinterpret_cast<intptr_t>(&record));
}

/// Failing logons log off again; the status is the caller's answer.
int16_t failLogon(SqlSession& session, int16_t status) {
    logoff(session);
    return status;
}

}  // namespace

int16_t SqlSession::request(uint16_t op, intptr_t argument) {
    if (!moduleAttached) return status::kFailed;
    // Lets a logon that fails after the module's session was created still free it, although
    // loggedOn was never set.
    const bool freesOwnRecord = op == DAM_OP_FREE_SESSION && module && module->damSession;
    if (op != DAM_OP_OPEN_CURSOR && !loggedOn && !passesBeforeLogon(op) && !freesOwnRecord) return status::kFailed;
    if (!module || !module->entry()) return status::kFailed;

    // The cursor comes from the global selection and not from this session. Its handle is passed
    // by address so that the module can fill it in; without a selected cursor a temporary handle
    // is passed and then dropped.
    SqlCursor* const cursor = sqlCursors().selected();
    DamParamBlock block{module->damSession, cursor ? cursor->nameRecord() : nullptr, argument, &damCallback};
    interop::CallFrame frame;
    frame.scope = sqlRun().itemScope;
    const bool pushed = interop::callFrames().pushFrame(&frame);
    // Requests nest when a callback makes another one, so the outer session is put back afterwards
    // instead of clearing the pointer.
    SqlSession* const outer = std::exchange(g_requesting, this);
    DamCursorHandle ownHandle = 0;
    const int16_t status = module->entry()(op, cursor ? &cursor->damHandle : &ownHandle, &block, nullptr, nullptr);
    g_requesting = outer;
    if (pushed) interop::callFrames().popFrame();
    // A session handle written by the module is kept only when the op succeeded, and it lands in
    // the module, where sessions sharing that module find it.
    if (status == status::kOk && block.session != module->damSession) module->damSession = block.session;
    return status;
}

bool SqlSession::sameLogon(const SqlSession& other) const {
    return loggedOn == other.loggedOn && connected == other.connected && transactionMode == other.transactionMode &&
           moduleAttached == other.moduleAttached && host == other.host && user == other.user &&
           password == other.password && connectionKind == other.connectionKind && contextName == other.contextName;
}

// Works on the selected cursor's session. A failed attach returns directly; later failures go
// through failLogon, which undoes the attachment. Only negative answers to creating the session or
// opening the cursor count as failures.
int16_t logon(std::string_view moduleName) {
    SqlCursorList& cursors = sqlCursors();
    cursors.releaseSqlCursors(ReleaseMode::SelectedSession, false);
    SqlCursor* const selected = cursors.selected();
    if (!selected) return status::kFailed;
    SqlSession& session = *selected->session();
    const std::string name = upperCopy(moduleName.empty() ? kDefaultModule : moduleName);

    bool shared = false;
    if (const int16_t attached = attachDamModule(session, name, shared); attached != status::kOk) return attached;
    cursors.activate(true);
    if (!shared) {
        if (const int16_t created = createDamSession(session); created < 0) return failLogon(session, created);
    }
    if (const int16_t opened = session.request(DAM_OP_OPEN_CURSOR, 0); opened < 0) return failLogon(session, opened);
    // An answer above zero gives kind 1; zero or an error gives kind 2.
    session.connectionKind = session.request(DAM_OP_CONNECTION_KIND) > 0 ? 1 : 2;
    if (!shared) {
        session.module->level = session.request(DAM_OP_LEVEL);
        // The level must match exactly. A shared module skips this, its level having been read
        // when it was first attached.
        if (session.module->level != DAM_LEVEL) return failLogon(session, status::kFailed);
    }

    // The session's other cursors, made before the logon, get their module cursors now.
    cursors.activate(false);
    // request reads the selected cursor, so each one is selected before its open and the original
    // is restored after the loop. With A selected, B in the same session and C in another, only B
    // is opened here, with A's handle as the argument.
    for (SqlCursor* cursor = cursors.head(); cursor; cursor = cursors.next(cursor)) {
        if (cursor == selected || cursor->session() != &session) continue;
        cursors.setSelected(cursor);
        cursors.activate(true);
        session.request(DAM_OP_OPEN_CURSOR, selected->damHandle);
    }
    cursors.setSelected(selected);
    cursors.activate(true);
    // Set last: until here request refuses ops other than the early ones and the opening of
    // cursors.
    session.loggedOn = true;
    return status::kOk;
}

void logoff(SqlSession& session) {
    // While another session holds the module, only this session's reference is dropped. Otherwise
    // the free request comes before the unload, since it needs the module's entry point, and
    // before moduleAttached is cleared, since request refuses without it.
    if (session.module && !sqlCursors().findSharedDamModule(session.module->name(), &session)) {
        session.request(DAM_OP_FREE_SESSION);
        session.module->unload();
    }
    session.module.reset();
    session.loggedOn = false;
    session.connected = false;
    session.moduleAttached = false;
}

// An existing connection is ended first, whatever the keyword, and the fetch state of the
// session's cursors is reset, so a connect that then fails leaves the session disconnected with
// its cursors reset.
int16_t connect(SqlSession& session, ConnectKeyword keyword) {
    if (!session.loggedOn) return mapDamStatus(&session, status::kFailed);
    SqlCursorList& cursors = sqlCursors();
    if (session.connected) session.request(DAM_OP_DISCONNECT);
    session.connected = false;
    for (SqlCursor* cursor = cursors.head(); cursor; cursor = cursors.next(cursor)) {
        if (cursor->session() != &session) continue;
        cursor->listAllCursors = false;
        cursor->listSessionCursors = false;
        cursor->fetchedRows = 0;
    }
    if (keyword == ConnectKeyword::Disconnect) return status::kOk;
    // The record points into the session's own strings, which must not change during the request.
    DamConnect record{session.host.c_str(), session.user.c_str(), session.password.c_str(), &userBreakCallback};
    sqlHost().showWaitCursor(true);
    const int16_t connected = session.request(DAM_OP_CONNECT, reinterpret_cast<intptr_t>(&record));
    sqlHost().showWaitCursor(false);
    if (connected == status::kOk) {
        session.connected = true;
        return status::kOk;
    }
    return mapDamStatus(&session, connected);
}

// Stops at the first entry whose mapped status is not 0 and returns that status; the entries
// before it have already been sent.
int16_t sendTypeMap(SqlSession& session, int16_t mode) {
    for (size_t index = 0; index < SqlTypeMap::kEntries; ++index) {
        DamTypeMapRequest record{mode, &session.typeMap.at(index)};
        const int16_t mapped =
            mapDamStatus(&session, session.request(DAM_OP_TYPE_MAP_ENTRY, reinterpret_cast<intptr_t>(&record)));
        if (mapped != 0) return mapped;
    }
    return 0;
}

namespace {

namespace callback_op {
constexpr int16_t kSetStatusWord = 8;
constexpr int16_t kFirstUnavailable = 15;
constexpr int16_t kLastUnavailable = 16;
constexpr int16_t kLastLocalService = 14;
}  // namespace callback_op

/// The ops whose result becomes the status word, answering -1 for a nonzero one.
bool setsStatusWord(int16_t op) {
    // For the other ops, such as 6 or 12, damCallback hands the result back as it is and leaves
    // the status word alone.
    return (op >= 1 && op <= 5) || op == 11 || (op >= 13 && op <= 16);
}

int16_t serveCallback(int16_t op, void* argument) {
    using namespace callback_op;
    if (op == kSetStatusWord) {
        // A null argument clears the status word.
        sqlRun().statusWord = argument ? *static_cast<const int16_t*>(argument) : 0;
        return 0;
    }
    // Must come before the range check below, which would answer 0 for these two ops because they
    // lie above kLastLocalService.
    if (op >= kFirstUnavailable && op <= kLastUnavailable) return LocalSqlService::kNotAvailable;
    if (op < 0 || op > kLastLocalService || op == 12) return 0;
    return localSqlService().serve(op, argument);
}

}  // namespace

// For op 3, a service result of 5 is stored in the status word and the module gets kFailed; a
// result of 0 clears the word and gives kOk.
extern "C" int16_t damCallback(int16_t op, void* argument) {
    const int16_t result = serveCallback(op, argument);
    if (op == callback_op::kSetStatusWord) return 0;
    if (!setsStatusWord(op)) return result;
    sqlRun().statusWord = result;
    return result != 0 ? status::kFailed : status::kOk;
}

}  // namespace pardo::sql
