#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "kesbase/parse/script/ScriptBinding.h"
#include "kesbase/parse/script/engine/SpiderMonkey.h"

namespace kes {

/// Everything that crosses between native code and the scripts of one context: values, native functions,
/// accessors, classes and error reports. Operations throw ScriptFailure when the engine refuses.
class ScriptBridge {
public:
    ScriptBridge(CKesScript& engine, JSContext* context, JS::HandleObject global);
    ScriptBridge(const ScriptBridge&) = delete;
    ScriptBridge& operator=(const ScriptBridge&) = delete;
    ~ScriptBridge();

    /// Null for a context that has no bridge.
    static ScriptBridge* of(JSContext* context) { return static_cast<ScriptBridge*>(JS_GetContextPrivate(context)); }

    CKesScript& engine() const { return m_engine; }

    void setProperty(const KesString& owner, const KesString& name, const ScriptValue& value);
    void defineAccessor(const KesString& owner, const KesString& name, NativeBody get, NativeBody set);
    void defineWatched(const KesString& owner, const KesString& name, const ScriptValue& value, NativeBody onAssign);
    void defineFunction(const ScriptFunction& function);
    void defineClass(const ScriptClass& description);

    JS::Value toScript(const ScriptValue& value);
    JS::Value toScript(std::u16string_view text);
    /// The value converted to a string, valid until the next conversion.
    std::u16string_view toUnits(JS::HandleValue value);
    /// Null unless the value is an object of a script class.
    static const std::shared_ptr<ScriptObject>* nativeOf(const JS::Value& value);

    JS::Value callGlobal(const KesString& function, const ScriptValue::Array& arguments);

    /// Records a script error at the line of the running script.
    void report(const KesString& message);
    /// The innermost line that a saved stack has in the script of its outermost frame; 0 without a stack.
    uint32_t callingLine(JSObject* stack) const;

    /// Gives an object of a class whose indexes are unavailable the index `key`, which refuses to be read or
    /// written. False, with the engine's error pending, when that fails.
    bool defineUnavailable(JS::HandleObject object, JS::HandleId key) noexcept;

    /// Whether objects of script classes were made since the last question. The engine cannot see how much
    /// memory their native sides hold.
    bool takeHasNewObjects() { return std::exchange(m_hasNewObjects, false); }

private:
    std::u16string_view numberUnits(double number);
    struct DefinedClass {
        JS::PersistentRootedObject prototype;
        const JSClass* objectClass = nullptr;
    };

    JSObject* resolveOwner(const KesString& owner);
    JS::PropertyKey toKey(const KesString& name);
    JSObject* newFunction(ScriptFunction function, JSNative entry, unsigned flags = 0);
    JSObject* newArray(const ScriptValue::Array& elements);
    JSObject* newIntegers(ScriptValue::SharedIntegers integers);
    JSObject* newInstance(const std::shared_ptr<ScriptObject>& native);
    void defineMembers(JS::HandleObject target, const ScriptClass& description);
    void defineAccessors(JS::HandleObject target, const KesString& name, JS::HandleObject getter,
                         JS::HandleObject setter, bool enumerable);
    /// The setter of whatever scripts must not assign.
    const JS::PersistentRootedObject& refusal();

    CKesScript& m_engine;
    JSContext* m_context;
    JS::HandleObject m_global;
    std::deque<ScriptFunction> m_functions;  ///< the script's function objects point into it
    std::map<std::string, DefinedClass, std::less<>> m_classes;
    JS::PersistentRootedObject m_refusal;
    JS::PersistentRootedObject m_unavailable;  ///< the getter of unavailable indexes
    std::u16string m_scratch;
    bool m_hasNewObjects = false;
};

}  // namespace kes
