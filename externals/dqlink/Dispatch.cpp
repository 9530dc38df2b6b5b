// The command table and the checks, traces and error texts that all commands share.
#include <string_view>

#include "base/srcpool/ModuleInfo.h"
#include "externals/dqlink/Commands.h"
#include "externals/framework/Framework.h"
#include "kesbase/foundation/core/KesException.h"
#include "kesbase/foundation/log/Log.h"

KES_MODULE_INFO(.description = "Database Interface", .fileName = "dqlink.so", .group = kes::kGroupExternal);

namespace dqlink {
namespace {

constexpr int16_t kFirstCommand = 2;

struct Command {
    Handler handler;  ///< null for a command that does nothing
    bool needsSession;
};

/// By command number from 2 (row 1001).
constexpr Command kCommands[] = {
    {connect, false},
    {disconnect, true},
    {getHosts, false},
    {getDatabases, true},
    {getInterfaces, false},
    {getDbState, true},
    {getSchemas, true},
    {getColumns, true},
    {nullptr, true},  // DB Fetch Asynchronous
    {prepare, true},
    {bind, true},
    {execute, true},
    {executeAsync, true},
    {fetch, true},
    {fetchAsync, true},
    {reInit, true},
    {commit, true},
    {rollback, true},
    {getStatus, true},
    {setOptionValue, true},
    {getOptionValue, true},
    {getOptionList, false},
    {nullptr, true},  // DB Get Option Values
    {getLastErrorText, false},
    {bulkOut, true},
    {bulkIn, true},
    {executeDirect, true},
    {getLastErrorCode, true},
    {setDefaultConversion, true},
    {closeAllSessions, false},
    {getTypes, true},
    {proposeTable, true},
    {createTable, true},
    {getFeatures, true},
    {getProcedures, true},
    {truncateTable, true},
    {getErrorRows, true},
    {getInternalTypes, false},
    {listSchemas, true},
    {executeScript, true},
    {getInfoList, true},
};

/// The session's last error, or the reserved entry's text where the handle has no database.
KesString sessionText(Handle handle) {
    const DbSession* session = findSession(handle);
    if (session && session->database) return session->database->getLastError();
    return (session ? *session : reservedSession()).errorText;
}

/// The handler's text, a line break and the session's, without the colons and blanks that end it.
KesString wrapped(const KesException& failure, Handle handle) {
    std::u16string text = failure.text().toUtf16();
    while (!text.empty() && text.back() == u'\n') text.pop_back();
    text += u'\n';
    text += sessionText(handle).toUtf16();
    constexpr std::u16string_view kEnding = u": \t\r\n";
    text.erase(text.find_last_not_of(kEnding) + 1);
    return KesString(std::move(text));
}

}  // namespace

void Call::requireExactly(unsigned count) const {
    const unsigned passed = parameterCount();
    if (passed != count)
        KES_THROW_CODE(CountMismatch, "Wrong parameter count. Got %d parameters but expected %d.",
                       static_cast<int64_t>(passed), static_cast<int64_t>(count));
}

void setList(const Call& call, int k, CKesMemTable& table) {
    KesCBList(Call::field(k), call.cb).setTable(&table);
}

void getList(const Call& call, int k, CKesMemTable& table) {
    KesCBList(Call::field(k), call.cb).getTable(&table);
}

void runCommand(RuntimeCallback cb) {
    const int16_t command = GetPackageId(cb);
    const int index = command - kFirstCommand;
    if (index < 0 || index >= static_cast<int>(std::size(kCommands))) return;
    const int32_t passed = KesCBLong(kParameter, cb).getValue();
    Call call{cb, static_cast<Handle>(passed)};
    if (!findSession(call.handle)) call.handle = kReservedHandle;
    if (kCommands[index].needsSession && call.handle == kReservedHandle)
        KES_THROW_CODE(kRefused, "Database session handle '%d' is invalid.", static_cast<int64_t>(passed));
    KES_TRACE(1, "Calling %s with session handle %d", kes::ext::commandName(command),
              static_cast<int64_t>(call.handle));
    if (!kCommands[index].handler) return;
    try {
        kCommands[index].handler(call);
    } catch (const KesException& failure) {
        throw KesException(KES_MODULE, __FILE__, __LINE__, kes::kUnnamedFunction, eLogType::Error, kRefused, "%s",
                           wrapped(failure, call.handle));
    }
}

bool attach() {
    return initSessions();
}

bool detach() {
    return deleteAllSessions();
}

}  // namespace dqlink

KES_EXTERNAL_HOOKS(dqlink::attach, dqlink::detach);
