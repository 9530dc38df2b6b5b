#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace pardo {

class LibraryFile;

/// The application object with the shell's hosts, for tests whose own sources see the method engine's headers.
class ApplicationHarness {
public:
    explicit ApplicationHarness(const std::filesystem::path& folder);
    ~ApplicationHarness();

    /// Opens the library as the application's; null when it does not open.
    LibraryFile* open(const std::filesystem::path& path);
    /// The internal names of the open libraries, in the order of opening.
    std::vector<std::string> libraryNames() const;

private:
    struct Parts;
    std::unique_ptr<Parts> m_parts;
};

}  // namespace pardo
