#pragma once

#include <cstdint>
#include <memory>

#include "runtime/notation/ClassItem.h"
#include "runtime/notation/NotationItem.h"

namespace pardo::paths {

class ClassMemberItem;

/// Answers a request to one of the collections of a grid of a window class (the objects of its panes, its split
/// lines): the methods 40 to 49 and the questions about them. False when the request is not to such a collection or
/// the member is not a grid.
bool answerClassGridCollection(ClassMemberItem& grid, Request request, const CallRecord& call, Value& result);

}  // namespace pardo::paths
