#pragma once

#include "runtime/foundation/items/ItemRef.h"
#include "runtime/notation/NotationItem.h"

namespace pardo::paths {

/// A variable, field or constant, named by its scope, group code and item number. Its value is the item's own.
class VariableItem final : public NotationItem {
public:
    VariableItem(const PlainItem& item, int16_t propertyCode = property::kNone);
    const PlainItem& item() const { return m_item; }

    std::unique_ptr<NotationItem> clone() const override { return std::make_unique<VariableItem>(*this); }
    bool sameFields(const NotationItem& other) const override;
    void handleRequest(Request request, const CallRecord& call, Value& result) override;
    bool appendSegmentTokens(PathWriter& out) const override;
    std::optional<PlainItem> dataReference(ResolveFlags flags, const ItemScope& scope) const override;

private:
    ItemRef reference() const { return ItemRef(m_item); }

    PlainItem m_item;
};

/// Answers the group methods of the variables of one group code, seen from the caller's scope: by name (40), by
/// number (41), the first (42) and the one after another (47).
bool answerVariablesGroup(int32_t group, int16_t method, const CallRecord& call, Value& result);

}  // namespace pardo::paths
