#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/datafiles/client/ClassLibraries.h"
#include "runtime/foundation/items/ItemAccess.h"

namespace pardo {

/// The preferences of a library that bear on names.
enum class LibraryPreference { PrefixNames = 2, UpperCaseNames = 4, ExactFieldNames = 5 };

/// The ways of finding an item by its name.
enum class NameLookup { Item, Field, PlainName, Variable };

/// What the runtime's services ask of the application and its open libraries. The methods here answer for a runtime
/// without either; the application shell, and tests, override them. All text is in the runtime's character set.
class ApplicationLayer {
public:
    /// A class of a library.
    struct ClassEntry {
        int32_t number = 0;
        std::string name;
        bool isFileClass = false;
    };

    /// The prefix modes of itemName() that the services themselves ask for.
    static constexpr int kDefaultPrefix = 0;
    static constexpr int kNoPrefix = 1;

    virtual ~ApplicationLayer() = default;

    virtual std::vector<Library*> openLibraries() { return {}; }
    virtual Library* defaultLibrary() { return nullptr; }
    virtual std::string libraryName(const Library* /*library*/) { return {}; }
    virtual std::vector<ClassEntry> libraryClasses(Library* /*library*/) { return {}; }

    /// False for a library that is not open.
    virtual bool hasPreference(const Library* /*library*/, LibraryPreference /*preference*/) { return false; }

    /// Entry n (from 1) of the library's table of date formats; empty when there is none.
    virtual std::string dateFormatEntry(const Library* /*library*/, int /*entry*/) { return {}; }

    /// The name with as much of its class and library in front as the mode asks for.
    virtual CountedString itemName(const ItemRef& item, int /*prefixMode*/) { return itemNames().getItemName(item); }
    virtual CountedString itemNameFromLibrary(const ItemRef& /*item*/) { return {}; }

    /// `kind` says which sorts of item count; its values are the method engine's.
    virtual std::optional<ItemRef> findItem(NameLookup /*lookup*/, const ItemScope& scope, std::string_view name,
                                            int /*kind*/) {
        return itemNames().resolveItemName(scope, name);
    }

    /// The list variable that list commands use by default.
    virtual ItemRef currentList() { return {}; }
    virtual DataFileHandle* currentDataFile() { return nullptr; }
    /// The application's open data files in the order in which they were opened.
    virtual std::vector<DataFileHandle*> openDataFiles() { return {}; }

    /// The setting that has every commit wait for the disk, which methods and the maintenance window switch.
    virtual bool flushSegmentFiles() { return m_flushSegmentFiles; }
    void setFlushSegmentFiles(bool on) { m_flushSegmentFiles = on; }

    virtual void systemInfo(int /*code*/, Value* /*result*/) {}
    virtual bool applicationNamedValue(std::string_view /*name*/, int /*kind*/, Value& /*result*/) { return false; }

private:
    bool m_flushSegmentFiles = false;
};

inline ApplicationLayer& applicationLayer() {
    return Service<ApplicationLayer>::get();
}

bool libraryFieldNamesIgnoreCase(const Library* library);
bool libraryFileNamesIgnoreCase(Library* library);
bool libraryPrefFlag2Clear(const Library* library);

/// A scope that is no real library takes the default library's. Empty when there is none.
std::string dateFormatForScope(Library* scope, int entry);

/// Empty for an empty reference.
CountedString itemNameFromLibrary(const ItemRef& item);

inline ItemRef getCurrentListRef() {
    return applicationLayer().currentList();
}

inline DataFileHandle* currentDataFile() {
    return applicationLayer().currentDataFile();
}

}  // namespace pardo
