#pragma once

#include <string_view>

#include "runtime/datafiles/DataFileError.h"
#include "runtime/datafiles/io/Folder.h"
#include "runtime/foundation/core/Service.h"

namespace pardo {

class LibraryFile;
class ClassDefinitions;
class ItemList;
struct LibraryOpenOptions;
namespace older {
class OlderRecord;
}

/// What the conversion of an older library asks of the layers above: the user's consent and the working message.
/// The answers here are those of a runtime that asks nobody: it converts.
class OlderConversionHost {
public:
    virtual ~OlderConversionHost() = default;
    virtual bool confirmConversion(std::string_view /*fileName*/) { return true; }
    /// A class was converted; `done` of `total`.
    virtual void progress(int /*done*/, int /*total*/) {}
};

inline OlderConversionHost& olderConversionHost() {
    return Service<OlderConversionHost>::get();
}

/// Converts the older library of that name into a library of the current format, and leaves `library` open on it.
/// The new library is built beside the file and renamed over it once it is complete, with the file's permissions, so
/// that after a failure or a kill the file is as it was. NotALibrary when the file is no older library;
/// LibraryNotConverted when the user declined.
DataFileError convertOlderLibrary(LibraryFile& library, std::string_view name, const Folder& folder,
                                  const LibraryOpenOptions& options);
/// Whether a conversion is running.
bool isConvertingOlderLibrary();

/// Gives a window or report class the settings and items of its older item record.
DataFileError convertOlderItems(const older::OlderRecord& record, ItemList& items);

/// Gives a file class the fields, indexes, settings and connections of its older definition block.
DataFileError convertOlderFileClass(ClassDefinitions& definitions, const older::OlderRecord& record);

}  // namespace pardo
