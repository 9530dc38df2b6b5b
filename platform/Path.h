#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace platform {

/// The path that a user's UTF-8 file name means: "\" counts as a separator and case is kept.
/// Drive letters, UNC names and names with a zero byte throw std::system_error, whose text says why.
std::filesystem::path toPath(std::string_view name);

/// The entry of a folder that has this name, or else one that differs from it only in case.
std::optional<std::filesystem::path> findIgnoringCase(const std::filesystem::path& folder, std::string_view name);

/// The absolute path of the running program.
std::filesystem::path programPath();

/// The environment variable that moves everything the programs write out of the installation.
inline constexpr const char* kHomeVariable = "QUELVANE_HOME";

/// The absolute folder that this variable names; nothing when it is unset or empty.
std::optional<std::filesystem::path> homeFolder();

}  // namespace platform
