#pragma once

#include <cstdint>

#include "runtime/library/LibraryClass.h"

namespace pardo {

class MenuRef;
class NativeWindow;
struct ScreenPoint;

/// The commands of the class menu, which item menus and values windows hang under a class's items.
namespace class_menu {
constexpr int32_t kMenuNumber = 1978;
constexpr int32_t kModeMenuNumber = 20610;
enum Command : int32_t {
    kModify = 3421,
    kCloseEditors = 3422,
    kActivate = 3423,
    kRename = 3424,
    kDuplicate = 3425,
    kDelete = 3426,
    kKindAndName = 3427,
    kMethods = 3428,
    kCreate = 3429,
    kMainFile = 3430,
    kFirstMode = 3431,
    kLastMode = 3434,
};
inline constexpr int32_t kFirstCommand = kModify;
inline constexpr int32_t kLastCommand = kLastMode;
}  // namespace class_menu

/// Whether the class is in use: a window class with an open window, the current search class, an installed menu.
bool isClassActive(const ClassRef& ref);
/// Fills the menu, created or brought up to date, with the commands on the class; `enabled` allows the activation
/// entry. A file class also gets its main-file entry and the submenu of its file modes.
void buildClassMenu(MenuRef& menu, const ClassRef& ref, bool enabled);
/// Runs a class menu command on the class; an error of the library's class operation is shown by number.
void runClassMenuCommand(int32_t command, const ClassRef& ref);
/// Pops the menu up at the point of the window; the command of the item chosen, in it or a submenu, or 0.
int32_t trackMenuCommand(const MenuRef& menu, NativeWindow& window, ScreenPoint point);
/// Pops the class menu up at the point of the window and runs the command chosen.
void popupClassMenu(NativeWindow& window, const ClassRef& ref, ScreenPoint point);

}  // namespace pardo
