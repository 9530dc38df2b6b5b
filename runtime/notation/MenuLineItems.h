#pragma once

#include <cstdint>
#include <memory>

#include "runtime/library/LibraryClass.h"
#include "runtime/notation/NotationItem.h"

namespace pardo::paths {

class GenericClassItem;

/// A line of a menu class, whose lines the class keeps as a table: the line's kind, the item it names and its
/// calculation are its own properties, read and changed through the class's line source. It is known by its number.
class MenuLineItem final : public NotationItem {
public:
    MenuLineItem(const ClassRef& ref, int16_t line, int16_t propertyCode = property::kNone);
    MenuLineItem(const MenuLineItem& other) = default;
    const ClassRef& ref() const { return m_ref; }
    int16_t line() const { return m_line; }
    /// The library is open, the class is a menu class and it has the line.
    bool isValid() const;

    std::unique_ptr<NotationItem> clone() const override { return std::make_unique<MenuLineItem>(*this); }
    bool sameFields(const NotationItem& other) const override;
    void handleRequest(Request request, const CallRecord& call, Value& result) override;
    bool appendSegmentTokens(PathWriter& out) const override;

private:
    /// The line source's answer for a property of the line; false for what it does not answer.
    bool answerLineProperty(Request request, const CallRecord& call, Value& result) const;

    ClassRef m_ref;
    int16_t m_line;
};

/// A line item below its class's group of lines.
std::unique_ptr<NotationItem> makeMenuLineItem(const ClassRef& ref, int16_t line);

/// Answers a request to group 151 of a menu class: its lines.
void menuLinesGroup(GenericClassItem& owner, Request request, const CallRecord& call, Value& result);

}  // namespace pardo::paths
