#include "runtime/design/layout/DesignLayoutHooks.h"

#include "runtime/design/layout/WindowLayoutView.h"

namespace pardo {

DesignLayoutHooks::DesignLayoutHooks() {
    registerWindowLayoutOpening();
}

}  // namespace pardo
