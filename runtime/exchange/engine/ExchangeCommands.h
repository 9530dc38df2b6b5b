#pragma once

namespace pardo {

/// The commands that prepare an import from the import file, the port or the DDE link, read its rows into the
/// fields of a window or single texts into fields, and end it. An import reading a destination's file ends when
/// that file closes.
void registerExchangeCommands();

}  // namespace pardo
