#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/foundation/core/Service.h"
#include "runtime/foundation/items/ItemRef.h"
#include "runtime/library/LibraryClass.h"

namespace pardo {
class DataFileHandle;
class Library;
class LibraryPreferences;
}  // namespace pardo

namespace pardo::paths {

/// What the items of libraries ask of the application that keeps them open. The answers here are those of a runtime
/// whose libraries are only those that the application layer lists: none of them can be renamed, opened, closed or
/// kept open from a path. The shell, and tests, override them.
class NotationHost {
public:
    /// The open libraries in the order in which they were opened.
    virtual std::vector<Library*> openLibraries();
    bool isOpenLibrary(const Library* library);
    virtual std::string libraryName(const Library* library);
    /// The application's current library, or null.
    virtual Library* currentLibrary();
    /// Makes the library current and announces it.
    virtual void setCurrentLibrary(Library& library);

    /// False when the library keeps its name.
    virtual bool renameLibrary(Library& /*library*/, std::string_view /*name*/) { return false; }
    /// Whether the library stays open when all libraries are closed without force.
    virtual bool keepsOpen(const Library* /*library*/) { return false; }
    virtual void setKeepsOpen(Library& /*library*/, bool /*keep*/) {}

    struct OpenRequest {
        std::string path;
        bool create = false;
        std::string internalName;
        std::string password;
    };
    /// The library opened, or null with the open's error number.
    virtual Library* openLibrary(const OpenRequest& /*request*/, int16_t& error) {
        error = kCannotOpen;
        return nullptr;
    }
    /// False when the library stays open.
    virtual bool closeLibrary(Library& /*library*/) { return false; }

    /// The open data files in the order in which they were opened.
    virtual std::vector<DataFileHandle*> openDataFiles();
    bool isOpenDataFile(const DataFileHandle* file);
    /// The name by which methods find the data file: unless the application gave it another, that of its first
    /// segment without folder and extension.
    virtual std::string dataFileName(const DataFileHandle& file);
    virtual bool renameDataFile(DataFileHandle& /*file*/, std::string_view /*name*/) { return false; }
    virtual DataFileHandle* currentDataFile();
    virtual bool setCurrentDataFile(DataFileHandle& /*file*/) { return false; }
    /// The data file opened, or null.
    virtual DataFileHandle* openDataFile(std::string_view /*path*/, bool /*create*/, std::string_view /*name*/) {
        return nullptr;
    }
    virtual bool closeDataFile(DataFileHandle& /*file*/) { return false; }

    /// The settings that an open library keeps from its preferences; null when the application keeps none for it.
    virtual LibraryPreferences* libraryPreferences(const Library& /*library*/) { return nullptr; }
    /// Carries out a change of a preference that the runtime must check first, as preference 2 and 4 are and 6 when
    /// switched off; false when it refuses. Without that check nothing is changed.
    virtual bool changeLibraryPreference(Library& /*library*/, int /*preference*/, bool /*on*/) { return false; }

    /// The flags of the mode in which the application opened the library; -1 when it is not open.
    virtual int16_t openModeFlags(const Library& library) { return isOpenLibrary(&library) ? 0 : -1; }
    /// Whether the library's groups of classes give its reserved classes to callers from other libraries too.
    virtual bool includesReservedClasses(const Library& /*library*/) { return false; }
    /// False when the application keeps no such setting for the library.
    virtual bool setIncludesReservedClasses(Library& /*library*/, bool /*include*/) { return false; }

    /// Whether the text is an entry mask that entry fields accept; without entry fields none is.
    virtual bool isValidEntryMask(std::string_view /*mask*/) { return false; }

    /// The application's main file class and the variable of its current list, which the record and list commands
    /// use; empty, and never set, in a runtime without those commands.
    virtual ItemRef mainFile() { return {}; }
    virtual bool setMainFile(const ItemRef& /*fileClass*/) { return false; }
    virtual ItemRef currentList() { return {}; }
    virtual bool setCurrentList(const ItemRef& /*list*/) { return false; }

    /// The classes that the print commands and the record commands work with.
    enum class ClassChoice : uint8_t { Report, Search };
    /// None while none is chosen, and in a runtime without those commands.
    virtual std::optional<ClassRef> chosenClass(ClassChoice /*choice*/) { return std::nullopt; }
    /// False in a runtime without those commands.
    virtual bool chooseClass(ClassChoice /*choice*/, const ClassRef& /*chosen*/) { return false; }

    /// The height and width of the main window's work area: its client area less the docks on show. Nothing in a
    /// runtime without a main window.
    struct AreaSize {
        int32_t height = 0;
        int32_t width = 0;
    };
    virtual AreaSize workAreaSize() { return {}; }

    /// Tells the toolbars on show that a class's toolbar has a new title.
    virtual void toolbarTitleChanged(const Library& /*library*/, int32_t /*classNumber*/, std::string_view /*title*/) {}

    /// The error of an open that this host cannot make.
    static constexpr int16_t kCannotOpen = 233;

    virtual ~NotationHost() = default;
};

inline NotationHost& notationHost() {
    return Service<NotationHost>::get();
}

}  // namespace pardo::paths
