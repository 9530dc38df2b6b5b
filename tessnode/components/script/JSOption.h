#pragma once

#include <string_view>

#include "kesbase/parse/script/ScriptBinding.h"
#include "tessnode/engine/flow/CComponent.h"

namespace QRNClasses {

/// The native side of the script class Option, whose `size` tells whether an option of the component has a value.
class JSOption final : public kes::ScriptObject {
public:
    /// The component must outlive the engine.
    static kes::ScriptClass scriptClass(const CComponent& component);

    explicit JSOption(bool hasValue) : m_hasValue(hasValue) {}

    std::string_view className() const override { return "Option"; }

private:
    bool m_hasValue;
};

}  // namespace QRNClasses
