#pragma once

#include <cstdint>
#include <string_view>

#include "kesbase/parse/script/ScriptBinding.h"
#include "tessnode/engine/flow/CComponent.h"

namespace QRNClasses {

/// The native side of the script class Component, whose one object is `me`.
class JSMe final : public kes::ScriptObject {
public:
    /// The handle of the component that owns the engine; a script can reach no other.
    static constexpr int32_t kHandle = 1;

    /// The component must outlive the engine.
    static kes::ScriptClass scriptClass(CComponent& component);

    explicit JSMe(CComponent& component) : m_component(component) {}

    std::string_view className() const override { return "Component"; }

private:
    static void getOption(kes::ScriptCall& call);
    void waitForInput(kes::ScriptCall& call);

    CComponent& m_component;
    int m_lastReadyInput = 0;
};

}  // namespace QRNClasses
