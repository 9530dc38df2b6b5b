/*
 * Carries a grid's layout between the item's data parameter and an editable GridLayout, and shifts
 * the grid's items when a boundary moves. Reading gives a detached copy, so edits reach the item
 * only through writeGridLayout. The list must be on the grid for each call.
 */
#include "runtime/widgets/attributes/GridRecord.h"

#include <vector>

#include "runtime/foundation/core/Bytes.h"
#include "runtime/library/views/ItemList.h"

namespace pardo {

namespace {

constexpr size_t kTextLengthSize = 4;

/// Where the record starts in the parameter: behind the text. Nothing when the length does not fit.
std::optional<size_t> recordStart(Bytes parameter) {
    if (parameter.empty()) return kTextLengthSize;
    if (parameter.size() < kTextLengthSize) return std::nullopt;
    const uint32_t length = loadBig<uint32_t>(parameter, 0);
    // The size test above keeps this subtraction from wrapping. With 5 bytes of text the record
    // starts at byte 9.
    if (length > parameter.size() - kTextLengthSize) return std::nullopt;
    return kTextLengthSize + length;
}

}  // namespace

std::optional<GridLayout> readGridLayout(ItemList& items) {
    if (items.currentItem() == 0 || items.itemKind() != item_kind::kGrid) return std::nullopt;
    const Bytes parameter = items.getItemData().bytes;
    const std::optional<size_t> start = recordStart(parameter);
    if (!start) return std::nullopt;
    // An empty parameter, or one that ends with its text, still gives a layout, but an empty one
    // for which isUsable is false.
    if (*start >= parameter.size()) return GridLayout({});
    return GridLayout(std::vector<uint8_t>(parameter.begin() + static_cast<ptrdiff_t>(*start), parameter.end()));
}

void writeGridLayout(ItemList& items, const GridLayout& layout) {
    const ItemList::ItemData old = items.getItemData();
    const std::optional<size_t> start = recordStart(old.bytes);
    if (!start) return;
    // An empty parameter gets four zero bytes, a text of length 0, so that recordStart finds the
    // record at byte 4 next time.
    std::vector<uint8_t> block(kTextLengthSize, 0);
    if (!old.bytes.empty()) block.assign(old.bytes.begin(), old.bytes.begin() + static_cast<ptrdiff_t>(*start));
    block.insert(block.end(), layout.record().begin(), layout.record().end());
    items.setItemData(old.kind, Bytes(block.data(), block.size()));
}

// Takes the same pair that setPaneSize hands to its callback: from 250 by 50, a top of 260 becomes
// 310 and one of 240 stays.
void moveGridItems(ItemList& items, int32_t from, int32_t by) {
    const int grid = items.currentItem();
    const auto moveLayer = [&](int first, int count) {
        for (int item = first; item < first + count; ++item) {
            if (item == grid || !items.selectItem(item) || items.itemOrder() != grid) continue;
            const int32_t top = items.getItemColumn(item_column::kTop);
            if (top >= from) items.setItemColumn(item_column::kTop, top + by);
        }
    };
    moveLayer(1, items.foregroundCount());
    moveLayer(ItemList::kBackgroundBase + 1, items.backgroundCount());
    items.selectItem(grid);
}

}  // namespace pardo
