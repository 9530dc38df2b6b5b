#include "runtime/widgets/menus/EditMenu.h"

#include <algorithm>

#include "runtime/foundation/text/Resources.h"
#include "runtime/widgets/menus/MenuHost.h"
#include "runtime/widgets/menus/Menus.h"

namespace pardo {

namespace {

constexpr int32_t kUndoItem = 9012;
constexpr int32_t kObjectSubmenuItem = 9014;
constexpr int32_t kFirstObjectText = 9015;
constexpr int32_t kObjectConvertItem = 9019;
constexpr int32_t kRunLibraryItem = 9002;
constexpr int32_t kObjectItem = 9100;
constexpr int32_t kFieldCommands[] = {134, 9000};
constexpr TextId kObjectConvertText{29070};
constexpr TextId kNoObjectText{139};

void setGreyed(MenuRecord& menu, int32_t command, bool greyed) {
    if (MenuItem* item = menu.findCommand(command)) item->greyedByState = greyed;
}

/// The undo item shows the state's text, and the object's submenu its texts, or both go.
void applyObjectItems(MenuRef& edit, const EditMenuState& state) {
    if (!state.objectItems && !state.objectSubmenu) {
        edit.removeItem(kUndoItem);
        edit.removeItem(kObjectSubmenuItem);
        return;
    }
    if (!edit.record()->findCommand(kUndoItem)) edit.addItem(kUndoItem, state.undoText);
    if (!state.undoText.empty() && !edit.getItemText(kUndoItem).starts_with(state.undoText))
        edit.setItemText(kUndoItem, state.undoText);
    if (!state.objectSubmenu) return edit.removeItem(kObjectSubmenuItem);
    MenuRef submenu(edit.getItemSubmenu(kObjectSubmenuItem));
    if (submenu.empty()) {
        submenu.create(menu::kClassMenu, {});
        if (!edit.record()->findCommand(kObjectSubmenuItem)) edit.addItem(kObjectSubmenuItem, state.objectTexts[0]);
        edit.setItemSubmenu(kObjectSubmenuItem, submenu);
    }
    submenu.clearItems();
    for (size_t at = 0; at < state.objectTexts.size(); ++at)
        if (!state.objectTexts[at].empty())
            submenu.addItem(kFirstObjectText + static_cast<int32_t>(at), state.objectTexts[at]);
    submenu.addItem(kObjectConvertItem, resourceText(kObjectConvertText));
}

}  // namespace

bool EditMenuState::isEnabled(int32_t command) const {
    const auto found = std::ranges::find(kCommands, command);
    return found != kCommands.end() && enabled[static_cast<size_t>(found - kCommands.begin())];
}

void EditMenuState::setEnabled(int32_t command, bool on) {
    const auto found = std::ranges::find(kCommands, command);
    if (found != kCommands.end()) enabled[static_cast<size_t>(found - kCommands.begin())] = on;
}

void EditMenuState::setAll(bool value) {
    enabled.fill(value);
    undoText.clear();
    for (std::string& text : objectTexts) text.clear();
}

EditMenuState& editMenuState() {
    static EditMenuState state;
    return state;
}

void updateEditMenu(const EditMenuState& state) {
    if (!menuHost().showsMenus()) return;
    MenuRef edit;
    if (!edit.find(menu::kEdit) || edit.installKey() == 0) return;
    applyObjectItems(edit, state);
    MenuRecord& menu = *edit.record();
    for (const int32_t command : EditMenuState::kCommands)
        if (command != kObjectItem) setGreyed(menu, command, !state.isEnabled(command));
    setGreyed(menu, kRunLibraryItem, !menuHost().currentLibraryRunning());
    if (MenuItem* object = menu.findCommand(kObjectItem); object && !state.isEnabled(kObjectItem)) {
        object->text = resourceText(kNoObjectText);
        object->greyedByState = true;
    } else if (object) {
        object->greyedByState = false;
    }
    for (const int32_t command : kFieldCommands) setGreyed(menu, command, !menuHost().fieldAllows(command));
}

}  // namespace pardo
