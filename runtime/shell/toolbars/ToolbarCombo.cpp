/*
 * Connects a toolbar combo box to a list item found by name. setListName resolves the name once
 * and keeps the reference; the other methods fetch the list through it on each call, so they see
 * its present rows and current line. With no list they answer with zero, an empty text, kNoLine or
 * false.
 */
#include "runtime/shell/toolbars/ToolbarCombo.h"

#include "runtime/datafiles/context/ItemServices.h"
#include "runtime/foundation/items/ItemAccess.h"
#include "runtime/foundation/lists/ListValue.h"

namespace pardo {
namespace {

constexpr int kFirstColumn = 1;
constexpr int kPlainName = 0;

/// The name of the item that the list's first column is bound to; empty for an unbound column.
std::string firstColumnItemName(const ListValue& lines) {
    const ItemRef bound = lines.getBinding(kFirstColumn);
    return bound.isEmpty() ? std::string() : std::string(getItemName(bound, kPlainName).view());
}

}  // namespace

// Everything from the earlier list is dropped first, so an empty, unknown or library-less name
// leaves the combo without lines instead of showing old ones.
void ToolbarCombo::setListName(std::string_view name, Library* library) {
    m_list = ItemRef();
    m_library = library;
    m_listName = std::string(name);
    m_choice.clear();
    m_lines.clear();
    // The toolbar leaves with its library, so the library is open for as long as the combo lives.
    if (!library || name.empty()) return;
    if (const std::optional<ItemRef> found = itemNames().resolveItemName(ItemScope{.library = library}, name))
        m_list = *found;
    (void)loadChoice({});
}

bool ToolbarCombo::loadChoice(std::string_view text) {
    const ListValue* lines = list();
    if (!lines) return false;
    // An empty text falls back to the name of the item bound to the first column. If that column
    // is unbound too, the name stays empty, the call fails and m_choice keeps its value.
    const std::string chosen = text.empty() ? firstColumnItemName(*lines) : std::string(text);
    if (chosen.empty() || m_lines.setText(ItemScope{.library = m_library}, chosen).code != ErrorCode::None)
        return false;
    m_choice = chosen;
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
    return lines ? m_lines.lineText(*lines, line) : std::string();
}

int32_t ToolbarCombo::currentLine() const {
    const ListValue* lines = list();
    // The list's current line may point at no existing row, so it is checked before it is passed
    // on.
    return lines && lines->hasRow(lines->currentLine()) ? lines->currentLine() : kNoLine;
}

std::string ToolbarCombo::shownText() const {
    const int32_t line = currentLine();
    return line == kNoLine ? std::string() : lineText(line);
}

bool ToolbarCombo::choose(int32_t line) {
    ListValue* lines = list();
    // The row is checked first, so an invalid line leaves the list's current line alone.
    return lines && lines->hasRow(line) && lines->setCurrentLine(line) == ErrorCode::None;
}

}  // namespace pardo
