// The scheduler's entry: runs the command that the runtime names, keeps the module's last error text and fills the
// runtime's error variables; and what its commands share.
#include <dlfcn.h>

#include <exception>

#include "base/srcpool/ModuleInfo.h"
#include "externals/taskdeck/Commands.h"
#include "kesbase/bridge/DesignHelpers.h"
#include "kesbase/bridge/ExternalCall.h"
#include "kesbase/foundation/core/KesException.h"
#include "kesbase/foundation/log/Log.h"

KES_MODULE_INFO(.description = "Task Scheduler Interface", .fileName = "taskdeck.so", .group = kes::kGroupExternal);

namespace taskdeck {
namespace {

constexpr const char* kSourceFile = "taskdeck";
constexpr const char* kRunnerName = "JobRunner";
constexpr int16_t kFirstCommand = 2;
constexpr int16_t kLastCommand = 13;
constexpr int16_t kLastErrorCommand = 7;
constexpr int32_t kInvalidCommandCode = 2;
constexpr const char* kInvalidCommandText = "Invalid command id";
constexpr const char* kNotFoundText = "Job not found";
constexpr const char* kSaveText = "Could not save object";
constexpr int32_t kStandardExceptionCode = 123;
constexpr int32_t kUnknownExceptionCode = 125;
constexpr const char* kUnknownExceptionText = "Unspecified system exception.";
constexpr int kCallTraceLevel = 1;
constexpr int kLeaveTraceLevel = 2;

KesString s_lastError;
intptr_t s_mainWindow = 0;

void runHandler(int16_t command, RuntimeCallback cb) {
    if (command < kFirstCommand || command > kLastCommand) fail(kInvalidCommandCode, kInvalidCommandText);
    if (command == kLastErrorCommand) {
        kes::ext::CommandParameters{cb}.text(1).setValue(s_lastError);
        return;
    }
    kes::ext::kCommandTable.handlers[static_cast<size_t>(command)](cb);
}

/// The error variables and the status, which is a number here; nothing is reset before a command.
void report(RuntimeCallback cb, int32_t code, const KesString& text) {
    KesCBShort(external::field::kStatus, cb).setValue(static_cast<int16_t>(code));
    KesCBShort("#ERRCODE", cb).setValue(static_cast<int16_t>(code));
    KesCBString("#ERRTEXT", cb).setValue(text);
}

void reportFailure(RuntimeCallback cb, int32_t code, KesString text) {
    text.rtrim('\n');
    s_lastError = text;
    report(cb, code, text);
}

void runCommand(RuntimeCallback cb) {
    const int16_t command = GetPackageId(cb);
    if (kes::isTracing(kCallTraceLevel))
        KES_LOG(kes::traceType(kCallTraceLevel), kes::kLibraryCode, "CALL: %s", kes::ext::commandName(command));
    try {
        runHandler(command, cb);
        report(cb, 0, "");
        KES_TRACE(kLeaveTraceLevel, "leave library");
    } catch (const KesException& error) {
        reportFailure(cb, error.code(), error.text());
    } catch (const std::exception& error) {
        reportFailure(cb, kStandardExceptionCode, KesString::fromUtf8(error.what()));
    } catch (...) {
        kes::reportUnknownError();
        reportFailure(cb, kUnknownExceptionCode, kUnknownExceptionText);
    }
}

}  // namespace

void fail(int32_t code, const KesString& text, const CKesVariant& argument) {
    throw KesException(KES_MODULE, kSourceFile, 0, kes::kUnnamedFunction, eLogType::Error, code, text, argument);
}

const JobStore& store() {
    static const JobStore jobs;
    return jobs;
}

Job lookUp(const kes::ext::CommandParameters& parameters, int32_t notFound) {
    KES_TRACE(kLeaveTraceLevel, "enter get task pointer");
    std::optional<Job> job = store().find(std::string(parameters.textValue(1).bytes()));
    KES_TRACE(kLeaveTraceLevel, "leave get task pointer");
    if (!job) fail(notFound, kNotFoundText);
    return std::move(*job);
}

void change(const std::string& name, const std::function<void(Job&)>& edit, int32_t code) {
    try {
        if (store().update(name, edit)) return;
    } catch (const StoreError& error) {
        KES_LOG_ERROR("%s", error.what());
    }
    fail(code, kSaveText);
}

std::filesystem::path runnerProgram() {
    Dl_info module{};
    if (::dladdr(reinterpret_cast<const void*>(&runnerProgram), &module) == 0 || !module.dli_fname) return {};
    return std::filesystem::absolute(module.dli_fname).parent_path().parent_path() / kRunnerName;
}

intptr_t mainWindow() {
    return s_mainWindow;
}

}  // namespace taskdeck

extern "C" __attribute__((visibility("default"))) int16_t extmain(int16_t message, void* /*perEntry*/,
                                                                  intptr_t mainWindow, intptr_t /*frontWindow*/,
                                                                  intptr_t /*instance*/, RuntimeCallback cb) {
    taskdeck::s_mainWindow = mainWindow;
    const kes::ExternalCall scope;
    switch (static_cast<external::Message>(message)) {
        case external::Message::Execute: taskdeck::runCommand(cb); break;
        case external::Message::DesignInfo:
            DesignInfo(kes::ext::moduleInstance(), kes::ext::kCommandTable.baseId, cb);
            break;
        case external::Message::DesignSetup: DesignSetup(1, cb); break;
        default: break;
    }
    return 0;
}
