#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/datafiles/client/DataClient.h"
#include "runtime/foundation/items/ItemRef.h"

namespace pardo {
class LibraryFile;
}

namespace pardo::sql {

/// Where local SQL finds its tables: the file classes of the open libraries, seen from the SQL context, or those of
/// one data file, each named in a temporary library of its own while the connection lasts.
class LocalScope {
public:
    LocalScope();
    LocalScope(const LocalScope&) = delete;
    LocalScope& operator=(const LocalScope&) = delete;
    ~LocalScope();

    /// Opens the data file that the connection names, for this process alone, so that reading it needs no locks; an
    /// empty name works on the libraries' classes. 0 or an error.
    int16_t open(std::string_view fileName);
    void close();

    bool isTemporaryLibrary(const Library* library) const;
    /// The connection's data file; null on the libraries' classes.
    DataFileHandle* dataFile() const { return m_dataFile; }

    /// The names of the tables: the classes of the data file, or the file classes that the SQL context sees.
    std::vector<std::string> tableNames();
    /// The file class of that name, as an item of group n and number 0.
    std::optional<ItemRef> findTable(std::string_view name);
    /// A field of the class by its name; none for a name that it has no field of.
    std::optional<ItemRef> findField(const ItemRef& table, std::string_view name);
    /// The fields of the class in definition order, those whose name holds "?" left out.
    std::vector<ItemRef> fields(const ItemRef& table);
    std::string fieldName(const ItemRef& field);
    TypeDesc fieldType(const ItemRef& field);
    bool isNullable(const ItemRef& field);
    DefinitionList* definitionsOf(const ItemRef& table);
    /// The class's definitions read again from the data file, after they changed.
    void refreshTable(const ItemRef& table);
    /// The class is no longer named in the temporary library, before it goes.
    void forgetTable(const ItemRef& table);

private:
    ItemScope scope() const;

    DataFileHandle* m_dataFile = nullptr;
    std::filesystem::path m_folder;
    std::unique_ptr<LibraryFile> m_library;
};

}  // namespace pardo::sql
