#pragma once

#include "runtime/methods/execution/QueuedInput.h"

namespace pardo {

/// Queued input reaches the fields of the open window instances: a field number of the top one, or the first field
/// that shows the named item, in window order.
class WindowInputFields final : public InputFields {
public:
    ScreenObject* findInputField(const ItemScope& scope, std::string_view name) override;
};

}  // namespace pardo
