/*
 * Fills a list with data types and turns a typed name into an item reference. The list stores the
 * type code as its line's datum, so a choice is read back from the datum and not from the
 * displayed name. The name field keeps the scope given to it and resolves its text only when
 * asked.
 */
#include "runtime/fieldkinds/NamingFields.h"

#include <algorithm>

#include "runtime/fieldkinds/ControlFields.h"
#include "runtime/foundation/items/ItemAccess.h"
#include "runtime/library/types/DataTypeTexts.h"
#include "runtime/shell/objects/WindowObject.h"

namespace pardo {
namespace {

// Strips spaces only, not tabs. The result is a view into the caller's text and must not outlive
// it.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

std::string typeName(DataType type) {
    return std::string(describeDataType(TypeDesc{type}, nullptr, {.main = true}).view());
}

}  // namespace

// --- the data-type list ---

DataTypeList::DataTypeList(const ControlFieldRequest& request) : ListField(request) {
    // Drawing is held while the ten lines go in, so releasing it draws once. Position 0 appends as
    // long as the list is unsorted, which keeps the lines in the order of kShownTypes.
    setUpdateMode(false);
    for (const DataType type : kShownTypes) (void)insertLine(0, typeName(type), static_cast<int32_t>(type));
    setUpdateMode(true);
}

void DataTypeList::selectType(DataType type) {
    if (const int32_t line = findLineByDatum(static_cast<int32_t>(type)); line > 0) setCurrentLine(line);
    refresh();
}

void DataTypeList::addType(DataType type) {
    selectType(type);
    (void)insertLine(0, typeName(type), static_cast<int32_t>(type));
}

std::optional<DataType> DataTypeList::chosenType() const {
    const int32_t line = currentLine();
    if (line == 0) return std::nullopt;
    return static_cast<DataType>(getLineDatum(line));
}

// --- the item-name field ---

ItemNameField::ItemNameField(const ControlFieldRequest& request) : TextField(request) {
    setMaxLength(kMaxNameLength);
}

ItemNameField* ItemNameField::replacePlaceholder(ScreenObject& placeholder) {
    return replacePlaceholderWith(
        placeholder, [](const ControlFieldRequest& request) { return std::make_unique<ItemNameField>(request); });
}

ItemNameField* ItemNameField::replacePlaceholderWith(ScreenObject& placeholder, FieldMaker make) {
    auto* window = dynamic_cast<WindowObject*>(placeholder.parent());
    if (!window) return nullptr;
    ControlFieldRequest request;
    request.kind = ControlFieldKind::Text;
    request.id = placeholder.number();
    request.rect = placeholder.rect();
    std::unique_ptr<ItemNameField> made = make(request);
    made->setFont(placeholder.attributes().font, 0);
    // The reference is taken before the move empties `made`. The placeholder's number, rectangle
    // and font are also read earlier, since replaceChild() ends its life.
    ItemNameField& field = *made;
    (void)window->replaceChild(std::move(made), placeholder);
    return &field;
}

void ItemNameField::setItem(const ItemScope& scope, const ItemRef& item, bool numberOption) {
    m_scope = scope;
    m_numberOption = numberOption;
    std::string shown;
    // An item with a number or a live object shows its name. Otherwise a positive group code shows
    // as digits, but only with the number option; in other cases the field is emptied.
    if (item.itemNumber() != 0 || item.hasLiveObject())
        shown = std::string(itemNames().getItemName(item).view());
    else if (numberOption && item.groupCode() > 0)
        shown = std::to_string(item.groupCode());
    (void)setText(shown, false);
    showText(shown);
}

std::optional<ItemRef> ItemNameField::getItem() const {
    if (!m_scope.library) return std::nullopt;
    const std::string_view typed = trimmed(editor().text());
    if (typed.empty()) return ItemRef();
    // With the option, "3" gives item 230 + 3 = 233 of the system group. "0", "9" and "12" fail
    // the test and are resolved as names.
    if (m_numberOption && typed.size() == 1 && typed.front() >= kFirstDigit && typed.front() <= kLastDigit)
        return ItemRef(m_scope, item_group::kSystem, static_cast<int16_t>(kFirstNumberedItem + (typed.front() - '0')));
    return itemNames().resolveItemName(m_scope, typed);
}

}  // namespace pardo
