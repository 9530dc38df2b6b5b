#pragma once

#include <cstdint>

#include "runtime/foundation/items/ItemScope.h"
#include "runtime/notation/NotationItem.h"

namespace pardo::paths {

/// What renumbering reads of one item of a chain: the group that its number belongs to and the number. For a
/// class of a library's groups of classes the group is the class number and there is no number.
struct ReferenceNumbers {
    int32_t group = 0;
    int32_t number = 0;
};

/// The numbers of an item, judged by the property through which its parent holds it and by whether the chain
/// names the library, class or method of the context (the class or method whose references are renumbered). All
/// zero for an item that names nothing that renumbering changes.
ReferenceNumbers notationReferenceNumbers(const ItemScope& context, const NotationItem& item);
/// Stores renumbered numbers back into the item.
void setNotationReferenceNumbers(NotationItem& item, const ReferenceNumbers& numbers);

}  // namespace pardo::paths
