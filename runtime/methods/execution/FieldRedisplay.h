#pragma once

#include "runtime/foundation/core/Service.h"
#include "runtime/foundation/items/ItemRef.h"

namespace pardo {

/// The fields of open windows that show an item, which the window layer finds. A command that changes an item asks
/// for them to show its value again. The default answers as a runtime without windows.
class ItemFieldDisplay {
public:
    virtual ~ItemFieldDisplay() = default;

    /// Every field that shows the item, and the fields after it that follow a change, show their values again: in
    /// the first window instance only, or in every window.
    virtual void redisplayItemFields(const ItemRef& /*item*/, bool /*allWindows*/) {}
};

inline void redisplayItemFields(const ItemRef& item, bool allWindows) {
    Service<ItemFieldDisplay>::get().redisplayItemFields(item, allWindows);
}

}  // namespace pardo
