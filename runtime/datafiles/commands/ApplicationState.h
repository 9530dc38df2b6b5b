#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/foundation/items/ItemRef.h"

namespace pardo {

class Library;

// The parts of the application's record-command state that the application itself keeps, because closing a library
// drops them: the main file and the current list. A runtime without the application object keeps them here.

/// The application's current library; null without the application object.
Library* applicationCurrentLibrary();
/// Valid until the main file changes.
const ItemRef& applicationMainFile();
void setApplicationMainFile(const ItemRef& file);
ItemRef applicationCurrentList();
void setApplicationCurrentList(const ItemRef& list);

// The application's data files, each under its internal name. Without the application object none opens.

/// 0, or the error of the open, which the application has shown.
int16_t openApplicationDataFile(const std::string& path, bool create, bool closeOthers, const std::string& name);
/// An empty name closes every one; false when no open data file has the name.
bool closeApplicationDataFile(std::string_view name);
DataFileHandle* applicationDataFileNamed(std::string_view name);
DataFileHandle* applicationCurrentDataFile();
void setApplicationCurrentDataFile(DataFileHandle* file);
bool dataFileOpen();

/// An open library as the list of libraries shows it: the class that starts it, under the name by which the current
/// library reaches it, and that class's description.
struct LibraryEntry {
    std::string className;
    std::string description;
};
/// One for each of the application's own libraries, in the order of opening; none without the application object.
std::vector<LibraryEntry> applicationLibraryEntries();

}  // namespace pardo
