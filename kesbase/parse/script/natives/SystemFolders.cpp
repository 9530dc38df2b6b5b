#include "kesbase/parse/script/natives/SystemFolders.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "kesbase/foundation/text/Numbers.h"
#include "platform/Ascii.h"
#include "platform/settings/UserFolders.h"

namespace kes::natives {
namespace {

using platform::UserFolder;

struct SystemFolder {
    std::string_view name;
    int64_t number;
    std::optional<UserFolder> base = std::nullopt;
    std::string_view below = {};
};

constexpr SystemFolder kFolders[] = {
    {"DESKTOP", 0, UserFolder::Desktop},
    {"INTERNET", 1},
    {"PROGRAMS", 2, UserFolder::Data, "applications"},
    {"CONTROLS", 3},
    {"PRINTERS", 4},
    {"PERSONAL", 5, UserFolder::Documents},
    {"FAVORITES", 6},
    {"STARTUP", 7, UserFolder::Config, "autostart"},
    {"RECENT", 8},
    {"SENDTO", 9},
    {"BITBUCKET", 10, UserFolder::Data, "Trash"},
    {"STARTMENU", 11, UserFolder::Data, "applications"},
    {"MYDOCUMENTS", 12, UserFolder::Documents},
    {"MYMUSIC", 13, UserFolder::Music},
    {"MYVIDEO", 14, UserFolder::Videos},
    {"DESKTOPDIRECTORY", 16, UserFolder::Desktop},
    {"DRIVES", 17},
    {"NETWORK", 18},
    {"NETHOOD", 19},
    {"FONTS", 20, UserFolder::Root, "usr/share/fonts"},
    {"TEMPLATES", 21, UserFolder::Templates},
    {"COMMON_STARTMENU", 22, UserFolder::Root, "usr/share/applications"},
    {"COMMON_PROGRAMS", 23, UserFolder::Root, "usr/share/applications"},
    {"COMMON_STARTUP", 24, UserFolder::Root, "etc/xdg/autostart"},
    {"COMMON_DESKTOPDIRECTORY", 25},
    {"APPDATA", 26, UserFolder::Config},
    {"PRINTHOOD", 27},
    {"LOCAL_APPDATA", 28, UserFolder::Data},
    {"ALTSTARTUP", 29, UserFolder::Config, "autostart"},
    {"COMMON_ALTSTARTUP", 30, UserFolder::Root, "etc/xdg/autostart"},
    {"COMMON_FAVORITES", 31},
    {"INTERNET_CACHE", 32, UserFolder::Cache},
    {"COOKIES", 33},
    {"HISTORY", 34},
    {"COMMON_APPDATA", 35, UserFolder::Root, "var/lib"},
    {"WINDOWS", 36, UserFolder::Root, "usr"},
    {"SYSTEM", 37, UserFolder::Root, "usr/lib"},
    {"PROGRAM_FILES", 38, UserFolder::Root, "opt"},
    {"MYPICTURES", 39, UserFolder::Pictures},
    {"PROFILE", 40, UserFolder::Home},
    {"PROGRAM_FILES_COMMON", 43, UserFolder::Root, "usr/share"},
    {"COMMON_TEMPLATES", 45},
    {"COMMON_DOCUMENTS", 46},
    {"COMMON_ADMINTOOLS", 47},
    {"COMMON_MUSIC", 53},
    {"COMMON_PICTURES", 54},
    {"COMMON_VIDEO", 55},
    {"CDBURN_AREA", 59},
};

template <class Predicate>
const SystemFolder* findFolder(Predicate matches) {
    const auto* found = std::find_if(std::begin(kFolders), std::end(kFolders), matches);
    return found == std::end(kFolders) ? nullptr : found;
}

}  // namespace

std::optional<std::filesystem::path> findSystemFolder(std::string_view nameOrNumber) {
    const SystemFolder* folder =
        findFolder([&](const SystemFolder& entry) { return platform::ascii::equalsNoCase(entry.name, nameOrNumber); });
    if (!folder)
        folder = findFolder([&](const SystemFolder& entry) { return entry.number == leadingInteger(nameOrNumber); });
    if (!folder || !folder->base) return std::nullopt;

    const std::filesystem::path base = platform::userFolder(*folder->base);
    return folder->below.empty() ? base : base / folder->below;
}

}  // namespace kes::natives
