#pragma once

#include <optional>
#include <string_view>

#include "runtime/foundation/core/Service.h"
#include "runtime/foundation/items/ItemAccess.h"

namespace pardo {
class Library;
}

namespace pardo::interop::dde {

/// What DDE links need of the layers above them: the items of a library by their names, method text run as a queued
/// method, and the application's state. The answers here are those of a runtime without a method engine: items are
/// looked up through the installed item names, no text runs and the state is none of the three that the System
/// topic reports.
class DdeHost {
public:
    virtual ~DdeHost() = default;

    virtual std::optional<ItemRef> resolveItem(Library* library, std::string_view name);
    /// Compiles the text in the library and queues it as a method; false when it does not compile.
    virtual bool queueMethodText(Library* /*library*/, std::string_view /*text*/) { return false; }
    /// 1 to 3 for the states that have a status text.
    virtual int applicationState() { return 0; }
    /// Data has arrived for the library's items: it waits to be posted as DDE events.
    virtual void ddeEventsWaiting() {}
    /// An advise loop of the library's link on the item started or ended.
    virtual void linkedItemsChanged(const Library* /*library*/, const ItemRef& /*item*/) {}
};

inline DdeHost& ddeHost() {
    return Service<DdeHost>::get();
}

}  // namespace pardo::interop::dde
