/*
 * Frees every menu before the bar, layer and system-menu members are destroyed.
 */
#include "runtime/widgets/menus/RuntimeMenus.h"

#include "runtime/widgets/menus/Menus.h"

namespace pardo {

RuntimeMenus::RuntimeMenus() = default;

RuntimeMenus::~RuntimeMenus() {
    freeAllMenus();
}

}  // namespace pardo
