#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/foundation/values/Value.h"

namespace pardo {

class Library;
class OpenLibrary;

/// The errors of opening libraries and data files.
enum class LibraryOpenError : int16_t {
    None = 0,
    NameTaken = 25202,      ///< the library is open already and may not be, or its internal name is taken
    WrongPassword = 25203,  ///< a password was required and matches no level
    DataFileNameTaken = 25205,
};

/// How a library is to be opened.
struct LibraryOpenRequest {
    std::string path;
    bool create = false;
    /// With create: a file of the name, which the user has agreed to replace, gives way to the new library unless a
    /// run has it open.
    bool replaceExisting = false;
    bool closeOthers = false;
    bool internal = false;     ///< an internal library does not count as one of the application's
    std::string internalName;  ///< empty: derived from the file name
    std::string password;
    bool passwordRequired = false;
    bool failIfOpen = false;
};

/// What runs when an opened library starts: its start-up class installs its menu and runs its method 0, which
/// receives the parameters.
struct LibraryStart {
    bool installMenu = true;
    bool runStartup = true;
    std::vector<Value> parameters;

    /// Holding Alt as the runtime starts keeps both away.
    static LibraryStart withOptions(bool on) { return {.installMenu = on, .runStartup = on, .parameters = {}}; }
};

// The application's libraries as the commands of methods reach them, without the application's own header.

/// Opens the library and, when it opened, starts it; 0 or the error, which has been reported unless it is one of
/// the library layer's own. Without an application object nothing opens and the answer is 1.
int16_t openAndStartLibrary(const LibraryOpenRequest& request, const LibraryStart& start);
/// The application's open library whose file that is; null when the application has not opened it.
OpenLibrary* openLibraryOfFile(const Library* library);
/// The file of the application's open library of that internal name, in capitals or not; null when none has it.
Library* openLibraryNamed(std::string_view name);
/// Closes the open library of that internal name, or every ordinary one for an empty name. A name that no open
/// library has closes nothing.
void closeLibraryNamed(std::string_view name);

}  // namespace pardo
