#pragma once

#include "runtime/datafiles/client/ItemHooks.h"

namespace pardo {

/// The runtime's item hooks with the value windows listening: every hook goes on to the hooks below, and a change of
/// a variable or field makes the open value windows show their values again once the events already waiting have
/// run, so that a method that changes a shown variable many times costs one refresh. While no value window exists,
/// it asks to hear of changes only if the hooks below do.
class ValueWindowHooks final : public ItemHooks {
public:
    explicit ValueWindowHooks(ItemHooks& next);
    ValueWindowHooks(const ValueWindowHooks&) = delete;
    ValueWindowHooks& operator=(const ValueWindowHooks&) = delete;
    ~ValueWindowHooks() override;

    TypeDesc objectType(const ItemRef& item) override { return m_next.objectType(item); }
    void getObjectValue(const ItemRef& item, Value& value) override { m_next.getObjectValue(item, value); }
    void setObjectValue(const ItemRef& item, const Value& value) override { m_next.setObjectValue(item, value); }
    bool overriddenValue(const PlainItem& item, Value& value) override { return m_next.overriddenValue(item, value); }
    void notifyItemChanged(const PlainItem& item) override;

    /// Shows the values of every open value window again.
    static void refreshValueWindows();
    /// Called as a value window is made or goes.
    static void valueWindowsChanged();

private:
    void updateInterest();

    ItemHooks& m_next;
    static inline ValueWindowHooks* s_installed = nullptr;
};

}  // namespace pardo
