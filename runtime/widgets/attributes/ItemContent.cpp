/*
 * Moves, reads and stores the content of the current item of an ItemList. A grid's text sits with
 * the item itself, so reading and storing branch on that kind first, and other kinds go through
 * the data parameter. Storing may also reshape the text or bring a line count up to date.
 */
#include "runtime/widgets/attributes/ItemContent.h"

#include <numeric>
#include <vector>

#include "runtime/foundation/core/Bytes.h"
#include "runtime/library/views/ItemList.h"

namespace pardo {

namespace {

constexpr std::string_view kLineBreak = "//";
constexpr char kTextAndCalculation = '/';

/// A combo item's parameter: its text, "/", its calculation.
std::string comboParameter(std::string_view text) {
    // "total" is stored as "/total", while "a/b" already has its separator and stays as it is.
    if (text.find(kTextAndCalculation) == std::string_view::npos)
        return std::string(1, kTextAndCalculation) + std::string(text);
    return std::string(text);
}

}  // namespace

bool moveItemToNumber(ItemList& items, int number) {
    if (items.isReport() || !items.isForegroundKind()) return false;
    const int count = items.foregroundCount();
    const int current = items.currentItem();
    if (number < 1 || number > count) return false;
    if (number == current) return true;
    std::vector<int> order(static_cast<size_t>(count));
    std::iota(order.begin(), order.end(), 1);
    // With four items, current 2 and number 4, the order 1 2 3 4 becomes 1 4 3 2, so the items
    // between keep their places.
    std::swap(order[static_cast<size_t>(current - 1)], order[static_cast<size_t>(number - 1)]);
    return items.reorderFields(order);
}

std::string itemParameterText(ItemList& items) {
    if (items.itemKind() == item_kind::kGrid) return std::string(items.getItemText().view());
    return std::string(items.parameterText().view());
}

void setItemParameterText(ItemList& items, std::string_view text) {
    const int16_t kind = items.itemKind();
    bool shownChanged = false;
    if (kind == item_kind::kGrid) {
        (void)items.setItemText(items.getItemData().kind, asBytes(text), shownChanged);
        return;
    }
    const std::string stored = kind == item_kind::kComboVariant ? comboParameter(text) : std::string(text);
    items.setItemData(parameter_kind::kText, asBytes(stored));
    if (kind != item_kind::kKind3) return;
    if (items.window())
        items.refreshDesignWindow();
    else
        items.setItemColumn(item_column::kColumn40, textLineCount(text));
}

int textLineCount(std::string_view text) {
    int lines = 1;
    // The search resumes behind the whole break, so "a///b" has one break and counts two lines.
    // Empty text counts as one line.
    for (size_t at = text.find(kLineBreak); at != std::string_view::npos;
         at = text.find(kLineBreak, at + kLineBreak.size()))
        ++lines;
    return lines;
}

}  // namespace pardo
