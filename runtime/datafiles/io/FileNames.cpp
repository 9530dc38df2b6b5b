#include "runtime/datafiles/io/FileNames.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/FileStatus.h"
#include "platform/Path.h"
#include "runtime/datafiles/DataFileHost.h"
#include "runtime/datafiles/io/FileObject.h"

namespace pardo {
namespace {

constexpr std::string_view kSeparators = "/\\";
constexpr const char* kSystemFolder = "/usr/share/quelvane/";

bool isPresent(std::string_view name) {
    try {
        return std::filesystem::exists(platform::toPath(name));
    } catch (const std::system_error&) {
        return false;
    }
}

std::string_view folderList() {
    for (const char* variable : {"ZARNO", "zarno"}) {
        if (const char* value = std::getenv(variable)) return value;
    }
    return {};
}

}  // namespace

bool hasPathPart(std::string_view name) {
    return name.find_first_of(kSeparators) != std::string_view::npos;
}

std::string folderPart(std::string_view name) {
    return hasPathPart(name) ? std::string(name.substr(0, name.find_last_of(kSeparators) + 1)) : std::string();
}

bool fileExists(std::string_view name) {
    try {
        return platform::anyFileMatches(platform::toPath(name));
    } catch (const std::system_error&) {
        return false;
    }
}

DataFileError deleteFile(std::string_view name, const Folder& folder) {
    // Holding the file exclusively shows that nobody has it open, and keeps it so until it is gone.
    FileObject guard;
    if (guard.open(name, Folder(folder.path()), OpenMode::Exclusive) == DataFileError::FileInUse) {
        return DataFileError::DeleteFailed;
    }
    try {
        platform::removeFile(platform::toPath(prefixFolder(name, folder)));
        return DataFileError::None;
    } catch (const std::system_error& error) {
        // A file behind a name that is no folder is not there either: nothing is left to delete.
        const bool absent =
            error.code() == std::errc::no_such_file_or_directory || error.code() == std::errc::not_a_directory;
        return absent ? DataFileError::FileNotFound : DataFileError::DeleteFailed;
    }
}

std::string locateFile(std::string_view name, const Folder& folder) {
    if (folder.isSearchMarker() && !hasPathPart(name) && !isPresent(name)) {
        for (std::string& candidate : environmentFolders()) {
            if (isPresent(candidate.append(name))) return candidate;
        }
    }
    return prefixFolder(name, folder);
}

std::vector<std::string> environmentFolders() {
    std::vector<std::string> folders;
    for (std::string_view list = folderList(); !list.empty();) {
        std::string_view entry = list.substr(0, list.find(';'));
        list.remove_prefix(std::min(list.size(), entry.size() + 1));
        entry.remove_prefix(std::min(entry.size(), entry.find_first_not_of(' ')));
        if (entry.empty()) continue;
        folders.emplace_back(entry);
        if (kSeparators.find(entry.back()) == std::string_view::npos) folders.back() += '/';
    }
    return folders;
}

bool nextSearchFolder(size_t& counter, std::string& folder) {
    std::vector<std::string> folders = environmentFolders();
    folders.insert(folders.begin(), folderPart(dataFileHost().currentLibraryPath()));
    if (counter >= folders.size()) {
        folder.clear();
        return false;
    }
    folder = folders[counter++];
    return true;
}

DataFileError openLibraryOnSearchPath(std::string_view name,
                                      const std::function<DataFileError(const std::string& path)>& open) {
    for (const std::string& neighbour :
         {dataFileHost().currentLibraryPath(), dataFileHost().activeLibraryPath(), platform::programPath().string()}) {
        if (!neighbour.empty() && open(folderPart(neighbour).append(name)) == DataFileError::None) {
            return DataFileError::None;
        }
    }
    return open(std::string(kSystemFolder).append(name));
}

}  // namespace pardo
