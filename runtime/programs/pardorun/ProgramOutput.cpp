#include "ProgramOutput.h"

#include "runtime/desktop/clipboard/RuntimeClipboard.h"
#include "runtime/foundation/core/Host.h"
#include "runtime/methods/execution/ClipboardCommands.h"
#include "runtime/shell/app/Alerts.h"

namespace pardo {

OutputError ProgramDestinationHost::printJobLine(std::string_view text) {
    OutputRuntime* output = OutputRuntime::installed();
    return output != nullptr ? output->jobs().printLine(text) : OutputError::UserBreak;
}

void ProgramDestinationHost::queueClipboardText(std::string text) {
    const int16_t error = pendingTransfers().queue(static_cast<int>(ClipboardKind::Text), asBytes(text), true);
    if (error != 0) alertMessage(error);
}

OutputError ProgramDestinationHost::handToFeatureTarget(std::string_view /*text*/) {
    return OutputError::WrongDirection;
}

bool ProgramDestinationHost::checkUserBreak() {
    return host().checkUserBreak(true);
}

void ProgramDestinationHost::showError(OutputError error) {
    alertMessage(static_cast<int16_t>(error));
}

}  // namespace pardo
