#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/datafiles/DataFileError.h"
#include "runtime/datafiles/io/Folder.h"

/// File names are UTF-8, keep their case and their length, and take "/" or "\" as the separator.
namespace pardo {

bool hasPathPart(std::string_view name);

/// Everything up to and including the last separator; empty when there is none.
std::string folderPart(std::string_view name);

/// Whether a file or folder matches. The last component may hold "*" and "?".
bool fileExists(std::string_view name);

/// FileNotFound, or DeleteFailed for every other failure, among them a file that is open.
DataFileError deleteFile(std::string_view name, const Folder& folder = {});

/// The name to open. With the search marker it is the first candidate that exists, else the name as given.
std::string locateFile(std::string_view name, const Folder& folder);

/// The folders of the environment variable ZARNO, which separates them by ";". Each ends in a separator.
std::vector<std::string> environmentFolders();

/// Gives the folder of the current library's data file and then the folders of ZARNO, one for each call.
/// `counter` starts at 0. False when there are no more.
bool nextSearchFolder(size_t& counter, std::string& folder);

/// Calls `open` with `name` in the folders of the current library, the active library, the program and the system
/// until it succeeds, and gives the result of the last call.
DataFileError openLibraryOnSearchPath(std::string_view name,
                                      const std::function<DataFileError(const std::string& path)>& open);

}  // namespace pardo
