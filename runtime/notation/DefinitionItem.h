#pragma once

#include <memory>

#include "runtime/notation/NotationItem.h"

namespace pardo::paths {

/// The definition of a variable: its name, description and type, read from the definitions of its group and, for
/// the variables of a library or class, changed there and written to the library file.
class DefinitionItem final : public NotationItem {
public:
    explicit DefinitionItem(const PlainItem& item, int16_t propertyCode = property::kNone);
    DefinitionItem(const DefinitionItem& other) = default;
    const PlainItem& item() const { return m_item; }
    std::optional<int32_t> referenceNumber() const override { return m_item.item; }
    void setReferenceNumber(int32_t number) override { m_item.item = static_cast<int16_t>(number); }

    std::unique_ptr<NotationItem> clone() const override { return std::make_unique<DefinitionItem>(*this); }
    bool sameFields(const NotationItem& other) const override;
    void handleRequest(Request request, const CallRecord& call, Value& result) override;
    bool appendSegmentTokens(PathWriter& out) const override;

private:
    bool answer(Request request, const CallRecord& call, Value& result) const;
    /// The parts of the definition that a method can change; false when it was refused.
    bool assign(int16_t code, const CallRecord& call) const;

    PlainItem m_item;
};

/// The definition item of a variable, below the group of definitions of its library or class.
std::unique_ptr<NotationItem> makeDefinitionItem(const PlainItem& item);

}  // namespace pardo::paths
