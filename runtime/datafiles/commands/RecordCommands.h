#pragma once

namespace pardo {

/// Registers every record, list and data-file command with the method engine's command table. Calling it again
/// changes nothing.
void registerRecordCommands();

}  // namespace pardo
