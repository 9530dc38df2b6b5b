#include <filesystem>
#include <mutex>
#include <string>

#include "kesbase/foundation/text/Numbers.h"
#include "kesbase/foundation/util/CKesLocale.h"
#include "kesbase/foundation/util/SystemHelpers.h"
#include "kesbase/parse/script/CKesScript.h"
#include "kesbase/parse/script/natives/Natives.h"
#include "kesbase/parse/script/natives/SystemFolders.h"
#include "platform/Environment.h"
#include "platform/Process.h"

namespace kes::natives {
namespace {

/// Scripts of several engines may use the environment at once, which the C library does not allow.
std::mutex environmentMutex;

void changelocale(ScriptCall& call) {
    KesString name = KesString::null();
    CKesLocale::switchTo(call.text(0, ""), call.text(1, ""), call.text(2, ""), name);
    call.setResult(std::move(name));
}

void getEnv(ScriptCall& call) {
    if (call.isNull(0)) return call.setResult(nullptr);
    const std::string name = call.text(0).toUtf8();
    const std::lock_guard lock(environmentMutex);
    call.setResult(KesString::fromUtf8(GetEnvironmentValue(name)));
}

void setEnv(ScriptCall& call) {
    const std::string name = call.text(0).toUtf8();
    const std::string value = call.text(1).toUtf8();
    const std::lock_guard lock(environmentMutex);
    value.empty() ? platform::removeEnvironmentVariable(name) : platform::setEnvironmentVariable(name, value);
    call.setResult(nullptr);
}

void getSystemFolder(ScriptCall& call) {
    if (call.isNull(0)) return call.setResult(nullptr);
    const std::string name = call.text(0, "SYSTEM").toUtf8();
    const std::lock_guard lock(environmentMutex);
    const auto folder = findSystemFolder(name);
    if (!folder) throw ScriptFailure("Invalid or unsupported folder type.");
    if (!std::filesystem::is_directory(*folder)) throw ScriptFailure("Folder does not exist.");
    call.setResult(KesString::fromUtf8(folder->native()));
}

/// Callers that pass everything as text are served too.
void dosleep(ScriptCall& call) {
    const auto milliseconds = parseDouble(call.text(0).toUtf8());
    call.engine().sleep(milliseconds ? *milliseconds : call.requireNumber(0));
    call.setResult(nullptr);
}

void getCommandLine(ScriptCall& call) {
    call.setResult(KesString::fromUtf8(platform::commandLine()));
}

void hostname(ScriptCall& call) {
    call.setResult(KesString::fromUtf8(GetHostComputerName()));
}

}  // namespace

Table systemFunctions() {
    return {
        {"uSetLocale", changelocale, {0, 3}},
        {"uGetEnv", getEnv, {1}},
        {"uSetEnv", setEnv, {2}},
        {"uSystemFolder", getSystemFolder},
        {"uCommandLine", getCommandLine, {0}},
        {"uSleep", dosleep, {1}},
        {"uHostname", hostname, {0}},
    };
}

}  // namespace kes::natives
