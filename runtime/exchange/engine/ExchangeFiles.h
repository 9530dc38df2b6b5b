#pragma once

#include <cstdint>

#include "runtime/exchange/ExchangeFormat.h"

namespace pardo {

/// What the export ends with when the user cancels the file dialog.
constexpr int32_t kExportCancelled = 1;

/// Asks for the file of an export in the save dialog, with the filter and extension of the format of its description;
/// the chosen file is created as the output file, which the format takes over, and the file class is exported into
/// it. After an error of 100 or more, which is shown, the dialog is offered again. The export's result, or
/// kExportCancelled.
int32_t runExportWithSaveDialog(ExchangeFormat& format);

}  // namespace pardo
