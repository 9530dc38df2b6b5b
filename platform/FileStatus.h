#pragma once

#include <cstdint>
#include <filesystem>

#include "platform/File.h"

namespace platform {

/// What the file system records about a file or folder. Times are seconds since 1970-01-01 00:00 UTC.
struct FileStatus {
    uint64_t size = 0;
    int64_t accessed = 0;
    int64_t modified = 0;
    int64_t created = 0;  ///< The last change of status where the file system keeps no time of creation.
};

/// Follows links. Throws std::system_error.
FileStatus fileStatus(const std::filesystem::path& path);

/// Follows links. Throws std::system_error.
File::Identity fileIdentity(const std::filesystem::path& path);

/// Whether the path lies on a file system that another machine serves; false when that cannot be found out.
bool isOnNetworkFileSystem(const std::filesystem::path& path);

/// Whether a file or folder matches a path whose last component may hold "*" and "?". Throws std::system_error.
bool anyFileMatches(const std::filesystem::path& pattern);

/// Deletes a file, never a folder. Throws std::system_error, also when there is no such file.
void removeFile(const std::filesystem::path& path);

}  // namespace platform
