#include "tessnode/components/script/JSPort.h"

#include <functional>

#include "tessnode/components/script/JSDO.h"

namespace QRNClasses {
namespace {

using kes::ScriptCall;
using kes::ScriptFailure;

constexpr const char* kInvalidPortText = "Invalid port identifier.";

std::shared_ptr<JSDO> dataObjectArgument(ScriptCall& call) {
    if (call.isNull(0) || call.type(0) == ScriptCall::Type::Undefined)
        throw ScriptFailure("Parameter is not an object.");
    auto dataObject = std::dynamic_pointer_cast<JSDO>(call.object(0));
    if (!dataObject) throw ScriptFailure(kDataObjectGoneText);
    return dataObject;
}

CPort* findPort(const CComponent& component, const KesString& name) {
    if (CPort* port = component.getPortById(name)) return port;
    if (CPort* port = component.getPortByRef(name)) return port;
    throw ScriptFailure(kInvalidPortText);
}

}  // namespace

bool isConstructedByName(ScriptCall& call) {
    if (call.count() == 0) throw ScriptFailure("Parameter missing.");
    const bool byName = call.type(0) != ScriptCall::Type::Integer;
    if (call.count() != (byName ? 1 : 2)) throw ScriptFailure("Invalid parameter list.");
    return byName;
}

kes::ScriptClass JSPort::scriptClass(CComponent& component) {
    const auto construct = [&component](ScriptCall& call) {
        call.setResult(
            std::make_shared<JSPort>(isConstructedByName(call) ? findPort(component, call.text(0)) : nullptr));
    };
    const auto ask = [](auto question) {
        return [question](ScriptCall& call) { call.setResult(std::invoke(question, call.selfAs<JSPort>().port())); };
    };
    const auto method = [](void (JSPort::*operation)(ScriptCall&)) {
        return [operation](ScriptCall& call) { (call.selfAs<JSPort>().*operation)(call); };
    };
    return {
        .constructor = {"Port", construct},
        .properties =
            {
                {"empty", ask(&CPort::allEmpty)},
                {"endOfData", ask(&CPort::isEndOfData)},
                {"name", ask([](const CPort& port) { return port.getName(Naming::Name); })},
                {"connected", ask(&CPort::hasConnections)},
                {"refname", ask(&CPort::getRef)},
                {"error", ask(&CPort::allReleased)},
            },
        .methods =
            {
                {"pop", method(&JSPort::pop), {0}},
                {"peek", method(&JSPort::peek), {0}},
                {"push", method(&JSPort::push), {1}},
                {"recycle", method(&JSPort::recycle), {1}},
                {"setEndOfData", method(&JSPort::setEndOfData), {0}},
                {"setError", method(&JSPort::setError), {0}},
            },
    };
}

CPort& JSPort::port() const {
    if (!m_port) throw ScriptFailure(kInvalidPortText);
    return *m_port;
}

int JSPort::number() const {
    const CComponent& component = *port().getComponent();
    const auto portAt = m_port->isInput() ? &CComponent::getInputPort : &CComponent::getOutputPort;
    int number = 1;
    while ((component.*portAt)(number) != m_port) ++number;
    return number;
}

void JSPort::pop(ScriptCall& call) {
    if (port().isInput()) {
        Block block = m_port->getComponent()->readBlock(number());
        return call.setResult(block ? std::make_shared<JSDO>(std::move(block), true) : nullptr);
    }
    if (m_lastPopped && m_lastPopped->isShared()) m_lastPopped->drop();
    m_lastPopped = std::make_shared<JSDO>(m_port->pop(), false);
    call.setResult(m_lastPopped);
}

void JSPort::peek(ScriptCall& call) {
    Block block = port().peek();
    if (!block) throw ScriptFailure("peek() returned NULL.");
    call.setResult(std::make_shared<JSDO>(std::move(block), m_port->isInput()));
}

/// A flow that was broken off cancels the component, which interrupts the script.
void JSPort::push(ScriptCall& call) {
    const auto dataObject = dataObjectArgument(call);
    if (!port().isOutput()) throw ScriptFailure("Only an output port can push.");
    dataObject->markShared();
    call.setResult(m_port->getComponent()->pushBlock(number(), dataObject->block()));
}

void JSPort::recycle(ScriptCall& call) {
    port().recycle(dataObjectArgument(call)->release());
    call.setResult(true);
}

void JSPort::setEndOfData(ScriptCall& /*call*/) {
    port().setEndOfData();
}

void JSPort::setError(ScriptCall& /*call*/) {
    CComponent& component = *port().getComponent();
    if (!component.hasError()) component.fail(kes::format("The script set port '{}' to error.", m_port->getName()));
}

}  // namespace QRNClasses
