#include "kesbase/parse/script/CKesScript.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <utility>

#include "kesbase/foundation/app/Folders.h"
#include "kesbase/foundation/core/KesException.h"
#include "kesbase/foundation/log/Log.h"
#include "kesbase/foundation/options/CKesINIFile.h"
#include "kesbase/foundation/text/Masking.h"
#include "kesbase/parse/script/ScriptDatabase.h"
#include "kesbase/parse/script/ScriptThread.h"
#include "kesbase/parse/script/engine/ScriptRuntime.h"
#include "kesbase/parse/script/natives/Natives.h"
#include "kesbase/transport/file/CKesFile.h"
#include "kesbase/transport/file/CKesFileTools.h"
#include "platform/Path.h"

using kes::ScriptRuntime;

namespace {

/// How many brackets evaluateSquareBracket() expands beyond those that stand in its text.
constexpr size_t kMaxFurtherExpansions = 1000;

/// Longer than anyone waits, and short enough for the clock's arithmetic.
constexpr std::chrono::duration<double, std::milli> kLongestSleep = std::chrono::years(100);

ScriptRuntime::CollectionPolicy readCollectionPolicy() {
    const CKesINIFile settings;
    return {settings.readLong("Scripting", "GC Counter Threshold", "1000"),
            std::chrono::milliseconds(settings.readLong("Scripting", "GC Timer Threshold", "10000"))};
}

KesString logCurrentException() {
    try {
        throw;
    } catch (const KesException& failure) {
        return KES_LOG_ERROR("Exception: %s", failure.text());
    } catch (const KesSystemException& failure) {
        return KES_LOG_ERROR("System Exception: %s", failure.text());
    } catch (const std::exception& failure) {
        return KES_LOG_ERROR("System Exception: %s", KesString::fromUtf8(failure.what()));
    } catch (const char* text) {
        return KES_LOG_ERROR("String Exception: %s", text);
    } catch (...) {
        return KES_LOG_ERROR("Unspecified Exception.");
    }
}

KesString locateScriptFile(const KesString& fileName) {
    KesString folder = CKesFileTools::getFilePart(fileName, EFilePart::DriveAndDirectory);
    KES_TRACE(4, "Scriptfile path '%s'", folder);
    folder.replace('\\', '/');
    if (!folder.isEmpty() && folder != "." && folder != "./" && folder != "/") return fileName;
    const std::filesystem::path name = platform::toPath(fileName.toUtf8()).filename();
    return KesString::fromUtf8(kes::findFile(kes::Folder::Scripts, name.native()).native());
}

}  // namespace

CKesScript::CKesScript() = default;

CKesScript::~CKesScript() {
    if (m_runtime) m_thread->run([this] { m_runtime.reset(); });
}

bool CKesScript::initialize() {
    return m_initialized || onEngineThread([this] {
               if (!m_runtime) createRuntime();
               m_initialized = true;  // the start-up scripts need a ready engine
               m_initialized = runStartUpScripts();
               return m_initialized;
           });
}

bool CKesScript::onEngineThread(const std::function<bool()>& operation) {
    bool succeeded = false;
    try {
        if (!m_thread) m_thread = std::make_unique<kes::ScriptThread>();
        m_thread->run([&] { succeeded = operation(); });
    } catch (...) {
        setError(logCurrentException());
    }
    return succeeded;
}

void CKesScript::runOnEngineThread(const std::function<void()>& work) {
    if (!m_thread) m_thread = std::make_unique<kes::ScriptThread>();
    m_thread->run(work);
}

bool CKesScript::withRuntime(const std::function<bool(ScriptRuntime&)>& operation) {
    initialize();
    return m_runtime && onEngineThread([&] { return operation(*m_runtime); });
}

bool CKesScript::withBridge(const std::function<void(kes::ScriptBridge&)>& operation) {
    return withRuntime([&](ScriptRuntime& runtime) { return runtime.attempt([&] { operation(runtime.bridge()); }); });
}

void CKesScript::createRuntime() {
    auto runtime = std::make_unique<ScriptRuntime>(*this, readCollectionPolicy());
    KES_TRACE(5, "Store instance %s for context %s", static_cast<const void*>(this), runtime->context().get());
    const bool defined = runtime->attempt([&] {
        for (const kes::ScriptFunction& function : kes::natives::shell_functions())
            runtime->bridge().defineFunction(function);
    });
    if (!defined) KES_THROW("JS_DefineFunctions failed.");

    const std::lock_guard lock(m_interruptMutex);
    m_runtime = std::move(runtime);
}

bool CKesScript::runStartUpScripts() {
    constexpr std::pair<const char*, const char*> kScripts[] = {
        {"system.js", "Cannot load system script file."},
        {"CommonFunctions.js", "Cannot load common function script file."},
    };
    for (const auto& [file, complaint] : kScripts) {
        KesString ignored;
        if (m_interrupted) return false;
        if (!compileFile(file, ignored)) {
            KES_LOG_ERROR(complaint);
            return false;
        }
    }
    return true;
}

