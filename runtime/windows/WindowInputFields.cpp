/*
 * Looks up a field by name for queued input and turns a failed lookup into null.
 */
#include "runtime/windows/WindowInputFields.h"

#include "runtime/windows/WindowInstance.h"

namespace pardo {

ScreenObject* WindowInputFields::findInputField(const ItemScope& scope, std::string_view name) {
    const std::optional<NamedField> found = findFieldByName(scope, name, true, false);
    return found ? found->field : nullptr;
}

}  // namespace pardo
