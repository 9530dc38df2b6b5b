#include "tessnode/components/script/CJSComponent.h"

#include <memory>
#include <utility>

#include "kesbase/foundation/core/KesException.h"
#include "kesbase/foundation/log/Log.h"
#include "kesbase/foundation/text/Masking.h"
#include "tessnode/components/script/JSMe.h"

namespace QRNClasses {
namespace {

using kes::ScriptCall;
using kes::ScriptValue;

constexpr const char* kStepScript =
    " try {bResult = step();}"
    " catch(reason){"
    "   error(\"JavaScript Exception: \" + reason);"
    "   bResult=false;"
    "   deleteAllPortObjects();"
    " } bResult;";

}  // namespace

bool CJSComponent::addCondition(const KesString& portRef, const KesString& condition) {
    KES_ASSERT_AS(!portRef.isNull(), "pcPortRef != NULL");
    KES_ASSERT_AS(!condition.isNull(), "pcCalculation != NULL");
    m_conditions[portRef] = condition;
    return true;
}

bool CJSComponent::bind() {
    const KesString type = getOption("COMPONENT");
    const bool isSplitter = type.equalsIgnoreCase("DATASPLITTER");
    if (isSplitter && !checkConditions()) return false;

    const KesString scriptFile = getOption("ScriptFile");
    const bool bound = defineClasses() && engine().defineFunctions(globalFunctions()) &&
                       (scriptFile.isEmpty() || runFile(scriptFile)) &&
                       evaluate(kes::format("var me = new Component({});\n", JSMe::kHandle)) &&
                       engine().setGlobal("me.indo", ScriptValue::Array(static_cast<size_t>(getInputPortCount()))) &&
                       describeComponent(isSplitter) &&
                       (!type.equalsIgnoreCase("DATATRANSPOSER") || defineTransposerRules()) &&
                       (!isSplitter || defineSplitterRules()) && defineExecutorScript() && evaluate("bind()");
    return bound ? !hasError() : failWithScriptError();
}

bool CJSComponent::prepare() {
    bool ready = false;
    if (!loadLibrary() || !evaluate("prepare()", ready)) return failWithScriptError();
    return !hasError() && (ready || fail(KES_LOG_ERROR("The script's prepare() did not answer true.")));
}

bool CJSComponent::step() {
    bool goOn = false;
    return evaluate(kStepScript, goOn) && !engine().hasError() ? goOn : failWithScriptError();
}

/// Without this, a misspelt port name would send every row to the port that the rule was meant for.
bool CJSComponent::checkConditions() {
    for (const auto& [portRef, condition] : m_conditions) {
        const CPort* port = getPortByRef(portRef);
        if (!port || !port->isOutput()) return fail(KES_LOG_ERROR("The RULE's port '%s' is no output port.", portRef));
    }
    return true;
}

std::vector<kes::ScriptFunction> CJSComponent::globalFunctions() {
    const auto logAs = [this](const char* function, eLogType level) {
        return [this, function, level](ScriptCall& call) { writeLog(__LINE__, function, level, 0, call.text(0)); };
    };
    const auto error = [this](ScriptCall& call) {
        if (!hasError()) fail(call.text(0));
    };
    const auto popup = [this](ScriptCall& call) {
        const KesString title = call.count() == 2 ? call.text(0) : "Popup";
        writeLog(__LINE__, "popup", eLogType::Info, 0, kes::concat(title, ": ", call.text(call.count() - 1)));
    };
    return {
        {"error", error, {1}},
        {"warn", logAs("warn", eLogType::Warn), {1}},
        {"info", logAs("info", eLogType::Info), {1}},
        {"trace", logAs("trace", eLogType::Trace1), {1}},
        {"sleep", [](ScriptCall& call) { call.engine().sleep(call.number(0)); }, {1}},
        {"state", [](ScriptCall& call) { call.requireNumber(0); }, {1}},
        {"popup", popup, {1, 2}},
    };
}

/// `transRules` has a row for each MAP, with the columns NO, FROM, TO and CALCULATION.
bool CJSComponent::defineTransposerRules() {
    CKesMemTable given = getOptionTable("RULE");
    auto rules = std::make_unique<CKesMemTable>();
    for (size_t row = 0; row < given.getRowCount(); ++row) {
        rules->addRow();
        for (const char* name : {"NO", "FROM", "TO"})
            rules->addCol(kes::format("{}", given.getIntValue(given.getColNumberByName(name, true), row)));
        const KesString calculation = given.getKesStringValue(given.getColNumberByName("CALCULATION", true), row);
        rules->addCol(calculation.isNull() ? "" : calculation);
    }
    return engine().setGlobal("transRules", std::make_shared<JSTable>(JSTable::Kind::MemTable, std::move(rules)));
}

/// `me.rule` has a function for each output port with a condition, and the empty text for the others.
bool CJSComponent::defineSplitterRules() {
    const int outputs = getOutputPortCount();
    if (!engine().setGlobal("me.rule", ScriptValue::Array(static_cast<size_t>(outputs), ""))) return false;
    for (int number = 1; number <= outputs; ++number) {
        KesString condition = m_conditions[getOutputPort(number)->getRef()];
        condition.trimWS();
        if (!condition.isEmpty() &&
            !evaluate(kes::format("me.rule[{}] = function() {{return ({});}}; ", number - 1, condition)))
            return false;
    }
    return true;
}

bool CJSComponent::defineExecutorScript() {
    const KesString body = getOption("Script");
    KES_TRACE(3, "Script: %s", kes::maskSecrets(body));
    return evaluate(kes::concat("function executorScript()\n{\n", body, "\n}"));
}

}  // namespace QRNClasses