bool CKesScript::evaluate(const KesString& name, uint32_t firstLine, const KesString& text, KesString& result) {
    return evaluateText(name, firstLine, text, &result);
}

bool CKesScript::evaluate(const KesString& name, uint32_t firstLine, const KesString& text, bool& value) {
    KesString result;
    const bool succeeded = evaluateText(name, firstLine, text, &result);
    value = succeeded && result == "true";
    return succeeded;
}

bool CKesScript::evaluate(const KesString& name, uint32_t firstLine, const KesString& text) {
    return evaluateText(name, firstLine, text, nullptr);
}

bool CKesScript::evaluateText(const KesString& name, uint32_t firstLine, const KesString& text, KesString* result) {
    clearError();
    if (text.isEmpty()) return true;
    m_currentName = name;
    m_currentText = m_confidential ? KesString(kes::kSecretMask) : text;

    KES_TRACE(1, "Evaluate script '%s': %s", name, shown(text));
    KesString value = KesString::null();
    const bool succeeded = withRuntime(
        [&](ScriptRuntime& runtime) { return runtime.evaluate(name, firstLine, text, result ? &value : nullptr); });
    if (succeeded)
        KES_TRACE(1, "Result: '%s'", shown(value));
    else if (!m_interrupted)
        KES_LOG_ERROR("Cannot evaluate script '%s'. %s", name, shown(text));
    if (result) *result = std::move(value);
    return succeeded;
}

bool CKesScript::evaluateSquareBracket(const KesString& name, uint32_t firstLine, const KesString& text,
                                       KesString& result) {
    const std::u16string original = text.toUtf16();  // `result` may be the same string
    size_t expansionsLeft =
        static_cast<size_t>(std::count(original.begin(), original.end(), u'[')) + kMaxFurtherExpansions;
    result = text;
    while (true) {
        const int64_t open = result.rpos("[");
        const size_t start = static_cast<size_t>(open) + 1;
        const int64_t close = open == KesString::kNotFound ? open : result.pos("]", start);
        if (close == KesString::kNotFound) break;
        if (expansionsLeft-- == 0)
            return fail(KES_LOG_ERROR("The bracket expressions of '%s' expand without end.", shown(original)));

        const auto end = static_cast<size_t>(close);
        KesString value;
        if (!evaluate(name, firstLine, result.mid(start, end - start), value)) return false;
        result = kes::concat(result.left(start - 1), value, result.mid(end + 1));
    }
    KES_TRACE(4, "evaluateSquareBracket: '%s' = '%s'", shown(original), shown(result));
    return true;
}

bool CKesScript::compileFile(const KesString& fileName, KesString& result) {
    if (!initialize()) return fail(KES_LOG_ERROR("Cannot initialize script engine."));
    if (fileName.isEmpty()) return fail(KES_LOG_ERROR("Scriptfilename is empty."));
    return withRuntime([&](ScriptRuntime& runtime) {
        const KesString path = locateScriptFile(fileName);
        const KesString shownPath = kes::maskSecrets(path);
        KES_TRACE(4, "Compile scriptfile '%s'", shownPath);
        KesString text;
        if (!readScriptFile(path, text)) return false;

        const auto handle = runtime.compile(shownPath, 1, text);
        if (!handle) return fail(KES_LOG_ERROR("Cannot compile scriptfile '%s. %s", shownPath, getLastErrorText()));
        return runtime.execute(*handle, result) ||
               fail(KES_LOG_ERROR("Cannot execute script '%s'. %s", shownPath, getLastErrorText()));
    });
}

bool CKesScript::readScriptFile(const KesString& path, KesString& text) {
    try {
        CKesFile file;
        file.setFile(path);
        file.open();
        file.read(text, 0);
        file.close();
        return true;
    } catch (const kes::Exception& failure) {
        return fail(KES_LOG_ERROR("Script file load failed. '%s.", failure.text()));
    }
}

bool CKesScript::compile(const KesString& name, uint32_t firstLine, const KesString& text, Handle& handle) {
    if (text.isEmpty()) return fail(KES_LOG_ERROR("Script '%s' is empty.", name));
    KES_TRACE(1, "Compile script '%s'. %s", name, shown(text));
    return withRuntime([&](ScriptRuntime& runtime) {
        const auto compiled = runtime.compile(name, firstLine, text);
        if (!compiled) KES_LOG_ERROR("Cannot compile script '%s'. %s", name, shown(text));
        handle = compiled.value_or(handle);
        return compiled.has_value();
    });
}

bool CKesScript::execute(Handle handle, KesString& result) {
    result.setNull();
    if (withRuntime([&](ScriptRuntime& runtime) { return runtime.execute(handle, result); })) return true;
    KES_LOG_ERROR("Cannot execute script with handle '%x'.", handle);
    return false;
}

