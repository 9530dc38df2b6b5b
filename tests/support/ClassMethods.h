#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/foundation/items/ItemAccess.h"
#include "runtime/library/Library.h"
#include "runtime/methods/execution/MethodInstance.h"
#include "runtime/shell/events/EventQueue.h"

namespace test {

/// Runs a method of the library's class of this name through the method queue, as the main loop does, until the
/// queue has nothing more to run; gives the class's number, none when the library has no such class.
inline std::optional<pardo::ClassNumber> runClassMethod(pardo::Library& library, std::string_view className,
                                                        int32_t method) {
    using namespace pardo;
    const auto found = library.findClass(className, {.includeOrdinary = true, .includeAll = true});
    if (!found) return std::nullopt;
    methodQueue().postFront(std::make_unique<MethodInstance>(&library, found->number, method));
    Service<MethodQueueHooks>::get().run(methodQueue());
    return found->number;
}

/// What a variable that the methods of the class see holds, as text; none when no variable has the name.
inline std::optional<std::string> classVariableText(pardo::Library& library, pardo::ClassNumber classNumber,
                                                    std::string_view name) {
    using namespace pardo;
    const MethodScope scope(&library, classNumber, 0);
    const auto item = itemNames().findItemByName(scope.itemScope(), name, {});
    if (!item) return std::nullopt;
    Value value;
    currentItems().getItemValue(*item, DataType::Character, kNoSubtype, value);
    return std::string(value.toText().view());
}

}  // namespace test
