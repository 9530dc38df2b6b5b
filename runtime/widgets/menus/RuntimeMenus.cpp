#include "runtime/widgets/menus/RuntimeMenus.h"

#include "runtime/widgets/menus/Menus.h"

namespace pardo {

namespace {

constexpr int32_t kFileMenu = 102;
constexpr int32_t kStartingMenus[] = {kFileMenu, menu::kEdit, menu::kWindowList, menu::kHelp};

}  // namespace

RuntimeMenus::RuntimeMenus() {
    for (const int32_t number : kStartingMenus) {
        MenuRef menu;
        menu.open(number, static_cast<int32_t>(standardMenuText(number)));
        menu.install(number);
    }
    updateMenuBar(true);
}

RuntimeMenus::~RuntimeMenus() {
    freeAllMenus();
}

}  // namespace pardo
