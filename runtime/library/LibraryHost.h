#pragma once

#include <string>
#include <string_view>

#include "runtime/datafiles/DataFileError.h"
#include "runtime/datafiles/io/Folder.h"
#include "runtime/foundation/core/Service.h"
#include "runtime/library/LibraryClass.h"

namespace pardo {

class LibraryFile;
class RowValue;
struct LibraryOpenOptions;

/// What libraries ask of the layers above them: the converter of older libraries, the system tables, the method engine
/// and the editors. The methods here answer for a runtime without those.
class LibraryHost {
public:
    virtual ~LibraryHost() = default;

    /// Tries a file that did not open as a library of the older format. With None it has left `library` open on the
    /// converted file. LibraryNotConverted is passed on to the caller; any other result means "not such a file".
    virtual DataFileError convertOlderLibrary(LibraryFile& /*library*/, std::string_view /*name*/,
                                              const Folder& /*folder*/, const LibraryOpenOptions& /*options*/) {
        return DataFileError::NotALibrary;
    }
    /// While this is so, class data keeps its format version, to be upgraded when it is next loaded.
    virtual bool isConvertingLibrary() const { return false; }
    /// Brings the methods of a window or menu class of an earlier format version up to date.
    virtual void upgradeMethods(Library& /*library*/, ClassNumber /*number*/, RowValue& /*classData*/) {}

    virtual void loadSystemTables(Library& /*library*/) {}
    /// The library's own date formats, numbered from 1.
    virtual int dateFormatCount(const Library* /*library*/) const { return 0; }
    virtual std::string dateFormatText(const Library* /*library*/, int /*number*/) const { return {}; }

    /// Closes whatever shows a temporary class, whose number is wanted for another.
    virtual void closeClassViews(Library& /*library*/, ClassNumber /*number*/) {}
    /// The library closes: its loaded methods and the tables that were read from it are to go.
    virtual void forgetLibrary(Library& /*library*/) {}
    /// A temporary class is dropped, and its number will serve the next one: whatever was loaded from it is to go.
    virtual void forgetTemporaryClass(Library& /*library*/, ClassNumber /*number*/) {}
};

inline LibraryHost& libraryHost() {
    return Service<LibraryHost>::get();
}

}  // namespace pardo
