#pragma once

#include <string_view>
#include <vector>

#include "runtime/datafiles/DataFileError.h"
#include "runtime/datafiles/io/Folder.h"
#include "runtime/foundation/core/Bytes.h"
#include "runtime/foundation/core/Service.h"

namespace pardo {

class LibraryFile;
class ClassDefinitions;
class ItemList;
class ItemRef;
class ItemScope;
class MethodList;
class RowTableSource;
struct LibraryOpenOptions;
namespace older {
class OlderRecordBlock;
}

/// What the conversion of an older library asks of the layers above: the user's consent. The answer here is that
/// of a runtime that asks nobody: it converts.
class OlderConversionHost {
public:
    virtual ~OlderConversionHost() = default;
    /// Whether the older library of that path is to be converted; asked once, before anything is written.
    virtual bool confirmLibraryConversion(std::string_view /*path*/) { return true; }
};

inline OlderConversionHost& olderConversionHost() {
    return Service<OlderConversionHost>::get();
}

/// Converts the older library of that name into a library of the current format, and leaves `library` open on it.
/// The new library is built beside the file and renamed over it once it is complete, with the file's permissions, so
/// that after a failure or a kill the file is as it was. The working message shows while it runs, counting the
/// classes. NotALibrary when the file is no older library;
/// LibraryNotConverted when the user declined.
DataFileError convertOlderLibrary(LibraryFile& library, std::string_view name, const Folder& folder,
                                  const LibraryOpenOptions& options);
/// Whether a conversion is running.
bool isConvertingOlderLibrary();

/// Gives a window or report class the settings and items of its older item record.
DataFileError convertOlderItems(const older::OlderRecordBlock& record, ItemList& items);

/// Gives a class the class variables and methods of an older record that keeps them: a window, or a row table of
/// kind 5. With `items`, the window's own item record, method m belongs to the item at position m there, and the
/// methods of items of kinds 3 and 4 are guarded: they run only when the guard lets them.
DataFileError convertOlderMethods(const older::OlderRecordBlock& record, MethodList& methods,
                                  const older::OlderRecordBlock* items);

/// Gives a row-table class the settings, class variables and rows of its older record (the 40-byte header).
DataFileError convertOlderRowTable(RowTableSource& table, const older::OlderRecordBlock& record);

/// An older reference, group and item, seen from the scope; empty for group and item 0. With `parameter`, groups
/// 1 to 8 of item 0 are the method's parameters.
ItemRef convertOlderItemRef(int group, int item, const ItemScope& scope, bool parameter);

/// An older parameter in its new form: calculation texts (kinds 3 and 10) become tokens, kinds 4 to 9, 11 and 60 to
/// 63 lose the kind byte in front, any other is kept as it is.
std::vector<uint8_t> convertOlderParameter(uint8_t kind, Bytes bytes, const ItemScope& scope);

/// Gives a file class the fields, indexes, settings and connections of its older definition block.
DataFileError convertOlderFileClass(ClassDefinitions& definitions, const older::OlderRecordBlock& record);

}  // namespace pardo
