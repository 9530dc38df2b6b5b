#pragma once

namespace pardo {

/// The commands that choose the destination of reports and its text settings, open and close the print file, the
/// port and the import file, and send text to the print file and the port.
void registerDestinationCommands();

}  // namespace pardo
