#pragma once

#include "kesbase/foundation/Export.h"

/// Registers a clean-up function for sysExit().
KES_API void sysAtExit(void (*function)());

/// Runs the clean-up functions in the order of their registration, also those that are registered meanwhile, and
/// exits the process with kes::toExitStatus(code).
[[noreturn]] KES_API void sysExit(int code);

/// For a host that wants the end of its use of the library in the trace.
KES_API void kesbaseCleanup();

namespace kes {

/// What main() returns for an exit code. The system keeps only the low byte: a code that does not fit is logged in
/// full, and a failure whose low byte is 0 becomes 255.
KES_API int toExitStatus(int code);

/// Ends the process while other threads are still at work: the log is flushed, but no exit handler or destructor
/// takes away what those threads use.
[[noreturn]] KES_API void exitAtOnce(int status);

}  // namespace kes
