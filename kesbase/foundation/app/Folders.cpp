#include "kesbase/foundation/app/Folders.h"

#include <array>
#include <system_error>

#include "platform/Path.h"

namespace kes {
namespace {

namespace fs = std::filesystem;

struct FolderTraits {
    const char* name;
    bool isWritten;
};

/// In the order of Folder.
constexpr std::array<FolderTraits, 8> kFolders = {{
    {"lib", false},
    {"log", true},
    {"etc", true},
    {"scripts", false},
    {"grammar", false},
    {"language", false},
    {"database", true},
    {"temp", true},
}};

const FolderTraits& traitsOf(Folder folder) {
    return kFolders.at(static_cast<size_t>(folder));
}

fs::path installedFolder(Folder folder) {
    return platform::programPath().parent_path() / traitsOf(folder).name;
}

fs::path locate(const fs::path& folder, std::string_view name) {
    const fs::path path = folder / platform::toPath(name).relative_path();
    return platform::findIgnoringCase(path.parent_path(), path.filename().native()).value_or(path);
}

}  // namespace

fs::path folderPath(Folder folder) {
    const auto home = traitsOf(folder).isWritten ? platform::homeFolder() : std::nullopt;
    fs::path path = home ? *home / traitsOf(folder).name : installedFolder(folder);
    std::error_code ignored;
    fs::create_directories(path, ignored);
    return path;
}

fs::path filePath(Folder folder, std::string_view name) {
    return locate(folderPath(folder), name);
}

std::vector<fs::path> findFiles(Folder folder, std::string_view name) {
    std::vector<fs::path> files = {filePath(folder, name)};
    if (folder == Folder::Config && platform::homeFolder()) files.push_back(locate(installedFolder(folder), name));
    std::erase_if(files, [](const fs::path& file) {
        std::error_code unreadable;
        return !fs::exists(file, unreadable);
    });
    return files;
}

fs::path findFile(Folder folder, std::string_view name) {
    const auto files = findFiles(folder, name);
    return files.empty() ? filePath(folder, name) : files.front();
}

std::string applicationIniName() {
    return platform::programPath().stem().native() + ".ini";
}

}  // namespace kes
