#pragma once

#include "runtime/notation/NotationItem.h"

namespace pardo::paths {

/// The runtime-wide settings (the root's $runtime). It holds nothing of its own: every property reads or writes a
/// setting of the process, so any two such items are the same.
class RuntimeOptionsItem final : public NotationItem {
public:
    static constexpr int16_t kProperty = 74;

    RuntimeOptionsItem();
    std::unique_ptr<NotationItem> clone() const override { return std::make_unique<RuntimeOptionsItem>(*this); }
    RuntimeOptionsItem(const RuntimeOptionsItem& other) = default;

    bool isSame(const NotationObject& other) const override;
    void handleRequest(Request request, const CallRecord& call, Value& result) override;
};

/// The flags that a runtime keeps for the parts that read them, and the flag that new untitled libraries copy.
struct RuntimeFlags {
    bool flags[7] = {};
    bool newLibrarySetting = false;
    bool oldLook = false;
};
RuntimeFlags& runtimeFlags();

}  // namespace pardo::paths
