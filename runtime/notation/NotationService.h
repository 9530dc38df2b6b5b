#pragma once

#include <memory>

#include "runtime/datafiles/client/ItemHooks.h"
#include "runtime/foundation/core/Handle.h"
#include "runtime/foundation/items/NotationObject.h"
#include "runtime/methods/execution/ObjectTransfer.h"

namespace pardo::paths {

class NotationItem;

/// The notation as the layers below see it: paths read from text and from their stored form, and the values of
/// references whose live object is a notation item, and the objects that items take. The runtime installs one as all
/// three services; while it lives, it answers for the method engine which class a path names.
class NotationService final : public Notation, public ItemHooks, public ObjectTransfer {
public:
    NotationService();
    ~NotationService() override;
    NotationService(const NotationService&) = delete;
    NotationService& operator=(const NotationService&) = delete;

    // Notation
    std::unique_ptr<NotationObject> newItemForReference(const PlainItem& item) override;
    ItemScope currentScope() override;
    Path readObjectPath(const ItemScope& scope, Bytes bytes) override;
    KeptPath keptObjectPath(const ItemScope& scope, Bytes bytes) override;
    Path parseNotationPath(const ItemScope& scope, std::string_view text, bool lookupFailed, int extra,
                           TextError& error) override;
    std::string argumentCountMessage() override;

    // ItemHooks
    TypeDesc objectType(const ItemRef& item) override;
    void getObjectValue(const ItemRef& item, Value& value) override;
    void setObjectValue(const ItemRef& item, const Value& value) override;

    // ObjectTransfer
    bool getObjectFromReference(const ItemScope& scope, const ItemRef& reference, Value& value) override;

private:
    class Classes;
    class KeptPaths;
    /// The resolved chain of a reference's live object, or null.
    NotationItem* resolvedItem(const ItemRef& reference);

    std::unique_ptr<Classes> m_classes;
    std::unique_ptr<KeptPaths> m_kept;
    /// A calculation asks the same reference again and again: the object seen last, as an item of ours or null.
    Handle<NotationObject> m_lastObject;
    const NotationItem* m_lastItem = nullptr;
};

}  // namespace pardo::paths
