/*
 * Runs an export whose file the user picks in the save dialog. The chosen name opens the report
 * destination, the format is attached to that file as its owner, and exportFileClass writes the
 * records. Output errors and exchange results come back as one number.
 */
#include "runtime/exchange/engine/ExchangeFiles.h"

#include <string>

#include "runtime/desktop/dialogs/FileDialogs.h"
#include "runtime/exchange/engine/ExchangeEngine.h"
#include "runtime/output/OutputRuntime.h"

namespace pardo {
namespace {

/// The file becomes the output file, which the format owns, and the export goes into it.
int exportInto(ExchangeFormat& format, OutputDestinations& destinations, const std::string& name) {
    if (const OutputError opened = destinations.openReportDestination(DestinationCode::File, name);
        opened != OutputError::None)
        return static_cast<int>(opened);
    ExchangeResult result =
        format.attach(DestinationCode::File, &destinations.destinationFile(DestinationCode::File), true);
    if (result == ExchangeResult::Done) result = exportFileClass(format);
    // Reached after a failed attach or export too, so the destination never stays open once it was
    // opened.
    destinations.closeReportDestination(DestinationCode::File);
    return static_cast<int>(result);
}

}  // namespace

int32_t runExportWithSaveDialog(ExchangeFormat& format) {
    OutputRuntime* output = OutputRuntime::installed();
    if (output == nullptr) return static_cast<int32_t>(OutputError::WrongDirection);
    std::string name;
    const auto exported =
        runFileDialogUse(exchangeDialogSetup(true, format.spec().format), name,
                         [&](const std::string& chosen) { return exportInto(format, output->destinations(), chosen); });
    // No result means that the dialog was cancelled.
    return exported ? *exported : kExportCancelled;
}

}  // namespace pardo
