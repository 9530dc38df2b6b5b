#pragma once

#include "runtime/methods/scope/PropertyRequest.h"

namespace pardo {

class ItemList;

/// Reads, assigns and describes the properties of a window or report class as a whole, through an item list over
/// the class with no item current: its title, bounds, style bits and settings, colours and pattern. What the table
/// does not hold, and every refused assignment, goes to the common handling. True when the request was answered.
bool classDefinitionAttribute(ItemList& items, PropertyRequest& request);

}  // namespace pardo
