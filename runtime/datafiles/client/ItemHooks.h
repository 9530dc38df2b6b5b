#pragma once

#include <utility>

#include "runtime/foundation/core/Service.h"
#include "runtime/foundation/items/ItemRef.h"
#include "runtime/foundation/values/Value.h"

namespace pardo {

/// Where higher layers take part in reading and writing items. The methods here answer for a runtime without notation,
/// libraries or development tools.
class ItemHooks {
public:
    /// The hooks that an implementation answers beyond these defaults. Reads and writes through kept places, which
    /// methods make many times a line, ask only the hooks named here: whoever overrides overriddenValue() or
    /// notifyItemChanged() says so.
    struct Interests {
        bool overridesValues = false;
        bool watchesChanges = false;
    };

    ItemHooks() = default;
    explicit ItemHooks(Interests interests) : m_interests(interests) {}
    virtual ~ItemHooks() = default;

    const Interests& interests() const { return m_interests; }

    // For references whose live object is no variable or field.

    virtual TypeDesc objectType(const ItemRef& /*item*/) { return {}; }
    virtual void getObjectValue(const ItemRef& /*item*/, Value& value) { value.setEmptyOfType(DataType::Character, 0); }
    virtual void setObjectValue(const ItemRef& /*item*/, const Value& /*value*/) {}

    /// True when the item's library has put another value in its place for the time being, which is then given.
    virtual bool overriddenValue(const PlainItem& /*item*/, Value& /*value*/) { return false; }

    /// Called after each assignment to a variable or field, for whoever watches items.
    virtual void notifyItemChanged(const PlainItem& /*item*/) {}

protected:
    /// For hooks whose listeners come and go: while none listens, assignments need not call notifyItemChanged().
    void setWatchesChanges(bool watching) { m_interests.watchesChanges = watching; }

private:
    Interests m_interests;
};

inline ItemHooks& itemHooks() {
    return Service<ItemHooks>::get();
}

/// The item-change notification: while it is off, assignments tell the hooks nothing.
inline bool& itemChangeNotification() {
    static bool on = true;
    return on;
}

/// Switches the item-change notification off for the length of a scope, as imports do around their assignments.
class QuietAssignments {
public:
    QuietAssignments() : m_was(std::exchange(itemChangeNotification(), false)) {}
    QuietAssignments(const QuietAssignments&) = delete;
    QuietAssignments& operator=(const QuietAssignments&) = delete;
    ~QuietAssignments() { itemChangeNotification() = m_was; }

private:
    bool m_was;
};

}  // namespace pardo
