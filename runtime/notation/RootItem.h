#pragma once

#include "runtime/notation/NotationItem.h"

namespace pardo::paths {

/// The start of every path. Written out it is the property $root; in front of a path that starts elsewhere it is
/// implicit. Any two roots are the same.
class RootItem final : public NotationItem {
public:
    RootItem();
    std::unique_ptr<NotationItem> clone() const override { return std::make_unique<RootItem>(*this); }
    RootItem(const RootItem& other) = default;

    void handleRequest(Request request, const CallRecord& call, Value& result) override;
    std::unique_ptr<NotationItem> makeChild(int16_t code) const override;
};

}  // namespace pardo::paths
