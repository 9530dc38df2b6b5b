#pragma once

#include <cstdint>
#include <memory>

#include "runtime/foundation/items/ItemRef.h"
#include "runtime/shell/events/Event.h"

namespace pardo {

class MenuRef;
class NativeWindow;
struct ScreenPoint;

/// The commands of the menu about one variable or field.
namespace item_menu {
/// The item menu of nesting level n is menu 1971 + n up to level 6; the deeper ones follow the class menu, 1978.
constexpr int32_t kFirstMenuNumber = 1971;
constexpr int32_t kFirstDeepLevel = 7;
constexpr int32_t kFirstDeepMenuNumber = 1979;
constexpr int32_t kDeepestLevel = 20;
enum Command : int32_t {
    kRefresh = 3441,
    kOpenValue = 3442,
    kShowValue = 3443,
    kOpenGroup = 3444,
    kDefinition = 3445,
};
}  // namespace item_menu

/// Where an item menu pops up: on a name in a list, on an item of the debugger's watch list, or in the item's own
/// value window.
enum class ItemMenuSource : uint8_t { Names, WatchList, ValueWindow };

/// The command of an item menu's entry on the menu's item, which every entry carries: choosing the entry, wherever
/// the menu shows, runs the command on the item. The commands of the class menu act on the item's file class.
class ItemCommandEvent final : public Event {
public:
    explicit ItemCommandEvent(ItemRef item, int32_t command = 0);

    const ItemRef& item() const { return m_item; }
    int32_t command() const { return m_command; }
    void setCommand(int32_t command) { m_command = command; }

    int32_t tellCommand() const override { return m_command; }
    std::unique_ptr<Event> clone() const override;

protected:
    void perform(std::unique_ptr<Event>& self) override;

private:
    ItemRef m_item;
    int32_t m_command;
};

/// The menu number of the item menu of a nesting level, 0 to 20.
int32_t itemMenuNumber(int32_t level);
/// Fills the item menu of the level, created or brought up to date: its value window, its value, its group's values
/// window and its type; a field also carries the class menu of its file class. The menu of a value window itself
/// (`windowOwn`) also refreshes the value windows.
void buildItemMenu(MenuRef& menu, const ItemRef& item, bool windowOwn = false, int32_t level = 0);
/// Runs an item menu command on the item.
void runItemCommand(int32_t command, const ItemRef& item);
/// Pops the item menu up at the point of the window and runs the command chosen; those of the class menu act on the
/// field's file class. While the debugger runs, the menu also carries its watch settings for the item.
void popupItemMenu(NativeWindow& window, const ItemRef& item, ScreenPoint point,
                   ItemMenuSource source = ItemMenuSource::Names);

}  // namespace pardo
