#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/foundation/definitions/DefinitionList.h"
#include "runtime/foundation/definitions/ItemNumberMap.h"
#include "runtime/foundation/items/ItemRef.h"
#include "runtime/foundation/memory/MemHandle.h"
#include "runtime/foundation/values/Value.h"

/// When classes are copied between libraries or their variables renumbered, the item numbers that methods,
/// calculations and definitions name must follow. These walk one reference, value, parameter or definition list and,
/// by the map's mode, record the numbers they meet or rewrite them. Each answers whether anything changed.
namespace pardo {

namespace item_renumbering {
/// Where a reference to a group that the map does not know goes.
constexpr int32_t kUnknownGroup = item_group::kSystem;
constexpr int16_t kUnknownItem = 240;

/// Only these numbers take part: 1 to 99 and from 256 on; the groups in between are the runtime's own.
constexpr bool takesPart(int32_t number) {
    constexpr int32_t kLastLow = 99;
    constexpr int32_t kFirstHigh = 256;
    constexpr int32_t kLastHigh = 0x3FFFEFFF;
    return (number >= 1 && number <= kLastLow) || (number >= kFirstHigh && number <= kLastHigh);
}
}  // namespace item_renumbering

/// The references that a stored parameter names, in their order.
std::vector<ItemRef> parameterItems(const ItemScope& context, uint8_t kind, Bytes stored);

bool remapItemNumber(int32_t& number, ItemNumberMap& map);
bool remapItemPair(int32_t& group, int32_t& item, ItemNumberMap& map);
/// A reference that changes is seen from the context afterwards.
bool remapReferenceItem(const ItemScope& context, ItemRef& item, ItemNumberMap& map);
/// A reference that a notation path gives: the notation rewrites the items on the path, and a path that changed (every
/// path, when the map rewrites objects) is made anew in the context.
bool remapPathItems(const ItemScope& context, ItemRef& item, ItemNumberMap& map);
bool remapValueItems(const ItemScope& context, Value& value, ItemNumberMap& map);
/// The stored parameter rebuilt with its references rewritten; nothing when none changed.
std::optional<MemHandle> remapCalculationItems(const ItemScope& context, uint8_t kind, Bytes stored,
                                               ItemNumberMap& map);
/// The same for a calculation held as its text: the text is read, rewritten and shown again.
std::optional<std::string> remapTextItems(const ItemScope& context, std::string_view text, ItemNumberMap& map);
bool remapDefinitionItems(const ItemScope& context, DefinitionList& definitions, ItemNumberMap& map);

}  // namespace pardo
