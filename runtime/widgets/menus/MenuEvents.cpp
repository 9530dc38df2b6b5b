#include "runtime/widgets/menus/MenuEvents.h"

#include "runtime/desktop/windows/MessagePump.h"
#include "runtime/foundation/system/Cursor.h"
#include "runtime/foundation/system/Desktop.h"
#include "runtime/shell/events/AppEvent.h"
#include "runtime/shell/events/CommandEvent.h"
#include "runtime/shell/events/UiEvent.h"
#include "runtime/widgets/menus/MenuHost.h"
#include "runtime/widgets/menus/MenuTracking.h"
#include "runtime/widgets/menus/Menus.h"

namespace pardo {

namespace {

using Code = AppEventCode;

constexpr int32_t kCloseCommand = 10;
constexpr int32_t kKeyHandledCommand = 8002;
constexpr int32_t kKeyNotFoundCommand = 8000;
constexpr int32_t kKeyUiEvent = 51;
/// A key code with this bit posts its item's event to the method queue instead of answering it.
constexpr uint32_t kPostedKeyBit = 1u << 21;

/// The states that an item's event is told of when it is selected.
constexpr uint32_t kGreyedFlag = 1;
constexpr uint32_t kCheckedFlag = 2;

/// Alt with a title's mnemonic, or F10, opens the bar from the keyboard; the chosen item runs as a menu command.
bool openBarFromKeyboard(KeyCode key) {
    const uint16_t menu = barMenuOfKey(key);
    if (menu == 0) return false;
    const MenuChoice choice = MenuTracker::trackBar(menu, true);
    MenuTracker::runChosen(choice);
    return true;
}

void handleKey(AppEvent& event, EventSlot& slot) {
    if (openBarFromKeyboard(event.key())) {
        slot.setNull();
        return;
    }
    // A shortcut finds only the items enabled now, as the menus would show them when opened.
    if (event.key().hasControl()) prepareMenusForUse();
    std::unique_ptr<Event> found = findAcceleratorEvent(event.key());
    if (menuHost().keyEventsPreferred(event.window())) {
        const bool wasFound = found != nullptr;
        if (found) menuHost().postToMethodQueue(std::move(found));
        menuHost().postToMethodQueue(
            std::make_unique<MenuCommandEvent>(wasFound ? kKeyHandledCommand : kKeyNotFoundCommand));
        menuHost().postToMethodQueue(
            std::make_unique<UiEvent>(kKeyUiEvent, ScreenPoint{}, event.key(), nullptr, nullptr));
        slot.setNull();
        return;
    }
    if (!found) return;
    if ((event.key().bits() & kPostedKeyBit) != 0) {
        menuHost().postToMethodQueue(std::move(found));
        slot.setNull();
        return;
    }
    slot.release(std::move(found));
}

/// Items that need a record are tested as they show; a change of the record state only has the bar drawn again.
void upkeepAfterRecordChange() {
    if (menuHost().recordStateChanged()) menuTable().stateChanged = true;
}

void handleMenuCommand(AppEvent& event, EventSlot& slot) {
    const auto identifier = static_cast<uint16_t>(event.value());
    if (const int32_t command = commandOfIdentifier(identifier)) {
        slot.release(std::make_unique<MenuCommandEvent>(command));
        return;
    }
    MenuItem* item = itemOfIdentifier(identifier);
    if (!item || !isItemEnabledNow(*item)) return;
    if (auto chosen = itemEvent(*menuTable().record(item->menuIndex), *item)) slot.release(std::move(chosen));
}

}  // namespace

void MenuLayer::handleMenuEvent(Event& event, EventSlot& slot) {
    if (event.kind() == EventKind::Application) handleMenuAppEvent(static_cast<AppEvent&>(event), slot);
}

void handleMenuAppEvent(AppEvent& event, EventSlot& slot) {
    if (!slot.isEmpty()) return;
    switch (event.code()) {
        case Code::Key: return handleKey(event, slot);
        case Code::Idle:
            upkeepAfterRecordChange();
            updateMenuBar(false);
            return;
        case Code::CursorReset: desktop().showCursor(CursorShape::Arrow); return;
        case Code::MenuStateChanged:
        case Code::TypingHeld:
            updateCloseState(isClosingAllowed());
            updateMenuBar(false);
            return;
        case Code::MenuCommand: return handleMenuCommand(event, slot);
        case Code::MenuKeySelect:
        case Code::MenuMouseSelect:
            if (menuHost().isActive())
                menuSelect(static_cast<uint16_t>(event.value()), false, event.point().packed(), event.key());
            return;
        case Code::HelpMenuCommand:
            menuSelect(static_cast<uint16_t>(event.value()), false, event.point().packed(), event.key());
            menuHost().endHelpMode();
            slot.setNull();
            return;
        default: return;
    }
}

void menuSelect(uint16_t identifier, bool menuOnly, uint32_t point, KeyCode key) {
    if (menuOnly) return menuHelp(identifier);
    MenuItem* item = itemOfIdentifier(identifier);
    if (!item) return menuHelp(static_cast<uint16_t>(identifier >> 8));
    const uint32_t flags = (isItemEnabledNow(*item) ? 0 : kGreyedFlag) | (item->checked ? kCheckedFlag : 0);
    if (auto chosen = itemEvent(*menuTable().record(item->menuIndex), *item)) chosen->notify(flags, point, key);
}

void menuHelp(uint16_t menuIndex) {
    const MenuRecord* menu = menuTable().record(menuIndex);
    if (!menu) return menuHost().clearMenuHelp();
    if (menu->number == menu::kClassMenu) {
        if (auto asked = menuHost().classMenuEvent(menu->ownerKey, menu->ownerClass, 0)) Event::run(std::move(asked));
        return;
    }
    const int32_t text = menu->helpText != 0 ? menu->helpText : menu->textNumber;
    if (text != 0) return menuHost().showMenuHelp(text);
    menuHost().clearMenuHelp();
}

bool isClosingAllowed() {
    return !messagePump().isTypingHeld() && !menuHost().outputLoopRunning();
}

void updateCloseState(bool closable) {
    MenuTable& table = menuTable();
    for (int index = 1; index <= table.highestIndex(); ++index) {
        MenuRecord* menu = table.record(static_cast<uint16_t>(index));
        if (MenuItem* item = menu ? menu->findCommand(kCloseCommand) : nullptr) {
            item->greyedByState = !closable;
            if (!closable) table.stateChanged = true;
            break;
        }
    }
}

}  // namespace pardo
