#pragma once

#include <cstdint>

#include "runtime/foundation/system/KeyCode.h"
#include "runtime/shell/ShellHost.h"

namespace pardo {

class AppEvent;
class EventSlot;

/// The menu layer's share of application events: accelerators, menu commands and selections, the idle upkeep of
/// the items that need a record, and the close command's state. Only an empty slot is answered.
void handleMenuAppEvent(AppEvent& event, EventSlot& slot);

/// The menus' handler of the events that the shell offers them, for the life of the runtime's menus.
class MenuLayer final : public MenuEventHandler {
public:
    MenuLayer() : m_scope(*this) {}
    void handleMenuEvent(Event& event, EventSlot& slot) override;

private:
    Service<MenuEventHandler>::Scope m_scope;
};

/// A selected item is told its state; a selected menu shows its help.
void menuSelect(uint16_t identifier, bool menuOnly, uint32_t point, KeyCode key);
void menuHelp(uint16_t menuIndex);

/// Nothing closes while a method holds the typing or an output destination runs its own loop.
bool isClosingAllowed();
/// The close command follows whether closing is allowed.
void updateCloseState(bool closable);

}  // namespace pardo
