#pragma once

#include "kesbase/parse/script/CKesScript.h"
#include "tessnode/components/script/JSTable.h"
#include "tessnode/components/script/PortVariables.h"
#include "tessnode/engine/flow/CComponent.h"

namespace QRNClasses {

/// What the scripts of one thread see: an engine, which runs them on a thread of its own, the tables that they can
/// name, and the variables of the ports. A component has one; the calculator makes one more for each extra worker.
struct ScriptContext {
    JSTable::Handles tableHandles;
    PortVariables inputVariables{"intab", "inrow"};
    PortVariables outputVariables{"outtab", "outrow"};
    CKesScript engine;  ///< last, because its natives refer to the members above
};

/// What the script component and the calculator have in common: the options, an engine of their own, which starts
/// in bind(), and the description of the component that their scripts see. A cancel interrupts the running script.
///
/// Each operation works on the component's own context, or on one that the caller names.
class ScriptedComponent : public CComponent {
public:
    bool cancel() override;

protected:
    explicit ScriptedComponent(const KesString& scriptFile = "");

    ScriptContext& context() { return m_context; }
    CKesScript& engine() { return m_context.engine; }
    JSTable::Handles& tableHandles() { return m_context.tableHandles; }
    /// `me.inrow[0]`
    static int32_t currentInputRow(const ScriptContext& context) { return context.inputVariables.rowCursor(0); }
    int32_t currentInputRow() const { return currentInputRow(m_context); }

    // These answer false with the reason in the engine; failWithScriptError() makes it the component's.

    bool defineClasses() { return defineClasses(m_context); }
    bool defineClasses(ScriptContext& context);
    /// `me.options` and the variables of the ports; `me` must exist.
    bool describeComponent(bool unqualifiedColumns) { return describeComponent(m_context, unqualifiedColumns); }
    bool describeComponent(ScriptContext& context, bool unqualifiedColumns);
    bool evaluate(const KesString& text) { return evaluate(m_context, text); }
    bool evaluate(ScriptContext& context, const KesString& text) { return context.engine.evaluate(getName(), 1, text); }
    bool evaluate(const KesString& text, bool& value) { return m_context.engine.evaluate(getName(), 1, text, value); }
    bool runFile(const KesString& name) { return runFile(m_context, name); }
    bool runFile(ScriptContext& context, const KesString& name);
    /// Runs "CompFuncs.js".
    bool loadLibrary() { return runFile("CompFuncs.js"); }
    bool loadLibrary(ScriptContext& context) { return runFile(context, "CompFuncs.js"); }

    /// Always false. An error that the script has raised before is the cause, and stays.
    bool failWithScriptError();

private:
    bool describeOptions(CKesScript& engine);

    ScriptContext m_context;
};

}  // namespace QRNClasses
