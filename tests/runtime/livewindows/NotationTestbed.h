#pragma once

#include <string>

#include "../windows/WindowTestbed.h"
#include "runtime/notation/NotationItem.h"
#include "runtime/notation/NotationService.h"

namespace pardo {

/// A window testbed whose methods reach the runtime's objects by notation, and helpers that send one request to an
/// item. The Start class's methods leave what they found in the library variable `result`.
class NotationTestbed : public WindowTestbed {
protected:
    using WindowTestbed::WindowTestbed;

    /// Runs method `method` of Start and gives the result it left.
    std::string run(int32_t method) {
        runMethod("Start", method);
        return variable("Start", "result");
    }

    /// A property of the item, as text.
    static std::string ask(paths::NotationItem& item, int16_t property) {
        Value result;
        item.sendRequest(paths::Request{{property}}, {}, result);
        return std::string(result.toText().view());
    }

    static void assign(paths::NotationItem& item, int16_t property, int32_t value) {
        const Value argument = Value::ofInt(value);
        paths::CallRecord call;
        call.values = std::span<const Value>(&argument, 1);
        Value result;
        item.sendRequest(paths::Request{{property, paths::property::kAssign}}, call, result);
    }

    paths::NotationService notation;
    Service<Notation>::Scope notationInstalled{notation};
    Service<ItemHooks>::Scope hooksInstalled{notation};
};

}  // namespace pardo
