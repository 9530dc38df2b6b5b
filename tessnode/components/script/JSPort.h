#pragma once

#include <memory>
#include <string_view>

#include "kesbase/parse/script/ScriptBinding.h"
#include "tessnode/engine/flow/CComponent.h"

namespace QRNClasses {

class JSDO;

/// The native side of the script class Port. Blocks pass through the component, which counts them.
class JSPort final : public kes::ScriptObject {
public:
    /// The component must outlive the engine.
    static kes::ScriptClass scriptClass(CComponent& component);

    /// Without a port, every operation fails.
    explicit JSPort(CPort* port) : m_port(port) {}

    std::string_view className() const override { return "Port"; }

private:
    CPort& port() const;
    int number() const;

    void pop(kes::ScriptCall& call);
    void peek(kes::ScriptCall& call);
    void push(kes::ScriptCall& call);
    void recycle(kes::ScriptCall& call);
    void setEndOfData(kes::ScriptCall& call);
    void setError(kes::ScriptCall& call);

    CPort* m_port;
    /// The output block handed out last. Once pushed it stays readable until the next pop, which lets it go.
    std::shared_ptr<JSDO> m_lastPopped;
};

/// Whether the arguments of `new Port` or `new Option` are a name, as opposed to two numbers; fails when they are
/// neither.
bool isConstructedByName(kes::ScriptCall& call);

}  // namespace QRNClasses
