#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <tuple>

#include "kesbase/parse/script/CKesScript.h"
#include "kesbase/parse/script/engine/PromiseJobs.h"
#include "kesbase/parse/script/engine/ScriptBridge.h"
#include "kesbase/parse/script/engine/ScriptContext.h"

namespace kes {

/// The part of a CKesScript that lives on the engine's thread: it compiles, keeps and runs the scripts. A
/// failure is answered with false after the script error was handed to CKesScript::setScriptError.
class ScriptRuntime {
public:
    /// How often objects with a native side are collected: after so many runs, or so much time.
    struct CollectionPolicy {
        int32_t runs;
        std::chrono::milliseconds interval;
    };

    ScriptRuntime(CKesScript& engine, CollectionPolicy policy);

    const ScriptContext& context() const { return m_context; }
    ScriptBridge& bridge() { return m_bridge; }

    std::optional<CKesScript::Handle> compile(const KesString& name, uint32_t firstLine, const KesString& text);
    /// False also for an unknown handle.
    bool execute(CKesScript::Handle handle, KesString& result);
    /// Compiles the text, unless it was evaluated lately, and runs it. `result` may be null.
    bool evaluate(const KesString& name, uint32_t firstLine, const KesString& text, KesString* result);

    /// Runs an operation that throws ScriptFailure.
    bool attempt(const std::function<void()>& operation);

    /// Makes the running script look at CKesScript::isInterrupted(). Any thread may call.
    void requestInterrupt() { JS_RequestInterruptCallback(m_context.get()); }

private:
    using Source = std::tuple<KesString, uint32_t, KesString>;

    JSScript* compileText(const KesString& name, uint32_t firstLine, const KesString& text);
    void run(JS::HandleScript script, KesString* result);
    void runPromiseJobs();
    KesString toResult(JS::HandleValue value);
    void reportPendingException();
    void checkGC();

    ScriptContext m_context;
    ScriptBridge m_bridge;
    PromiseJobs m_jobs{m_context.get()};
    std::deque<JS::PersistentRootedScript> m_compiled;  ///< handle n is entry n - 1
    std::map<Source, JS::PersistentRootedScript> m_evaluated;

    CollectionPolicy m_policy;
    int32_t m_runsSinceCollection = 0;
    std::chrono::steady_clock::time_point m_lastCollection = std::chrono::steady_clock::now();
};

}  // namespace kes
