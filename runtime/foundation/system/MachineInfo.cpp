#include "runtime/foundation/system/MachineInfo.h"

#include <algorithm>
#include <optional>

#include "platform/Machine.h"
#include "runtime/foundation/core/Host.h"
#include "runtime/foundation/system/Desktop.h"
#include "runtime/foundation/text/CharMap.h"

namespace pardo {
namespace {

using enum MachineFact;

/// The highest class that there is a number for, which every 64-bit processor surpasses.
constexpr int kProcessorClass = 5;

uint64_t memoryLoadPercent() {
    constexpr uint64_t kPercent = 100;
    const platform::MemoryStatus memory = platform::memoryStatus();
    return memory.totalPhysical == 0 ? 0 : kPercent - memory.availablePhysical * kPercent / memory.totalPhysical;
}

std::optional<uint64_t> numberOf(MachineFact fact) {
    switch (fact) {
        case HasMouse: return desktop().metrics().hasMouse;
        case HasColour: return desktop().metrics().hasColour;
        case ScreenWidth: return desktop().metrics().screenWidth;
        case ScreenHeight: return desktop().metrics().screenHeight;
        case DialogUnitWidth: return desktop().metrics().dialogUnitWidth;
        case DialogUnitHeight: return desktop().metrics().dialogUnitHeight;
        case HasHostWindow: return desktop().hasHostWindow();
        case AvailableMemory: return platform::memoryStatus().availablePhysical;
        case TotalMemory: return platform::memoryStatus().totalPhysical;
        case MemoryLoadPercent: return memoryLoadPercent();
        case AvailableMemoryAndSwap: return platform::memoryStatus().availableWithSwap();
        case ProcessorClass: return kProcessorClass;
        default: return std::nullopt;
    }
}

std::optional<std::string> textOf(MachineFact fact) {
    switch (fact) {
        case PrinterName: return desktop().printerName();
        case HostWindowText: return desktop().hasHostWindow() ? desktop().hostWindowText() : std::string();
        case CommandLine: return host().commandLine();
        default: return std::nullopt;
    }
}

}  // namespace

bool machineInfo(MachineFact fact, Value& result) {
    if (const std::optional<uint64_t> number = numberOf(fact)) {
        result.setInt(static_cast<int32_t>(std::min<uint64_t>(*number, INT32_MAX)));
        return true;
    }
    const std::optional<std::string> text = textOf(fact);
    if (!text) return false;
    result.setText(CountedString(*text));
    if (fact == PrinterName) inboundMap().convertValue(result);
    return true;
}

std::string_view buildStampText() {
    return __DATE__ " " __TIME__;
}

}  // namespace pardo
