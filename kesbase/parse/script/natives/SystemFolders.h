#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace kes::natives {

/// The folder that scripts know by this name, in any case, or by this number; any other text is the desktop.
/// Nothing for a folder without an equivalent on this system.
std::optional<std::filesystem::path> findSystemFolder(std::string_view nameOrNumber);

}  // namespace kes::natives
