#pragma once

#include <cstdint>
#include <ctime>
#include <string>

/// Facts about the machine and the user's environment.
namespace platform {

/// In bytes.
struct MemoryStatus {
    uint64_t totalPhysical = 0;
    uint64_t availablePhysical = 0;  ///< Counts the caches that the system would give up.
    uint64_t availableSwap = 0;

    uint64_t availableWithSwap() const { return availablePhysical + availableSwap; }
};

/// All zero when the system does not tell.
MemoryStatus memoryStatus();

std::tm localTimeNow();

/// The strftime pattern with which the user's locale writes a date, such as "%d.%m.%Y".
std::string localeDatePattern();

/// This process's arguments without the program's name, joined by blanks.
std::string processArgumentsText();

}  // namespace platform
