#include "tessnode/components/script/JSOption.h"

#include <memory>

#include "tessnode/components/script/JSPort.h"

namespace QRNClasses {

using kes::ScriptCall;

kes::ScriptClass JSOption::scriptClass(const CComponent& component) {
    const auto construct = [&component](ScriptCall& call) {
        KesString value;
        if (isConstructedByName(call) && !component.getOption(call.text(0), value))
            throw kes::ScriptFailure("Invalid option identifier.");
        call.setResult(std::make_shared<JSOption>(!value.isEmpty()));
    };
    return {
        .constructor = {"Option", construct},
        .properties = {{"size", [](ScriptCall& call) { call.setResult(call.selfAs<JSOption>().m_hasValue); }}},
    };
}

}  // namespace QRNClasses
