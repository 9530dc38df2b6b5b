#pragma once

#include "kesbase/parse/script/ScriptBinding.h"
#include "kesbase/parse/script/engine/ScriptBridge.h"

namespace kes {

/// A ScriptCall over SpiderMonkey's argument vector, and the frame that every native function runs in.
class NativeCall final : public ScriptCall {
public:
    NativeCall(ScriptBridge& bridge, JSContext* context, const JS::CallArgs& arguments)
        : m_bridge(bridge), m_context(context), m_arguments(arguments) {}

    /// Checks the argument count, runs the body and turns exceptions into script errors. False ends the script.
    bool run(const ScriptFunction& function) noexcept;

    CKesScript& engine() const override { return m_bridge.engine(); }
    size_t count() const override { return m_arguments.length(); }
    Type type(size_t index) const override;
    std::u16string_view units(size_t index) override { return m_bridge.toUnits(argument(index)); }
    double number(size_t index) override;
    std::shared_ptr<ScriptObject> object(size_t index) const override;
    ScriptObject* self() const override;

    void setResult(const ScriptValue& value) override { m_arguments.rval().set(m_bridge.toScript(value)); }
    void setResultText(std::u16string_view text) override { m_arguments.rval().set(m_bridge.toScript(text)); }
    void setResultOfCall(const KesString& function, const ScriptValue::Array& arguments) override {
        m_arguments.rval().set(m_bridge.callGlobal(function, arguments));
    }

    void report(const KesString& message) override { m_bridge.report(message); }

private:
    JS::HandleValue argument(size_t index) const { return m_arguments.get(static_cast<unsigned>(index)); }
    void reportCurrentException();

    ScriptBridge& m_bridge;
    JSContext* m_context;
    const JS::CallArgs& m_arguments;
};

}  // namespace kes
