#pragma once

#include "kesbase/parse/script/CKesScript.h"
#include "tessnode/components/script/JSTable.h"
#include "tessnode/components/script/PortVariables.h"
#include "tessnode/engine/flow/CComponent.h"

namespace QRNClasses {

/// What the script component and the calculator have in common: the options, an engine of their own, which starts
/// in bind(), and the description of the component that their scripts see. A cancel interrupts the running script.
class ScriptedComponent : public CComponent {
public:
    bool cancel() override;

protected:
    explicit ScriptedComponent(const KesString& scriptFile = "");

    CKesScript& engine() { return m_engine; }
    JSTable::Handles& tableHandles() { return m_tableHandles; }
    /// `me.inrow[0]`
    int32_t currentInputRow() const { return m_inputVariables.rowCursor(0); }

    // These answer false with the reason in the engine; failWithScriptError() makes it the component's.

    bool defineClasses();
    /// `me.options` and the variables of the ports; `me` must exist.
    bool describeComponent(bool unqualifiedColumns);
    bool evaluate(const KesString& text) { return m_engine.evaluate(getName(), 1, text); }
    bool evaluate(const KesString& text, bool& value) { return m_engine.evaluate(getName(), 1, text, value); }
    bool runFile(const KesString& name);
    /// Runs "CompFuncs.js".
    bool loadLibrary() { return runFile("CompFuncs.js"); }

    /// Always false. An error that the script has raised before is the cause, and stays.
    bool failWithScriptError();

private:
    bool describeOptions();

    JSTable::Handles m_tableHandles;
    PortVariables m_inputVariables{"intab", "inrow"};
    PortVariables m_outputVariables{"outtab", "outrow"};
    CKesScript m_engine;  ///< last, because its natives refer to the members above
};

}  // namespace QRNClasses
