#include "tests/support/Files.h"

#include <cstdlib>

#include "platform/Path.h"

namespace test {

namespace fs = std::filesystem;

TempDir::TempDir() : m_owner(::getpid()) {
    std::string name = fs::temp_directory_path() / "quelvane-XXXXXX";
    if (!::mkdtemp(name.data())) platform::throwLastError(name);
    m_path = name;
}

TempDir::~TempDir() {
    std::error_code ignored;
    if (m_owner == ::getpid()) fs::remove_all(m_path, ignored);
}

void writeFile(const fs::path& path, std::string_view content) {
    using platform::File;
    if (path.has_parent_path()) fs::create_directories(path.parent_path());
    File(path, File::Access::Write, File::Creation::CreateOrTruncate).write(platform::asBytes(content));
}

fs::path home() {
    return std::getenv("QUELVANE_HOME");
}

fs::path sourcePath(const fs::path& relative) {
    return QUELVANE_SOURCE_FOLDER / relative;
}

fs::path installedPath(const fs::path& relative) {
    return platform::programPath().parent_path().parent_path() / "quelvane" / relative;
}

}  // namespace test
