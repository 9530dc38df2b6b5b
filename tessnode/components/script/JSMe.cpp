#include "tessnode/components/script/JSMe.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "tessnode/components/script/JSPort.h"

namespace QRNClasses {
namespace {

using kes::ScriptCall;
using kes::ScriptFailure;

kes::ScriptValue portObjects(const CComponent& component, int count, CPort* (CComponent::*portAt)(int) const) {
    kes::ScriptValue::Array ports;
    for (int number = 1; number <= count; ++number)
        ports.emplace_back(std::make_shared<JSPort>((component.*portAt)(number)));
    return ports;
}

void getOptionTable(ScriptCall& /*call*/) {
    throw ScriptFailure("Internal error. This function(JSMe::getOptionTable) is not allowed.");
}

}  // namespace

kes::ScriptClass JSMe::scriptClass(CComponent& component) {
    const auto construct = [&component](ScriptCall& call) {
        if (call.leadingInteger(0) != kHandle) throw ScriptFailure("Invalid component handle.");
        call.setResult(std::make_shared<JSMe>(component));
    };
    const auto inputs = [&component](ScriptCall& call) {
        call.setResult(portObjects(component, component.getInputPortCount(), &CComponent::getInputPort));
    };
    const auto outputs = [&component](ScriptCall& call) {
        call.setResult(portObjects(component, component.getOutputPortCount(), &CComponent::getOutputPort));
    };
    return {
        .constructor = {"Component", construct, {.least = 1, .strict = true}},
        .properties =
            {
                {.name = "instance", .get = [](ScriptCall& call) { call.setResult(kHandle); }, .enumerable = false},
                {.name = "output", .get = outputs, .readOnce = true},
                {.name = "input", .get = inputs, .readOnce = true},
                {"name", [&component](ScriptCall& call) { call.setResult(component.getName(Naming::Name)); }},
                {"state", [](ScriptCall& call) { call.setResult("Undefined"); }},
            },
        .methods =
            {
                {"getOption", getOption, {1}},
                {"getOptionTable", getOptionTable, {1}},
                {"waitForInput", [](ScriptCall& call) { call.selfAs<JSMe>().waitForInput(call); }, {0}},
            },
    };
}

void JSMe::getOption(ScriptCall& call) {
    const auto* self = dynamic_cast<const JSMe*>(call.self());
    if (!self) throw ScriptFailure(kes::format("Internal error. Assertion failed {}:{}", __FILE__, __LINE__));
    KesString value;
    call.setResult(self->m_component.getOption(call.text(0), value) ? value : KesString::null());
}

/// Answers the index of an input port whose pop() will not wait, or -1 when all have ended. The ports take turns.
void JSMe::waitForInput(ScriptCall& call) {
    const int count = m_component.getInputPortCount();
    std::vector<CPort*> inTurn;
    for (int i = 1; i <= count; ++i) inTurn.push_back(m_component.getInputPort((m_lastReadyInput + i) % count + 1));

    const auto ready = std::find(inTurn.begin(), inTurn.end(), CPort::waitForAny(inTurn));
    if (ready == inTurn.end()) return call.setResult(-1);
    m_lastReadyInput = (m_lastReadyInput + 1 + static_cast<int>(ready - inTurn.begin())) % count;
    call.setResult(m_lastReadyInput);
}

}  // namespace QRNClasses
