#pragma once

#include "runtime/datafiles/client/ItemHooks.h"

namespace pardo {

/// The runtime's item hooks with the value windows listening: every hook goes on to the hooks below, and a change of
/// a variable or field makes the open value windows show their values again once the events already waiting have
/// run, so that a method that changes a shown variable many times costs one refresh.
class ValueWindowHooks final : public ItemHooks {
public:
    explicit ValueWindowHooks(ItemHooks& next)
        : ItemHooks({.overridesValues = next.interests().overridesValues, .watchesChanges = true}), m_next(next) {}

    TypeDesc objectType(const ItemRef& item) override { return m_next.objectType(item); }
    void getObjectValue(const ItemRef& item, Value& value) override { m_next.getObjectValue(item, value); }
    void setObjectValue(const ItemRef& item, const Value& value) override { m_next.setObjectValue(item, value); }
    bool overriddenValue(const PlainItem& item, Value& value) override { return m_next.overriddenValue(item, value); }
    void notifyItemChanged(const PlainItem& item) override;

    /// Shows the values of every open value window again.
    static void refreshValueWindows();

private:
    ItemHooks& m_next;
};

}  // namespace pardo
