#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/File.h"

namespace test {

using platform::readFile;

/// A new, empty folder that is removed with all that is in it.
class TempDir {
public:
    TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    ~TempDir();

    const std::filesystem::path& path() const { return m_path; }
    std::filesystem::path operator/(const std::filesystem::path& name) const { return m_path / name; }

private:
    std::filesystem::path m_path;
    pid_t m_owner;  ///< A forked child leaves the folder alone.
};

/// Creates or overwrites a file, and the folders above it.
void writeFile(const std::filesystem::path& path, std::string_view content);

/// This process's QUELVANE_HOME.
std::filesystem::path home();

/// A file of the repository, such as a fixture or a peer's script.
std::filesystem::path sourcePath(const std::filesystem::path& relative);

/// A file of the installation that was built together with this program.
std::filesystem::path installedPath(const std::filesystem::path& relative);

}  // namespace test
