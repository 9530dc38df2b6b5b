#pragma once

#include "runtime/notation/NotationItem.h"

namespace pardo::paths {

/// The settings of the running process that methods read and switch (the root's $prefs): whether a library is open,
/// what a user break does, and the switches that commands turn on and off. It holds nothing of its own, so any two
/// such items are the same.
class PreferencesItem final : public NotationItem {
public:
    static constexpr int16_t kProperty = 75;

    PreferencesItem();
    std::unique_ptr<NotationItem> clone() const override { return std::make_unique<PreferencesItem>(*this); }
    PreferencesItem(const PreferencesItem& other) = default;

    bool isSame(const NotationObject& other) const override;
    void handleRequest(Request request, const CallRecord& call, Value& result) override;
};

}  // namespace pardo::paths
