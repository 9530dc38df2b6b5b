#pragma once

#include <string>
#include <string_view>
#include <utility>

namespace pardo {

/// Where a file name is to be looked for: as it is given, in one folder, or along the runtime's search folders.
class Folder {
public:
    /// Names are used as given.
    Folder() = default;

    /// `path` is put in front of a name as it stands, so it ends in a separator.
    explicit Folder(std::string path) : m_path(std::move(path)) {}

    /// A name without a path part that is not in the current folder is sought in the folders that ZARNO lists.
    static Folder searchMarker() {
        Folder folder;
        folder.m_search = true;
        return folder;
    }

    const std::string& path() const { return m_path; }
    bool isSearchMarker() const { return m_search; }

private:
    std::string m_path;
    bool m_search = false;
};

inline std::string prefixFolder(std::string_view name, const Folder& folder) {
    return folder.path() + std::string(name);
}

}  // namespace pardo
