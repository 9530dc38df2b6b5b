#include "platform/settings/UserFolders.h"

#include <fstream>
#include <string>
#include <string_view>

#include "platform/Environment.h"
#include "platform/System.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

fs::path fromEnvironment(const char* variable, const fs::path& fallback) {
    const fs::path value = environmentVariable(variable);
    return value.is_absolute() ? value : fallback;
}

/// A service is started without HOME.
fs::path homeOfUser() {
    const fs::path home = fromEnvironment("HOME", {});
    return home.empty() ? fs::path("/") / accountFolder() : home;
}

/// The file has lines such as XDG_MUSIC_DIR="$HOME/Musik".
fs::path fromUserDirs(std::string_view key, const char* usualName) {
    constexpr std::string_view kHome = "$HOME";
    const fs::path home = userFolder(UserFolder::Home);
    const std::string opening = "XDG_" + std::string(key) + "_DIR=\"";
    std::ifstream file(userFolder(UserFolder::Config) / "user-dirs.dirs");
    for (std::string line; std::getline(file, line);) {
        if (!line.starts_with(opening)) continue;
        const std::string value = line.substr(opening.size(), line.rfind('"') - opening.size());
        return value.starts_with(kHome) ? home.native() + value.substr(kHome.size()) : value;
    }
    return home / usualName;
}

}  // namespace

fs::path userFolder(UserFolder folder) {
    const fs::path home = homeOfUser();
    switch (folder) {
        case UserFolder::Root: break;
        case UserFolder::Home: return home;
        case UserFolder::Config: return fromEnvironment(kConfigFolderVariable, home / ".config");
        case UserFolder::Data: return fromEnvironment("XDG_DATA_HOME", home / ".local/share");
        case UserFolder::Cache: return fromEnvironment("XDG_CACHE_HOME", home / ".cache");
        case UserFolder::Desktop: return fromUserDirs("DESKTOP", "Desktop");
        case UserFolder::Documents: return fromUserDirs("DOCUMENTS", "Documents");
        case UserFolder::Music: return fromUserDirs("MUSIC", "Music");
        case UserFolder::Pictures: return fromUserDirs("PICTURES", "Pictures");
        case UserFolder::Videos: return fromUserDirs("VIDEOS", "Videos");
        case UserFolder::Templates: return fromUserDirs("TEMPLATES", "Templates");
    }
    return "/";
}

}  // namespace platform
