#pragma once

#include <optional>
#include <string>

#include "runtime/shell/app/LibraryOpening.h"

namespace pardo {

class Application;

/// Asks for a library's file, in the dialog of a new library when the request creates one, and opens it as the rest
/// of the request says; `name` is the name the dialog offers first. The new library's dialog asks before it names a
/// file that exists, which the library then replaces unless a run has it open. A file that does not open has been told
/// of, with its name, by the opening, and the dialog asks again. Answers the opening's result, or nothing when the user
/// cancelled; `opened` receives the library that opened.
std::optional<int> openLibraryFromDialog(Application& app, LibraryOpenRequest request, std::string name = {},
                                         OpenLibrary** opened = nullptr);
/// The same for the application's object, starting the library that opened; nothing opens without the object.
std::optional<int> openAndStartLibraryFromDialog(const LibraryOpenRequest& request, std::string name,
                                                 const LibraryStart& start);

/// Asks for a data file and opens it under `internalName` (empty: named after its file), closing the others first
/// when `closeOthers`. The dialog's create button, or a name of no file, creates it; the create button's own dialog
/// asks before it names a file that exists, which the new file then replaces unless a run has it open. A file that
/// does not open has been told of by the opening, and the dialog asks again. Answers the opening's result, which is
/// 25205 when another data file has the internal name, or nothing when the user cancelled or declined to convert the
/// file.
std::optional<int> openDataFileFromDialog(Application& app, bool closeOthers = false,
                                          const std::string& internalName = {});

}  // namespace pardo
