/*
 * Builds what scripts see of a component and passes script failures on to it. defineClasses()
 * starts the engine and registers the classes, and describeComponent() then fills in the options
 * and the port variables; each step runs only if the one before succeeded. Working on a context
 * passed in lets the same steps serve several engines.
 */
#include "tessnode/components/script/ScriptedComponent.h"

#include <algorithm>
#include <vector>

#include "kesbase/foundation/log/Log.h"
#include "kesbase/foundation/util/Dump.h"
#include "tessnode/components/script/JSDO.h"
#include "tessnode/components/script/JSMe.h"
#include "tessnode/components/script/JSOption.h"
#include "tessnode/components/script/JSPort.h"

namespace QRNClasses {

ScriptedComponent::ScriptedComponent(const KesString& scriptFile) {
    declareOption("Script");
    declareOption("Rule");
    declareOption("ScriptFile", scriptFile);
    declareOption("Debug", "0");
    declareOption("Debugger", "no");
    declareOption("ProcessBlock", "0");
}

bool ScriptedComponent::cancel() {
    CComponent::cancel();
    // Reaches the component's own engine only, not one in another ScriptContext.
    m_context.engine.interrupt();
    return true;
}

bool ScriptedComponent::defineClasses(ScriptContext& context) {
    // The Table class refers to the handles of this very context, so the list is built anew for
    // each one.
    const kes::ScriptClass classes[] = {
        JSMe::scriptClass(*this), JSPort::scriptClass(*this),
        JSDO::scriptClass(),      JSTable::tableClass(context.tableHandles),
        JSTable::memTableClass(), JSOption::scriptClass(*this),
        JSTable::viewClass(),
    };
    CKesScript& engine = context.engine;
    return engine.initialize() && std::all_of(std::begin(classes), std::end(classes),
                                              [&](const auto& description) { return engine.defineClass(description); });
}

bool ScriptedComponent::describeComponent(ScriptContext& context, bool unqualifiedColumns) {
    std::vector<const CPort*> inputs;
    std::vector<const CPort*> outputs;
    // Ports count from 1 here and from 0 in the script: input port 1 becomes me.intab[0].
    for (int number = 1; number <= getInputPortCount(); ++number) inputs.push_back(getInputPort(number));
    for (int number = 1; number <= getOutputPortCount(); ++number) outputs.push_back(getOutputPort(number));
    CKesScript& engine = context.engine;
    // define() must come before defineUnqualified(), which walks the ports it has stored.
    return describeOptions(engine) && context.inputVariables.define(engine, std::move(inputs)) &&
           context.outputVariables.define(engine, std::move(outputs)) &&
           (!unqualifiedColumns || context.inputVariables.defineUnqualified(engine));
}

bool ScriptedComponent::describeOptions(CKesScript& engine) {
    CKesMemTable options = getShownOptions();
    KES_TRACE(3, "Script Component Options: \n%s", dumpTable(options));
    for (size_t row = 0; row < options.getRowCount(); ++row) {
        const KesString name = options.getKesStringValue(0, row);
        if (name == "SCRIPT" || name == "DESCRIPTION") continue;
        KesString value = getOption(name);
        // Each line break character becomes a blank, so a carriage return with a line feed arrives
        // as two blanks.
        value.replace('\n', ' ');
        value.replace('\r', ' ');
        if (!engine.setProperty("me.options", name, value)) return false;
    }
    return true;
}

bool ScriptedComponent::runFile(ScriptContext& context, const KesString& name) {
    KesString ignored;
    return context.engine.compileFile(name, ignored);
}

bool ScriptedComponent::failWithScriptError() {
    return !hasError() && fail(m_context.engine.getLastErrorText());
}

}  // namespace QRNClasses
