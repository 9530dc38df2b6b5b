#pragma once

#include "runtime/widgets/menus/MenuEvents.h"
#include "runtime/widgets/menus/MenuTracking.h"
#include "runtime/widgets/menus/SystemMenus.h"

namespace pardo {

/// The runtime's menus for the life of the program: the bar in the main window's frame, the menu layer's handler of
/// events and the system menus of runtime windows. Every menu goes when the program ends.
class RuntimeMenus {
public:
    RuntimeMenus();
    ~RuntimeMenus();
    RuntimeMenus(const RuntimeMenus&) = delete;
    RuntimeMenus& operator=(const RuntimeMenus&) = delete;

    MenuBarStrip& bar() { return m_bar; }

private:
    MenuBarStrip m_bar;
    MenuLayer m_layer;
    SystemMenus m_systemMenus;
};

}  // namespace pardo
