#pragma once

#include <cstdint>
#include <memory>

#include "runtime/notation/ClassItem.h"
#include "runtime/notation/NotationItem.h"

namespace pardo::paths {

class ClassMemberItem;

/// One split line of a grid of a window class, by its table and its number from 1. The grid is known by its
/// identifier, so that the line stays its grid's when the class's items are renumbered.
class ClassSplitLineItem final : public NotationItem {
public:
    ClassSplitLineItem(const ClassRef& ref, int32_t gridIdentifier, int table, int32_t line);

    /// Whether it is a line of this grid's table.
    bool isOf(const ClassRef& ref, int32_t gridIdentifier, int table) const;
    int32_t line() const { return m_line; }

    std::unique_ptr<NotationItem> clone() const override { return std::make_unique<ClassSplitLineItem>(*this); }
    bool sameFields(const NotationItem& other) const override;
    void handleRequest(Request request, const CallRecord& call, Value& result) override;

private:
    ClassRef m_ref;
    int32_t m_grid = 0;
    int m_table = 0;
    int32_t m_line = 0;
};

/// Answers a request to one of the collections of a grid of a window class (the objects of its panes, its split
/// lines): the methods 40 to 49 and the questions about them. False when the request is not to such a collection or
/// the member is not a grid.
bool answerClassGridCollection(ClassMemberItem& grid, Request request, const CallRecord& call, Value& result);

}  // namespace pardo::paths
