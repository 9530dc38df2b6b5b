#pragma once

#include <string_view>

#include "runtime/foundation/core/Service.h"
#include "runtime/foundation/items/ItemScope.h"

namespace pardo {

class ScreenObject;

/// The fields of open windows that queued input reaches by name, which the window layer finds. The default answers
/// as a runtime without windows.
class InputFields {
public:
    virtual ~InputFields() = default;

    /// The field of an open window that the name (or field number) gives in the scope; null when none does.
    virtual ScreenObject* findInputField(const ItemScope& /*scope*/, std::string_view /*name*/) { return nullptr; }
};

/// The field that queued input goes to, once the events that give it the focus are queued; null, and nothing
/// queued, when the name gives no field or the field is disabled.
ScreenObject* findFieldForInput(const ItemScope& scope, std::string_view name);
/// Queues the events that make the field the current one: of a grid's cell field with `inGrid`.
void queueFieldFocus(ScreenObject& field, bool inGrid);

/// Moves the input that methods queued, and that has not run yet, to the front of the method queue in its order:
/// a method that waits for the user at the front of the queue takes it as the user's, where it would otherwise wait
/// behind the method for ever.
void takeQueuedInputAhead();

/// The commands that queue input for the windows as if the user had given it: Escape, the focus of a field, clicks,
/// typed keys, Enter, scrolling, Tab and quitting the runtime (399 to 407).
void registerQueuedInputCommands();

}  // namespace pardo