bool CKesScript::dbevaluate(const KesString& expression, KesString& result, std::span<const KesString> arguments) {
    try {
        if (!m_database) m_database = std::make_unique<kes::ScriptDatabase>();
        if (!m_database->evaluate(expression, arguments, result)) return fail(m_database->lastError());
    } catch (...) {
        return fail(logCurrentException());
    }
    if (!result.isEmpty()) return true;

    KesString complaint = kes::concat("No value results from ", expression);
    for (const KesString& argument : arguments) complaint << ", '" << shown(argument) << "'";
    return fail(complaint);
}

bool CKesScript::setGlobal(const KesString& reference, const kes::ScriptValue& value) {
    const int64_t point = reference.rpos(".");
    if (point == KesString::kNotFound) return setProperty({}, reference, value);
    const auto ownerLength = static_cast<size_t>(point);
    return setProperty(reference.left(ownerLength), reference.mid(ownerLength + 1), value);
}

bool CKesScript::setProperty(const KesString& owner, const KesString& name, const kes::ScriptValue& value) {
    return withBridge([&](kes::ScriptBridge& bridge) { bridge.setProperty(owner, name, value); });
}

bool CKesScript::defineAccessor(const KesString& owner, const KesString& name, kes::NativeBody get,
                                kes::NativeBody set) {
    return withBridge(
        [&](kes::ScriptBridge& bridge) { bridge.defineAccessor(owner, name, std::move(get), std::move(set)); });
}

bool CKesScript::defineWatched(const KesString& owner, const KesString& name, const kes::ScriptValue& value,
                               kes::NativeBody onAssign) {
    return withBridge(
        [&](kes::ScriptBridge& bridge) { bridge.defineWatched(owner, name, value, std::move(onAssign)); });
}

bool CKesScript::defineFunctions(std::span<const kes::ScriptFunction> functions) {
    return withBridge([&](kes::ScriptBridge& bridge) {
        for (const kes::ScriptFunction& function : functions) bridge.defineFunction(function);
    });
}

bool CKesScript::defineClass(const kes::ScriptClass& description) {
    return withBridge([&](kes::ScriptBridge& bridge) { bridge.defineClass(description); });
}

void CKesScript::interrupt() {
    const std::lock_guard lock(m_interruptMutex);
    m_interrupted = true;
    if (m_runtime) m_runtime->requestInterrupt();
    m_interruptSignal.notify_all();
}

void CKesScript::sleep(double milliseconds) {
    const std::chrono::duration<double, std::milli> wanted(milliseconds > 0 ? milliseconds : 0);
    const auto duration = std::chrono::floor<std::chrono::milliseconds>(std::min(wanted, kLongestSleep));
    std::unique_lock lock(m_interruptMutex);
    if (m_interruptSignal.wait_for(lock, duration, [this] { return isInterrupted(); })) throw kes::ScriptFailure();
}

void CKesScript::getErrorInfo(KesString& message, KesString& line, KesString& position, KesString& lineText) const {
    message = m_error.message;
    line.appendULong(m_error.line);
    position.appendULong(m_error.position);
    lineText = m_error.lineText;
}

void CKesScript::setScriptError(const KesString& message, uint32_t line, const KesString& lineText, uint32_t position,
                                uint32_t callingLine) {
    m_error = {shown(message), line, lineText, position, callingLine > 0 ? callingLine : line};
    KesString text = m_error.message;
    text.rtrim('\n');
    if (line > 1) text << kes::format(" in scriptline {}", line);
    if (position > 0) text << kes::format(" at position {}", position);
    text << ". " << lineText << ". Script name:" << m_currentName << "\n Script:\n" << shown(m_currentText);
    setError(KES_LOG_ERROR("%s", text));
}

bool CKesScript::enableDebugger(bool on) {
    if (on) KES_LOG_ERROR("Cannot enable debugger.");
    return true;
}

bool CKesScript::listExtensions(CKesMemTable& /*table*/) {
    initialize();
    return true;
}

JSContext* CKesScript::getContext() {
    initialize();
    return m_runtime ? m_runtime->context().get() : nullptr;
}

JSObject* CKesScript::getGlobalObject() {
    initialize();
    return m_runtime ? m_runtime->context().global().get() : nullptr;
}

CKesScript* CKesScript::getEnginefromContext(JSContext* context) {
    const kes::ScriptBridge* bridge = context ? kes::ScriptBridge::of(context) : nullptr;
    if (!bridge) KES_THROW("No script engine found for context '%s'", static_cast<const void*>(context));
    return &bridge->engine();
}

/// A text as it may appear in the log or in an error.
KesString CKesScript::shown(const KesString& text) const {
    return m_confidential ? KesString(kes::kSecretMask) : kes::maskSecrets(text);
}

bool CKesScript::fail(const KesString& reason) {
    setError(reason);
    return false;
}
