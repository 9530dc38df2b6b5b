#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "kesbase/foundation/Export.h"

/// The folders of the installation as file-system paths. CKesInstance offers the same as KesString.
/// Any thread may ask, with or without an application instance.
namespace kes {

enum class Folder {
    Library,   ///< lib: plug-ins
    Log,       ///< log
    Config,    ///< etc: settings and keys
    Scripts,   ///< scripts
    Grammar,   ///< grammar
    Language,  ///< language
    Database,  ///< database
    Temp,      ///< temp
};

/// A folder beside the program, created when missing; a failure to create it shows when a file in it is opened.
/// When QUELVANE_HOME is set, the folders that are written to (log, etc, database, temp) lie there instead.
KES_API std::filesystem::path folderPath(Folder folder);

// The file names below are UTF-8, and an existing file is also found when its name is written in another case.
// Names that platform::toPath refuses throw std::system_error.

/// The path of a file in folderPath(), for writing it.
KES_API std::filesystem::path filePath(Folder folder, std::string_view name);

/// The files of that name that exist: the one in folderPath(), then for "etc" the installation's own.
KES_API std::vector<std::filesystem::path> findFiles(Folder folder, std::string_view name);

/// The path for reading a file: the first of findFiles(), else filePath().
KES_API std::filesystem::path findFile(Folder folder, std::string_view name);

/// The name of the application's own INI file: the program's name without its extension, and ".ini".
KES_API std::string applicationIniName();

}  // namespace kes
