#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace pardo {

/// What the Edit menu shows: whether each edit command can be carried out now, the text of the undo item and the
/// items for an embedded object. The current field and the clipboard fill it; `updateEditMenu` applies it.
struct EditMenuState {
    /// The commands that have a flag: undo, cut, copy, paste, delete, select all, 65, 9003 and 9100.
    static constexpr std::array<int32_t, 9> kCommands = {1, 2, 3, 4, 5, 6, 65, 9003, 9100};

    std::array<bool, kCommands.size()> enabled{};
    std::string undoText;
    std::array<std::string, 4> objectTexts;
    /// The object items show: the undo item with its text and the object's submenu.
    bool objectItems = false;
    bool objectSubmenu = false;

    bool isEnabled(int32_t command) const;
    void setEnabled(int32_t command, bool on);
    /// Every flag takes the value; the texts are cleared.
    void setAll(bool value);
};

EditMenuState& editMenuState();

/// Brings the installed Edit menu to the state, while the runtime shows its menus.
void updateEditMenu(const EditMenuState& state);

}  // namespace pardo
