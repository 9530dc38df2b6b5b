#pragma once

#include "runtime/datafiles/client/ItemHooks.h"
#include "runtime/foundation/items/NotationObject.h"

namespace pardo::paths {

/// The notation as the layers below see it: paths read from text and from their stored form, and the values of
/// references whose live object is a notation item. The runtime installs one as both services.
class NotationService final : public Notation, public ItemHooks {
public:
    // Notation
    std::unique_ptr<NotationObject> newItemForReference(const PlainItem& item) override;
    ItemScope currentScope() override;
    Path readObjectPath(const ItemScope& scope, Bytes bytes) override;
    Path parseNotationPath(const ItemScope& scope, std::string_view text, bool lookupFailed, int extra,
                           TextError& error) override;
    std::string argumentCountMessage() override;

    // ItemHooks
    TypeDesc objectType(const ItemRef& item) override;
    void getObjectValue(const ItemRef& item, Value& value) override;
    void setObjectValue(const ItemRef& item, const Value& value) override;
};

}  // namespace pardo::paths
