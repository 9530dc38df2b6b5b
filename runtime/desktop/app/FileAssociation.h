#pragma once

#include <filesystem>

namespace pardo {

/// Makes the desktop open libraries, data files and class exports with this program: a desktop entry and the MIME
/// types of their extensions in the user's data folder (XDG_DATA_HOME, else ~/.local/share). A file is written only
/// when its content differs; one that cannot be written is left out.
void writeFileAssociation(const std::filesystem::path& programFolder);

/// Where the two files go.
std::filesystem::path desktopEntryPath();
std::filesystem::path mimeTypesPath();

}  // namespace pardo
