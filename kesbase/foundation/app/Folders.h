#pragma once

#include <filesystem>
#include <string_view>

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

/// The path for reading a file of a folder, whose name may be written in another case. A file of "etc" that
/// QUELVANE_HOME lacks is taken from the installation. When there is no such file: where it would be written.
KES_API std::filesystem::path findFile(Folder folder, std::string_view name);

}  // namespace kes
