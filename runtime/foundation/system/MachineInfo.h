#pragma once

#include <string_view>

#include "runtime/foundation/values/Value.h"

namespace pardo {

/// What the system-information function of calculations can ask for. Memory is in bytes.
enum class MachineFact {
    HasMouse = 100,
    PrinterName = 101,
    HasColour = 102,
    ScreenWidth = 104,
    ScreenHeight = 105,
    AvailableMemory = 106,
    TotalMemory = 107,
    MemoryLoadPercent = 108,
    AvailableMemoryAndSwap = 109,
    ProcessorClass = 110,
    DialogUnitWidth = 120,
    DialogUnitHeight = 121,
    HasHostWindow = 200,
    HostWindowText = 201,
    CommandLine = 202,
};

/// Gives a text or an integer; an amount of memory beyond the largest integer gives that one.
/// False, and the value untouched, for a code that means nothing.
bool machineInfo(MachineFact fact, Value& result);

/// When the runtime was built, as "Jun  5 2001 14:30:00".
std::string_view buildStampText();

}  // namespace pardo
