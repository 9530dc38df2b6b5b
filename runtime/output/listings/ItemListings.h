#pragma once

#include "runtime/library/LibraryClass.h"
#include "runtime/output/OutputRuntime.h"

namespace pardo {

/// The listing of a window class's fields: each with its number, kind, name, place, option letters and border, the
/// kind and text of its data below it; with `withMethods` the class's methods, each field's after its line; then the
/// legend of the option letters. False when it could not be printed or was cancelled; an error with a message has
/// been shown.
bool listClassFields(OutputRuntime& output, DestinationCode code, const ClassRef& owner, bool withMethods);

/// The listing of a report class's sections and fields, in the order of the layout: each section under its name with
/// its details, each field as the window listing gives it; then how the report prints and the legend of the option
/// letters.
bool listReportFields(OutputRuntime& output, DestinationCode code, const ClassRef& owner);

}  // namespace pardo
