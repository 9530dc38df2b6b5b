#pragma once

#include <cstdint>

#include "runtime/foundation/items/ItemRef.h"

namespace pardo {

class MenuRef;
class NativeWindow;
struct ScreenPoint;

/// The commands of the menu about one variable or field.
namespace item_menu {
/// The item menu of nesting level n is menu 1971 + n.
constexpr int32_t kFirstMenuNumber = 1971;
enum Command : int32_t {
    kOpenValue = 3442,
    kShowValue = 3443,
    kOpenGroup = 3444,
    kDefinition = 3445,
};
}  // namespace item_menu

/// Fills the item menu, created or brought up to date: its value window, its value, its group's values window and
/// its type; a field also carries the class menu of its file class.
void buildItemMenu(MenuRef& menu, const ItemRef& item);
/// Runs an item menu command on the item.
void runItemCommand(int32_t command, const ItemRef& item);
/// Pops the item menu up at the point of the window and runs the command chosen; those of the class menu act on the
/// field's file class. The menu of a watched item also carries the debugger's watch settings.
void popupItemMenu(NativeWindow& window, const ItemRef& item, ScreenPoint point, bool watched = false);

}  // namespace pardo
