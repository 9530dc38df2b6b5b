#include "kesbase/parse/script/engine/ScriptRuntime.h"

#include <string>

#include "kesbase/foundation/log/Log.h"
#include "kesbase/foundation/text/Numbers.h"
#include "kesbase/foundation/text/Utf.h"
#include "platform/ScopeExit.h"

namespace kes {
namespace {

/// The cache of evaluated texts starts afresh at this size, so that ever-changing texts cannot fill the memory.
constexpr size_t kMaxEvaluatedScripts = 256;

void recordReport(JSContext* context, const char* message, const JSErrorReport& report, uint32_t callingLine = 0) {
    KES_TRACE(5, "JS Error Reporter - begin");
    const auto position = static_cast<uint32_t>(report.linebuf() ? report.tokenOffset() : 0);
    ScriptBridge::of(context)->engine().setScriptError(KesString::fromUtf8(message ? message : "Script error"),
                                                       report.lineno, {}, position, callingLine);
    KES_TRACE(5, "JS Error Reporter - end");
}

bool mayContinue(JSContext* context) {
    const ScriptBridge* bridge = ScriptBridge::of(context);
    return !bridge || !bridge->engine().isInterrupted();
}

/// Warnings count as errors, except for the one by which SpiderMonkey calls an interrupt a timeout.
void jsErrorReporter(JSContext* context, JSErrorReport* report) {
    if (mayContinue(context)) recordReport(context, report->message().c_str(), *report);
}

}  // namespace

ScriptRuntime::ScriptRuntime(CKesScript& engine, CollectionPolicy policy)
    : m_bridge(engine, m_context.get(), m_context.global()), m_policy(policy) {
    JS::SetWarningReporter(m_context.get(), jsErrorReporter);
    checked(JS_AddInterruptCallback(m_context.get(), mayContinue));
}

std::optional<CKesScript::Handle> ScriptRuntime::compile(const KesString& name, uint32_t firstLine,
                                                         const KesString& text) {
    if (!attempt([&] { m_compiled.emplace_back(m_context.get(), compileText(name, firstLine, text)); }))
        return std::nullopt;
    return static_cast<CKesScript::Handle>(m_compiled.size());
}

bool ScriptRuntime::execute(CKesScript::Handle handle, KesString& result) {
    return attempt([&] {
        if (handle < 1 || static_cast<size_t>(handle) > m_compiled.size())
            throw ScriptFailure(format("There is no compiled script with the handle {}", handle));
        run(m_compiled[static_cast<size_t>(handle) - 1], &result);
        if (result.isNull()) result = u"null";
    });
}

bool ScriptRuntime::evaluate(const KesString& name, uint32_t firstLine, const KesString& text, KesString* result) {
    return attempt([&] {
        Source source(name, firstLine, text);
        const auto known = m_evaluated.find(source);
        const bool isNew = known == m_evaluated.end();
        const JS::RootedScript script(m_context.get(),
                                      isNew ? compileText(name, firstLine, text) : known->second.get());
        if (isNew) {
            if (m_evaluated.size() >= kMaxEvaluatedScripts) m_evaluated.clear();
            m_evaluated.try_emplace(std::move(source), m_context.get(), script.get());
        }
        run(script, result);
    });
}

bool ScriptRuntime::attempt(const std::function<void()>& operation) {
    try {
        operation();
        return true;
    } catch (const ScriptFailure& failure) {
        if (JS_IsExceptionPending(m_context.get()))
            reportPendingException();
        else if (*failure.what() != '\0')
            m_bridge.report(KesString::fromUtf8(failure.what()));
        else if (m_bridge.engine().isInterrupted())
            m_bridge.engine().setError("The script was interrupted.");
        return false;
    }
}

JSScript* ScriptRuntime::compileText(const KesString& name, uint32_t firstLine, const KesString& text) {
    const std::string fileName = name.toUtf8();
    const std::u16string units = text.toUtf16();
    JS::CompileOptions options(m_context.get());
    // Parsing functions only when they are first called would repeat their warnings in the middle of a run.
    options.setFileAndLine(fileName.c_str(), firstLine).setForceFullParse();
    JS::SourceText<char16_t> source;
    checked(source.init(m_context.get(), units.data(), units.size(), JS::SourceOwnership::Borrowed));
    return checked(JS::Compile(m_context.get(), options, source));
}

void ScriptRuntime::run(JS::HandleScript script, KesString* result) {
    const platform::ScopeExit dropJobsOfFailedScript([this] { m_jobs.clear(); });
    JS::RootedValue value(m_context.get());
    checked(!m_bridge.engine().isInterrupted() && JS_ExecuteScript(m_context.get(), script, &value));
    runPromiseJobs();
    if (result) *result = toResult(value);
    checkGC();
}

void ScriptRuntime::runPromiseJobs() {
    JS::RootedObject job(m_context.get());
    JS::RootedValue ignored(m_context.get());
    while (!m_jobs.empty()) {
        job = m_jobs.takeNext();
        checked(!m_bridge.engine().isInterrupted() &&
                JS::Call(m_context.get(), JS::UndefinedHandleValue, job, JS::HandleValueArray::empty(), &ignored));
    }
}

/// Numbers, and ASCII texts that begin with one, come in byte form; all else as UTF-16.
KesString ScriptRuntime::toResult(JS::HandleValue value) {
    if (value.isNull()) return KesString::null();
    const std::u16string_view units = m_bridge.toUnits(value);
    if (isAscii(units)) {
        std::string bytes = toUtf8(units);
        if (value.isNumber() || leadingDouble(bytes) != 0) return KesString(std::move(bytes));
    }
    return units;
}

void ScriptRuntime::reportPendingException() {
    JSContext* context = m_context.get();
    JS::ExceptionStack exception(context);
    JS::ErrorReportBuilder builder(context);
    if (JS::StealPendingExceptionStack(context, &exception) &&
        builder.init(context, exception, JS::ErrorReportBuilder::WithSideEffects)) {
        recordReport(context, builder.toStringResult().c_str(), *builder.report(),
                     m_bridge.callingLine(exception.stack()));
        return;
    }
    JS_ClearPendingException(context);
    m_bridge.report("out of memory");
}

void ScriptRuntime::checkGC() {
    const auto now = std::chrono::steady_clock::now();
    if (++m_runsSinceCollection < m_policy.runs && now - m_lastCollection < m_policy.interval) return;
    m_runsSinceCollection = 0;
    m_lastCollection = now;
    if (m_bridge.takeHasNewObjects()) JS_GC(m_context.get());
}

}  // namespace kes
