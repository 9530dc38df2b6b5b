#pragma once

#include <filesystem>

namespace platform {

/// The folders of the XDG conventions, and the root of the file system for those that all users share.
enum class UserFolder { Root, Home, Config, Data, Cache, Desktop, Documents, Music, Pictures, Videos, Templates };

inline constexpr const char* kConfigFolderVariable = "XDG_CONFIG_HOME";

/// Where the environment and "user-dirs.dirs" put the folder, or else its usual place. It need not exist.
std::filesystem::path userFolder(UserFolder folder);

}  // namespace platform
