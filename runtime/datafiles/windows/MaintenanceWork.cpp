#include "runtime/datafiles/windows/MaintenanceWork.h"

#include "runtime/foundation/text/CountedString.h"
#include "runtime/shell/app/Alerts.h"
#include "runtime/shell/app/AppEvents.h"

namespace pardo {
namespace {

/// "$: $", the work and the step it has reached.
constexpr TextId kProgress{12540};

}  // namespace

Working::Working(TextId text) {
    showWorkingMessage(resourceText(text), true);
}

Working::~Working() {
    workingMessage().close();
}

void setProgressText(TextId work, TextId step, std::string_view slotName) {
    CountedString text(resourceText(kProgress));
    text.substituteDollar(resourceText(work));
    text.substituteDollar(fillText(step, slotName).view());
    if (workingMessage().isOpen())
        workingMessage().setText(0, text.view());
    else
        showWorkingMessage(text.view(), true);
}

std::string filledWith(TextId id, std::initializer_list<std::string_view> values) {
    CountedString text(resourceText(id));
    for (const std::string_view value : values) text.substituteDollar(value);
    return std::string(text.view());
}

void maintenanceBegins() {
    runAppEventNow(AppEvents::kMaintenanceBegins);
}

void maintenanceEnds() {
    runAppEventNow(AppEvents::kMaintenanceEnds);
}

}  // namespace pardo
