#include "runtime/design/layout/DesignLayoutHooks.h"

#include "runtime/design/layout/ReportLayoutView.h"
#include "runtime/design/layout/WindowLayoutView.h"

namespace pardo {

DesignLayoutHooks::DesignLayoutHooks() {
    registerWindowLayoutOpening();
    registerReportLayoutOpening();
}

}  // namespace pardo
