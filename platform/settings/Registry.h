#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

enum class RegistryRoot { CurrentUser, LocalMachine, ClassesRoot, Users, CurrentConfig };

/// One root of the registry: a tree of keys that hold named text values, kept in one file that only its owner can
/// read. Key paths have parts separated by "\", of which empty ones do not count; all names are case-insensitive.
/// The files lie under QUELVANE_HOME, or else the user's configuration folder.
/// Any number of threads and processes may use a root at once. Failures are std::system_error.
class Registry {
public:
    explicit Registry(RegistryRoot root);

    [[nodiscard]] bool hasKey(std::string_view keyPath) const;
    [[nodiscard]] std::optional<std::string> value(std::string_view keyPath, std::string_view name) const;

    /// Creates the keys of the path as needed.
    void setValue(std::string_view keyPath, std::string_view name, std::string_view value) const;
    /// Removes a key with its values and the keys below it.
    void removeKey(std::string_view keyPath) const;

private:
    std::filesystem::path m_file;
};

}  // namespace platform
