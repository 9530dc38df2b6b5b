#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>

#include "kesbase/foundation/Export.h"
#include "kesbase/foundation/core/CKesObject.h"
#include "kesbase/foundation/text/KesString.h"
#include "kesbase/parse/script/ScriptBinding.h"

class CKesMemTable;
class JSObject;
struct JSContext;

namespace kes {
class ScriptBridge;
class ScriptDatabase;
class ScriptRuntime;
class ScriptThread;
}  // namespace kes

/// One JavaScript engine with its own globals, which last as long as it does. It knows the native functions
/// and whatever "system.js" and "CommonFunctions.js" define (docs/script-functions.md).
///
/// An engine costs nothing until it is first used. Then it starts a thread of its own, on which all scripts and
/// native functions run while the caller waits; so any thread may use it, one at a time, and a loop over rows
/// belongs inside the script. Only interrupt() may be called while another thread is using the engine.
/// No script may be running when the process exits.
///
/// Operations answer false, with the reason as the last error, instead of throwing.
class KES_API CKesScript : public CKesObject {
public:
    /// Names a script that this engine has compiled.
    using Handle = int32_t;

    CKesScript();
    CKesScript(const CKesScript&) = delete;
    CKesScript& operator=(const CKesScript&) = delete;
    ~CKesScript() override;

    /// Starts the engine and runs the start-up scripts; every operation that needs the engine calls it. When a
    /// start-up script fails, scripts still run, and the next call tries again.
    bool initialize();

    // Running scripts. `name` and `firstLine` label the errors.

    /// Clears the error and runs `text`; `result` becomes its completion value as text, or null. An empty text
    /// succeeds and leaves `result` alone. A text that was run before is not compiled again.
    bool evaluate(const KesString& name, uint32_t firstLine, const KesString& text, KesString& result);
    /// `value` tells whether the completion value reads "true".
    bool evaluate(const KesString& name, uint32_t firstLine, const KesString& text, bool& value);
    bool evaluate(const KesString& name, uint32_t firstLine, const KesString& text);

    /// Replaces each [expression] in `text` by its value, from the right and again inside the values. After a
    /// failure `result` holds what was expanded so far.
    bool evaluateSquareBracket(const KesString& name, uint32_t firstLine, const KesString& text, KesString& result);

    /// Runs a script file. A name without a folder is looked for in the scripts folder.
    bool compileFile(const KesString& fileName, KesString& result);

    /// Compiles a text to be run any number of times.
    bool compile(const KesString& name, uint32_t firstLine, const KesString& text, Handle& handle);
    bool execute(Handle handle, KesString& result);

    /// Evaluates an SQL expression on the engine's private database; "?" in it stands for the next argument.
    /// False also for a null or empty value.
    bool dbevaluate(const KesString& expression, KesString& result, std::span<const KesString> arguments = {});

    // Offering values and native code to scripts. `owner` is the dotted name of an object, or empty for the
    // global one; objects that it names are created when they are undefined.

    /// Assigns to a variable, or to a member such as "job.file".
    bool setGlobal(const KesString& reference, const kes::ScriptValue& value);
    bool setProperty(const KesString& owner, const KesString& name, const kes::ScriptValue& value);

    /// A property that native code answers and, unless `set` is empty, receives as argument 0. A name that a
    /// script has declared with `var` or `function` cannot be taken.
    bool defineAccessor(const KesString& owner, const KesString& name, kes::NativeBody get, kes::NativeBody set = {});
    /// A property that holds a value and shows each new one to `onAssign` first, which may refuse it.
    bool defineWatched(const KesString& owner, const KesString& name, const kes::ScriptValue& value,
                       kes::NativeBody onAssign);

    bool defineFunctions(std::span<const kes::ScriptFunction> functions);
    bool defineClass(const kes::ScriptClass& description);

    /// Natives of one argument that a host may define under names of its choice.
    static void hexEncode(kes::ScriptCall& call);
    static void hexDecode(kes::ScriptCall& call);
    static void base64Encode(kes::ScriptCall& call);
    static void base64Decode(kes::ScriptCall& call);

    /// Runs `work` on the engine's thread, where the engine's own calls then run at once. What it throws is thrown
    /// here. A caller that has much to do with the engine saves a hand-over for each call; the engine serves nobody
    /// else until the work ends.
    void runOnEngineThread(const std::function<void()>& work);

    // Stopping

    /// Ends the running script, and makes every later one fail until resume(). Any thread may call.
    void interrupt();
    void resume() { m_interrupted = false; }
    bool isInterrupted() const { return m_interrupted; }

    /// For native functions: waits that long, or throws kes::ScriptFailure as soon as the engine is interrupted.
    void sleep(double milliseconds);

    // Errors

    /// The last script error. Line and position are appended to what the arguments hold.
    void getErrorInfo(KesString& message, KesString& line, KesString& position, KesString& lineText) const;
    /// Like that line, but for an error inside a function of another script the line of the call. Texts that were
    /// evaluated under one name count as one script.
    uint32_t getCallingErrorLine() const { return m_error.callingLine; }
    /// Records a script error, logs it together with the current script and makes it the last error.
    void setScriptError(const KesString& message, uint32_t line, const KesString& lineText, uint32_t position,
                        uint32_t callingLine = 0);

    /// While set, no script text, result or script message reaches the log or the last error: for secrets.
    void setConfidential(bool confidential) { m_confidential = confidential; }

    /// There is no debugger: switching it on logs that. Always true.
    bool enableDebugger(bool on);
    /// There are no extensions: the table stays as it is. Always true.
    bool listExtensions(CKesMemTable& table);

    /// The engine's own objects, null when it could not be started. Only native functions may use them.
    JSContext* getContext();
    JSObject* getGlobalObject();
    /// Throws KesException for a context that belongs to no engine.
    static CKesScript* getEnginefromContext(JSContext* context);

private:
    struct ErrorInfo {
        KesString message;
        uint32_t line = 0;
        KesString lineText;
        uint32_t position = 0;
        uint32_t callingLine = 0;
    };

    bool onEngineThread(const std::function<bool()>& operation);
    bool withRuntime(const std::function<bool(kes::ScriptRuntime&)>& operation);
    bool withBridge(const std::function<void(kes::ScriptBridge&)>& operation);
    void createRuntime();
    bool runStartUpScripts();
    bool evaluateText(const KesString& name, uint32_t firstLine, const KesString& text, KesString* result);
    bool readScriptFile(const KesString& path, KesString& text);
    KesString shown(const KesString& text) const;
    bool fail(const KesString& reason);

    std::unique_ptr<kes::ScriptThread> m_thread;
    std::unique_ptr<kes::ScriptRuntime> m_runtime;  ///< made, used and destroyed on m_thread
    std::unique_ptr<kes::ScriptDatabase> m_database;
    bool m_initialized = false;
    bool m_confidential = false;

    ErrorInfo m_error;
    KesString m_currentName;
    KesString m_currentText;

    std::mutex m_interruptMutex;  ///< also keeps interrupt() from seeing m_runtime change
    std::condition_variable m_interruptSignal;
    std::atomic<bool> m_interrupted = false;
};
