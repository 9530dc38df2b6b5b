/*
 * Answers local SQL's questions about tables and fields from one of two sources: a data file
 * opened for the connection, or the file classes that the running SQL context sees. With a data
 * file, open() also creates a library in a temporary folder, and findTable() names a class of the
 * file there on first use. From then on both sources are read alike, through the data client's
 * class definitions, with the ItemRef from findTable() as the key. close() takes it all down again
 * and also runs from open() and the destructor.
 */
#include "runtime/sql/local/LocalScope.h"

#include <cstdlib>

#include "runtime/datafiles/context/RecordContexts.h"
#include "runtime/datafiles/file/DataFile.h"
#include "runtime/datafiles/format/Directories.h"
#include "runtime/datafiles/maintenance/Redefinition.h"
#include "runtime/datafiles/maintenance/SlotCatalog.h"
#include "runtime/foundation/text/LetterCase.h"
#include "runtime/library/file/LibraryFile.h"
#include "runtime/sql/SqlCursorList.h"

namespace pardo::sql {
namespace {

constexpr int16_t kUnknownTable = 8802;
constexpr char kLibraryName[] = "local.lbs";
constexpr char kFolderPattern[] = "localsql-XXXXXX";

}  // namespace

LocalScope::LocalScope() = default;

LocalScope::~LocalScope() {
    close();
}

int16_t LocalScope::open(std::string_view fileName) {
    close();
    if (fileName.empty()) return 0;
    DataClient& client = dataClient();
    if (const DataFileError opened = client.openDataFile(m_dataFile, fileName); opened != DataFileError::None) {
        // With the handle null, a later close() does not try to close a file that failed to open.
        m_dataFile = nullptr;
        return static_cast<int16_t>(opened);
    }
    // mkdtemp() writes the unique folder name over the X's in place, so it needs a writable
    // string. A folder per connection lets the library's own name stay fixed.
    std::string folder = (std::filesystem::temp_directory_path() / kFolderPattern).string();
    if (!mkdtemp(folder.data())) {
        close();
        return kUnknownTable;
    }
    // Set only once the folder exists, because close() deletes whatever tree this path names.
    m_folder = folder;
    m_library = std::make_unique<LibraryFile>(client);
    if (const DataFileError made = m_library->open((m_folder / kLibraryName).string(), {}, {.create = true});
        made != DataFileError::None) {
        close();
        return static_cast<int16_t>(made);
    }
    return 0;
}

void LocalScope::close() {
    if (!m_library && !m_dataFile && m_folder.empty()) return;
    DataClient& client = dataClient();
    if (m_library) {
        // The client knows the scope by the library's address, so it is removed while the library
        // still exists.
        client.removeScope(m_library.get());
        (void)m_library->close();
        m_library.reset();
    }
    if (m_dataFile) client.closeDataFile(*m_dataFile);
    m_dataFile = nullptr;
    if (!m_folder.empty()) {
        // The overload with an error code reports a failed deletion without throwing, which
        // matters because the destructor comes through here.
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
        m_folder.clear();
    }
}

bool LocalScope::isTemporaryLibrary(const Library* library) const {
    return library && library == m_library.get();
}

ItemScope LocalScope::scope() const {
    // Without a temporary library the scope is read from the SQL run at each call and not kept.
    if (m_library) return ItemScope{m_library.get(), 0, 0};
    return sqlRun().itemScope;
}

std::vector<std::string> LocalScope::tableNames() {
    std::vector<std::string> names;
    if (m_dataFile) {
        DataFile& file = m_dataFile->dataFile();
        // The names come from the file's own slots, so classes that no statement has used yet are
        // listed too. Reserved slots are skipped.
        for (uint32_t slot = 0; nextSlot(currentRecordContext(), file, slot);)
            if (slot > static_cast<uint32_t>(slot_directory::kLastReservedNumber))
                names.push_back(slotName(currentRecordContext(), file, slot));
        return names;
    }
    const ItemScope where = scope();
    for (ClassDescriptor* candidate = nullptr; dataClient().nextClassOfScope(where, candidate);)
        if (item_group::isFileClass(candidate->code()) && !candidate->name().empty())
            names.push_back(candidate->name());
    return names;
}

std::optional<ItemRef> LocalScope::findTable(std::string_view name) {
    DataClient& client = dataClient();
    const ItemScope where = scope();
    for (ClassDescriptor* candidate = nullptr; client.nextClassOfScope(where, candidate);) {
        if (item_group::isFileClass(candidate->code()) && sameText(candidate->name(), name, true))
            return ItemRef(where, static_cast<int32_t>(candidate->code()), 0);
    }
    if (!m_dataFile) return std::nullopt;
    // A class of the data file is named in the temporary library when a statement first uses it.
    FileClass* fileClass = m_dataFile->dataFile().findClassByName(currentRecordContext(), name, NameCase::Ignore);
    if (!fileClass) return std::nullopt;
    // The group code is the class's number in the data file; refreshTable() relies on that when it
    // uses the code as a slot number.
    const auto group = static_cast<int32_t>(fileClass->number());
    if (client.setClassName(where, group, fileClass->name()) != DataFileError::None) return std::nullopt;
    client.setClassDataFile(where, group, m_dataFile);
    if (!client.freshClassDefinitions(where, group)) return std::nullopt;
    return ItemRef(where, group, 0);
}

DefinitionList* LocalScope::definitionsOf(const ItemRef& table) {
    return dataClient().classDefinitions(table.scope(), table.groupCode());
}

std::optional<ItemRef> LocalScope::findField(const ItemRef& table, std::string_view name) {
    DefinitionList* definitions = definitionsOf(table);
    if (!definitions) return std::nullopt;
    const int field = definitions->findByName(name, true);
    // Fields count from 1, so 0 or less means that the name was not found.
    if (field <= 0) return std::nullopt;
    return ItemRef(table.scope(), table.groupCode(), static_cast<int16_t>(field));
}

std::vector<ItemRef> LocalScope::fields(const ItemRef& table) {
    std::vector<ItemRef> found;
    DefinitionList* definitions = definitionsOf(table);
    if (!definitions) return found;
    for (int field = 1; field <= definitions->count(); ++field) {
        const CountedString name = definitions->getName(field);
        // A skipped field still uses up its number: of "a", "b?" and "c", items 1 and 3 are
        // returned.
        if (name.empty() || name.view().find('?') != std::string_view::npos) continue;
        found.emplace_back(table.scope(), table.groupCode(), static_cast<int16_t>(field));
    }
    return found;
}

std::string LocalScope::fieldName(const ItemRef& field) {
    DefinitionList* definitions = definitionsOf(field);
    return definitions ? std::string(definitions->getName(field.itemNumber()).view()) : std::string();
}

TypeDesc LocalScope::fieldType(const ItemRef& field) {
    DefinitionList* definitions = definitionsOf(field);
    return definitions ? definitions->getType(field.itemNumber()) : TypeDesc{};
}

void LocalScope::refreshTable(const ItemRef& table) {
    ClassDescriptor* descriptor = dataClient().findClass(table);
    if (!descriptor || !m_dataFile) return;
    RecordContext& context = currentRecordContext();
    const auto slot = static_cast<uint32_t>(table.groupCode());
    // A class that is no longer in the file keeps the definitions it had.
    if (m_dataFile->dataFile().findClassByNumber(context, slot))
        descriptor->setDefinitions(classStoredDefinitions(context, m_dataFile->dataFile(), slot));
}

void LocalScope::forgetTable(const ItemRef& table) {
    dataClient().removeClass(table.scope(), table.groupCode());
}

bool LocalScope::isNullable(const ItemRef& field) {
    DefinitionList* definitions = definitionsOf(field);
    // The flag is a bit of the definition's count value. A table without definitions counts as not
    // nullable.
    return definitions && (definitions->getCount(field.itemNumber()) & DefinitionList::kMustNotBeNull) == 0;
}

}  // namespace pardo::sql
