#pragma once

namespace pardo {

/// Puts the debugger's commands of methods into the command table: Breakpoint, Trace on, Trace off, Send to trace
/// log, Watch and Set break calculation (388 to 393). They do nothing while the debugger is off or told to ignore
/// them.
void registerDebuggerCommands();

}  // namespace pardo
