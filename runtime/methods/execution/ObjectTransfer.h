#pragma once

#include "runtime/foundation/core/Service.h"
#include "runtime/foundation/items/ItemRef.h"
#include "runtime/foundation/values/Value.h"

namespace pardo {

/// How an object reaches an item: a live item of the object model is given it, an object variable keeps it. The
/// notation gives the answers; without it nothing takes an object.
class ObjectTransfer {
public:
    virtual ~ObjectTransfer() = default;

    /// Makes `value` an object value, wrapping whatever it held, and hands it to the item that `reference` names,
    /// following an item-reference variable once. False when nothing took it.
    virtual bool getObjectFromReference(const ItemScope& /*scope*/, const ItemRef& /*reference*/, Value& /*value*/) {
        return false;
    }
};

inline ObjectTransfer& objectTransfer() {
    return Service<ObjectTransfer>::get();
}

}  // namespace pardo
