#include "runtime/shell/toolbars/ToolbarCombo.h"

#include "runtime/datafiles/context/ItemServices.h"
#include "runtime/foundation/items/ItemAccess.h"
#include "runtime/foundation/lists/ListValue.h"
#include "runtime/library/Library.h"

namespace pardo {

void ToolbarCombo::setListName(std::string_view name, Library* library) {
    m_list = ItemRef();
    m_column = 1;
    m_listName = std::string(name);
    m_choice.clear();
    // The toolbar leaves with its library, so the library is open for as long as the combo lives.
    if (!library || name.empty()) return;
    if (const std::optional<ItemRef> found = itemNames().resolveItemName(ItemScope{.library = library}, name))
        m_list = *found;
    (void)loadChoice({});
}

bool ToolbarCombo::loadChoice(std::string_view column) {
    const ListValue* lines = list();
    if (!lines) return false;
    const int chosen = column.empty() ? 1 : lines->findColumnByName(column);
    if (chosen <= 0) return false;
    m_column = chosen;
    m_choice = std::string(column);
    return true;
}

ListValue* ToolbarCombo::list() const {
    if (m_list.isEmpty()) return nullptr;
    Value* held = itemValuePointer(m_list, false);
    return held ? held->heldList() : nullptr;
}

int32_t ToolbarCombo::lineCount() const {
    const ListValue* lines = list();
    return lines ? lines->rowCount() : 0;
}

std::string ToolbarCombo::lineText(int32_t line) const {
    ListValue* lines = list();
    if (!lines || !lines->hasRow(line)) return {};
    Value cell;
    lines->getCellValue(line, m_column, DataType::Character, kNoSubtype, cell);
    return std::string(cell.toText().view());
}

int32_t ToolbarCombo::currentLine() const {
    const ListValue* lines = list();
    return lines && lines->hasRow(lines->currentLine()) ? lines->currentLine() : kNoLine;
}

std::string ToolbarCombo::shownText() const {
    const int32_t line = currentLine();
    return line == kNoLine ? std::string() : lineText(line);
}

bool ToolbarCombo::choose(int32_t line) {
    ListValue* lines = list();
    return lines && lines->hasRow(line) && lines->setCurrentLine(line) == ErrorCode::None;
}

}  // namespace pardo
