#pragma once

#include <cstdint>
#include <memory>

#include "runtime/library/LibraryClass.h"
#include "runtime/notation/NotationItem.h"

namespace pardo::paths {

class GenericClassItem;

/// The groups of a window or report class's members: its fields (of a report, all its objects) and the background
/// objects of a window class.
inline constexpr int16_t kForegroundMembers = 151;
inline constexpr int16_t kBackgroundMembers = 152;

/// A field or background object of a window class, or an object of a report class. It is known by its identifier,
/// so that it stays the same object when the class's objects are renumbered; its properties are those of the
/// class's item list.
class ClassMemberItem final : public NotationItem {
public:
    /// The identifier is taken from the class, 0 when it has no such member.
    ClassMemberItem(const ClassRef& ref, LibraryClassKind kind, int16_t member, int16_t propertyCode = property::kNone);
    ClassMemberItem(const ClassMemberItem& other) = default;
    const ClassRef& ref() const { return m_ref; }
    LibraryClassKind kind() const { return m_kind; }
    int32_t identifier() const { return m_identifier; }
    /// The member's number now: where it moved, it is found again by its identifier; 0 once it is gone.
    int16_t currentNumber() const;
    /// The library is open and has the class, a window or a report class.
    bool isValid() const;

    std::unique_ptr<NotationItem> clone() const override { return std::make_unique<ClassMemberItem>(*this); }
    bool sameFields(const NotationItem& other) const override;
    void handleRequest(Request request, const CallRecord& call, Value& result) override;
    std::unique_ptr<NotationItem> makeChild(int16_t code) const override;
    bool appendSegmentTokens(PathWriter& out) const override;

private:
    bool answer(Request request, const CallRecord& call, Value& result);
    /// Replaces the member by a copy of the member of a class of the same kind that argument 1 names.
    bool replaceByCopy(const CallRecord& call);
    /// The item list's answer for a property of the member.
    bool answerAttribute(Request request, const CallRecord& call, Value& result);

    ClassRef m_ref;
    LibraryClassKind m_kind;
    mutable int16_t m_member;
    int32_t m_identifier = 0;
};

/// A member item below its class's group: the background group for a background object of a window class, the
/// foreground group otherwise.
std::unique_ptr<NotationItem> makeClassMemberItem(const ClassRef& ref, LibraryClassKind kind, int16_t member);

/// Answers a request to group 151 or 152 of a window or report class; false leaves it to the class item.
bool classMembersGroup(GenericClassItem& owner, Request request, const CallRecord& call, Value& result);

}  // namespace pardo::paths
