#pragma once

#include "runtime/library/LibraryClass.h"
#include "runtime/notation/NotationItem.h"

namespace pardo::paths {

/// One class of an open library as a member of the library's groups of classes, whatever its kind: its name,
/// description, kind, dates and flags, its variables and its methods. Once the library is closed or the class
/// deleted, the item answers only what every item does.
class GenericClassItem final : public NotationItem {
public:
    GenericClassItem(const ClassRef& ref, LibraryClassKind kind, int16_t propertyCode = property::kNone);
    const ClassRef& ref() const { return m_ref; }
    /// A file class's number, by which fields and paths name it.
    std::optional<int32_t> referenceNumber() const override;
    void setReferenceNumber(int32_t number) override;
    LibraryClassKind kind() const { return m_kind; }
    /// The library is open and has the class.
    bool isValid() const;

    std::unique_ptr<NotationItem> clone() const override { return std::make_unique<GenericClassItem>(*this); }
    GenericClassItem(const GenericClassItem& other) = default;
    bool sameFields(const NotationItem& other) const override;
    void handleRequest(Request request, const CallRecord& call, Value& result) override;
    bool appendSegmentTokens(PathWriter& out) const override;
    std::unique_ptr<NotationItem> makeChild(int16_t code) const override;

private:
    ClassRef m_ref;
    LibraryClassKind m_kind;
};

/// Both name the same class of the same library.
inline bool sameClass(const ClassRef& first, const ClassRef& second) {
    return first.library == second.library && first.number == second.number;
}

/// The class's library is open, or is the one of the running method, and the library has the class.
bool isLiveClass(const ClassRef& ref);

/// A class item below its library's group of classes of its kind.
std::unique_ptr<NotationItem> makeGenericClassItem(const ClassRef& ref, LibraryClassKind kind);

/// The class item of the class of the running method, or none.
std::unique_ptr<NotationItem> makeScopeClassItem(const ItemScope& scope);

/// The groups of a library's classes: one property for each kind, and one for all of them.
bool isClassGroup(int16_t property);
/// Answers a request to one of the library's groups of classes.
void libraryClassGroup(NotationItem& library, Request request, const CallRecord& call, Value& result);

}  // namespace pardo::paths
