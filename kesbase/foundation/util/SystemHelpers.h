#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "kesbase/foundation/Export.h"
#include "platform/SharedLibrary.h"

// A thin layer over the operating system for code that wants results, not exceptions: a failure gives
// false or an empty text. All texts are UTF-8. Any thread may call these unless a comment says otherwise.

namespace kes {

/// A random (version 4) UUID, its bytes in the order of its text form.
using UniqueId = std::array<uint8_t, 16>;

/// Empty for no module.
using ModuleHandle = std::optional<platform::SharedLibrary>;

struct PathParts {
    std::string folder;  ///< with its closing separator
    std::string name;
    std::string extension;  ///< with its point
};

using SignalHandler = void (*)(int);

}  // namespace kes

KES_API std::string GetCurrentUserName();
KES_API std::string GetHostComputerName();
/// The full path of the running program.
KES_API std::string GetProgramFileName();
/// "Linux".
KES_API std::string GetPlatformName();
/// The platform name and the kernel's release.
KES_API std::string GetOSVersionText();
/// The kernel's major and minor version, such as "6.1".
KES_API std::string GetOSVersionNumber();
/// "Intel" for the x86 family, else the kernel's name for the machine.
KES_API std::string GetProcessorName();

/// The system's message for an errno value, with a line feed; empty when it has none.
KES_API std::string GetSystemErrorText(int code);
KES_API std::string GetLastSystemErrorText();

/// A failure of these three is written to the system log as FATAL and kept for GetLastLibraryError(),
/// which a success empties. Each thread has its own last error.
KES_API kes::ModuleHandle LoadModule(std::string_view path);
KES_API void* GetModuleFunction(const kes::ModuleHandle& module, const std::string& name);
/// Empties the handle. The module's code stays loaded, so its functions stay valid.
KES_API bool FreeModule(kes::ModuleHandle& module);
KES_API std::string GetLastLibraryError();

KES_API bool CreateUniqueId(kes::UniqueId& id);

/// Cuts at the last "/" or "\" and at the last point after it.
KES_API kes::PathParts SplitPath(std::string_view path);
/// Removes a file, never a folder.
KES_API bool RemoveFile(std::string_view path);
/// False also when the folder exists.
KES_API bool MakeDirectory(std::string_view path);

/// Only for a time when no other thread reads the environment.
KES_API bool SetEnvironmentValue(const std::string& name, const std::string& value);
KES_API std::string GetEnvironmentValue(const std::string& name);

KES_API void SleepMilliseconds(int milliseconds);
/// Answers the handler that was set before.
KES_API kes::SignalHandler SetSignalHandler(int signalNumber, kes::SignalHandler handler);
