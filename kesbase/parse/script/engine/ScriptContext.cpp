#include "kesbase/parse/script/engine/ScriptContext.h"

#include <cstdint>
#include <limits>
#include <mutex>
#include <string_view>
#include <vector>

#include "kesbase/foundation/core/KesException.h"

namespace kes {
namespace {

constexpr uint32_t kHeapLimit = std::numeric_limits<uint32_t>::max();

/// Half of the smallest stack that a thread gets by default; deeper recursion is a script error.
constexpr size_t kStackQuota = size_t{1} << 20U;

/// What the first context made of the engine's own library code, which later contexts load instead of compiling it.
/// It must outlive the library, so it is older.
constinit std::vector<uint8_t> selfHostedCode;

/// The compiled code never leaves the process, so one name for the build is enough.
bool nameBuild(JS::BuildIdCharVector* buildId) {
    constexpr std::string_view kBuild = "quelvane-in-process";
    return buildId->append(kBuild.data(), kBuild.size());
}

bool keepSelfHostedCode(JSContext* /*context*/, JS::SelfHostedCache compiled) {
    selfHostedCode.assign(compiled.begin(), compiled.end());
    return true;
}

/// Starts SpiderMonkey for the first context. Its helper threads must be stopped before its own statics go; this
/// object is older than every static of our users, so it is destroyed after the engines that they hold.
class Library {
public:
    ~Library() {
        if (m_started) JS_ShutDown();
    }

    /// The first context must be complete before a second is begun.
    JSContext* newContext() {
        const std::lock_guard lock(m_mutex);
        if (!m_started && !JS_Init()) KES_THROW("JS_NewRuntime failed.");
        if (!m_started) JS::SetProcessBuildIdOp(nameBuild);
        m_started = true;

        JSContext* context = JS_NewContext(kHeapLimit);
        if (!context) KES_THROW("JS_NewContext failed.");
        JS_SetNativeStackQuota(context, kStackQuota);
        if (!initSelfHostedCode(context)) {
            JS_DestroyContext(context);
            KES_THROW("JS_InitStandardClasses failed.");
        }
        return context;
    }

private:
    static bool initSelfHostedCode(JSContext* context) {
        if (selfHostedCode.empty()) return JS::InitSelfHostedCode(context, nullptr, keepSelfHostedCode);
        return JS::InitSelfHostedCode(context, JS::SelfHostedCache(selfHostedCode.data(), selfHostedCode.size()));
    }

    std::mutex m_mutex;
    bool m_started = false;
};

constinit Library library;

/// Resolves each standard class when a script first names it.
constexpr JSClass global_class = {"global", JSCLASS_GLOBAL_FLAGS, &JS::DefaultGlobalClassOps};

JSObject* newGlobal(JSContext* context) {
    const JS::RealmOptions options;
    JSObject* global = JS_NewGlobalObject(context, &global_class, nullptr, JS::FireOnNewGlobalHook, options);
    if (!global) KES_THROW("JS_NewObject for globals class failed.");
    return global;
}

}  // namespace

ScriptContext::ScriptContext()
    : m_context(library.newContext()), m_global(get(), newGlobal(get())), m_realm(get(), m_global) {}

}  // namespace kes
