#pragma once

#include "runtime/notation/NotationItem.h"

namespace pardo::paths {

/// The root's properties for the objects of the calling method and of the application.
namespace scope_object {
constexpr int16_t kInstance = 61;
constexpr int16_t kField = 62;
constexpr int16_t kClass = 63;
constexpr int16_t kLibrary = 64;
constexpr int16_t kDataFile = 65;
constexpr int16_t kWindow = 66;
constexpr int16_t kCurrentLibrary = 67;
constexpr int16_t kTopWindow = 76;

constexpr bool isScopeObject(int16_t code) {
    return (code >= kInstance && code <= kCurrentLibrary) || code == kTopWindow;
}
}  // namespace scope_object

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

/// A root property that stands for an object of the calling method or of the application: its class, its library,
/// the current library and the others. Which object that is depends on the scope of each use, so the item is
/// resolved there; a request sent to it as it stands is answered by the object of the request's scope.
class ScopeObjectItem final : public NotationItem {
public:
    explicit ScopeObjectItem(int16_t propertyCode);
    std::unique_ptr<NotationItem> clone() const override { return std::make_unique<ScopeObjectItem>(*this); }
    ScopeObjectItem(const ScopeObjectItem& other) = default;

    bool isAvailable() const override { return false; }
    Resolution resolveSegment(std::unique_ptr<NotationItem> current, const ItemScope& scope) const override;
    void handleRequest(Request request, const CallRecord& call, Value& result) override;

    /// The object that the property stands for in the scope, below a root; null when there is none.
    static std::unique_ptr<NotationItem> objectFor(int16_t propertyCode, const ItemScope& scope);

private:
    /// The receiver's chain with the object in place of this segment; the object alone when the receiver is not
    /// below this segment.
    std::unique_ptr<NotationItem> receiverOn(std::unique_ptr<NotationItem> object, const NotationItem* receiver) const;
};

}  // namespace pardo::paths
