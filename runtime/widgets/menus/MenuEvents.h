#pragma once

#include <cstdint>

#include "runtime/foundation/system/KeyCode.h"

namespace pardo {

class AppEvent;
class EventSlot;

/// The menu layer's share of application events: accelerators, menu commands and selections, the idle upkeep of
/// the items that need a record, and the close command's state. Only an empty slot is answered.
void handleMenuAppEvent(AppEvent& event, EventSlot& slot);

/// A selected item is told its state; a selected menu shows its help.
void menuSelect(uint16_t identifier, bool menuOnly, uint32_t point, KeyCode key);
void menuHelp(uint16_t menuIndex);

/// The close command and the main window's close item follow whether closing is allowed.
void updateCloseState(bool closable);

}  // namespace pardo
