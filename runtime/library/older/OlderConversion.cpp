/*
 * Turns an older library into one of the current format by building a complete new file beside it
 * and renaming that over the original. convertOlderLibrary opens the old file, asks for consent
 * and has convertBeside run a Conversion, which copies the settings first, then the classes one by
 * one, and sets the library's lock last. A class is created in the new library, filled by the
 * converter for its kind and written; a kind without a converter keeps its old record as bytes.
 * The first error ends the copying, and the unfinished file is removed.
 */
#include "runtime/library/older/OlderConversion.h"

#include <system_error>

#include "platform/File.h"
#include "runtime/foundation/core/Host.h"
#include "runtime/library/classes/ClassData.h"
#include "runtime/library/classes/ClassDataUse.h"
#include "runtime/library/definitions/ClassDefinitions.h"
#include "runtime/library/file/LibraryFile.h"
#include "runtime/library/older/OlderLibrary.h"
#include "runtime/library/views/ItemList.h"
#include "runtime/methods/scope/RowTableSource.h"

namespace pardo {
namespace {

using namespace older;
using Kind = LibraryClassKind;

// Written only by ConvertingScope and read through isConvertingOlderLibrary.
bool g_converting = false;

/// The working message of a conversion.
constexpr TextId kConvertingText{509};

/// The older definition block of a file class.
namespace definition_block {
constexpr size_t kCount = 24;
constexpr size_t kMode = 26;
constexpr size_t kSlotMask = 30;
// Twelve single bytes, 32 to 43, which end where the expected record count begins.
constexpr size_t kConnections = 32;
constexpr size_t kConnectionCount = 12;
constexpr size_t kExpectedRecords = 44;
// The base for an index that starts at 1, not the place of the first entry: entry 1 lies at 38 +
// 10 = 48, just behind the four bytes of the record count.
constexpr size_t kEntries = 38;
constexpr size_t kEntrySize = 10;
constexpr int kMaxDefinitions = 255;
constexpr uint8_t kMaxKey = 75;
}  // namespace definition_block

constexpr int kLibraryTextProperty = 1;
constexpr int kNegatedProperty = 5;
constexpr int kLastSettingProperty = 7;
// Names are numbered from 0 (0 to 8) but numbers from 1 (1 to 8), hence the different loop bounds
// in copySettings.
constexpr int kHeaderNames = 9;
constexpr int kHeaderNumbers = 8;

/// Sets a flag for the length of a scope.
class ConvertingScope {
public:
    ConvertingScope() { g_converting = true; }
    // A copy would clear the flag at its own end, while the first scope was still running.
    ConvertingScope(const ConvertingScope&) = delete;
    ConvertingScope& operator=(const ConvertingScope&) = delete;
    // Clears the flag and does not restore an earlier value, so scopes must not be nested.
    ~ConvertingScope() { g_converting = false; }
};

/// Copies the settings, the header and every class of the older library into the new one.
class Conversion {
public:
    Conversion(OlderLibrary& from, LibraryFile& to) : m_from(from), m_to(to) {}

    DataFileError run() {
        if (const DataFileError error = copySettings(); error != DataFileError::None) return error;
        for (const DirectoryEntry& entry : m_from.classes()) {
            // One count for each class, before it is copied. The answer of the break check is
            // discarded, so it does not end the loop.
            host().setWorkingMessageCount(1, true);
            (void)host().checkUserBreak(false);
            if (const DataFileError error = copyClass(entry); error != DataFileError::None) return error;
        }
        // Locked only after all classes are in, so the copying itself works on an unlocked
        // library.
        if (m_from.isLocked()) return m_to.lockLibrary();
        return DataFileError::None;
    }

private:
    DataFileError copySettings() {
        DataFileError error = m_to.setLibraryProperty(kLibraryTextProperty, Value::ofText(m_from.libraryText()), true);
        // Both this loop and the two below test the error in their condition, so the first failure
        // skips everything that follows.
        for (int property = 2; property <= kLastSettingProperty && error == DataFileError::None; ++property) {
            const uint8_t setting = m_from.setting(property);
            // Property 5 has the opposite sense in the new library: a stored 0 becomes 1 and
            // anything else becomes 0. The others keep their number.
            const int32_t value = property == kNegatedProperty ? (setting == 0 ? 1 : 0) : setting;
            error = m_to.setLibraryProperty(property, Value::ofInt(value), true);
        }
        for (int which = 0; which < kHeaderNames && error == DataFileError::None; ++which)
            error = m_to.setHeaderName(which, m_from.headerName(which));
        for (int which = 1; which <= kHeaderNumbers && error == DataFileError::None; ++which)
            error = m_to.setHeaderNumber(which, m_from.headerNumber(which));
        return error;
    }

    DataFileError copyClass(const DirectoryEntry& entry) {
        OlderRecordBlock record;
        if (const DataFileError error = m_from.readRecord(entry.number, record); error != DataFileError::None)
            return error;
        // Tested before the class is created, so a damaged record adds nothing to the new
        // directory.
        if (record.damaged()) return DataFileError::NotALibrary;
        ClassNumber number = 0;
        // A file class asks for the number it had; the other kinds pass 0 and work with the number
        // that comes back.
        const ClassNumber requested = entry.kind == Kind::File ? entry.fileClassNumber : 0;
        if (const DataFileError error = m_to.createClassNumbered(entry.name, entry.kind, requested, number);
            error != DataFileError::None)
            return error;
        DataFileError error = m_to.setClassDescription(number, entry.description);
        if (error == DataFileError::None && m_from.isClassLocked(entry))
            error = m_to.setClassFlags(number, class_flag::kHidden);
        if (error != DataFileError::None) return error;
        switch (entry.kind) {
            case Kind::File: error = copyFileClass(number, record); break;
            case Kind::Window:
            case Kind::Report: error = copyItems(number, record, entry.kind == Kind::Report); break;
            case Kind::RowTable:
            case Kind::Menu: error = copyRowTable(number, record, entry.kind == Kind::Menu); break;
            default: error = keepRecord(number, record); break;
        }
        // Done after a failure as well, so that the cache does not gather the data of every class
        // copied.
        m_to.forgetClass(number);
        return error;
    }

    DataFileError copyFileClass(ClassNumber number, const OlderRecordBlock& record) {
        DataFileError error = DataFileError::None;
        // The constructor reports failure through the pointer, so the error must be tested before
        // the object is used. The same holds for the lists and the table below.
        ClassDefinitions definitions(m_to, number, &error);
        if (error != DataFileError::None) return error;
        if ((error = convertOlderFileClass(definitions, record)) != DataFileError::None) return error;
        return m_to.writeClassData(number, std::nullopt);
    }

    DataFileError copyItems(ClassNumber number, const OlderRecordBlock& record, bool report) {
        DataFileError error = DataFileError::None;
        {
            // The inner block destroys the list before the class is written, so nothing that its
            // destructor does can come after the write.
            ItemList items(m_to, number, report, &error);
            if (error != DataFileError::None) return error;
            // The record is passed twice: as the source of the methods and as the item record that
            // tells which item each method belongs to. Reports skip this step.
            if (!report && (error = convertOlderMethods(record, items, &record)) != DataFileError::None) return error;
            if ((error = convertOlderItems(record, items)) != DataFileError::None) return error;
        }
        return m_to.writeClassData(number, std::nullopt);
    }

    /// The earlier layout, of the 26-byte header, has no converter here: it is kept whole.
    DataFileError copyRowTable(ClassNumber number, const OlderRecordBlock& record, bool withMethods) {
        constexpr int kEarlierHeader = 26;
        // Decided before any editing object is opened on the class, because keepRecord takes the
        // class data into use itself.
        if (record.headerLength() <= kEarlierHeader) return keepRecord(number, record);
        DataFileError error = DataFileError::None;
        if (withMethods) {
            // This list is gone before the table below is opened, so the two never edit the class
            // at the same time. With no item record to go by, the methods are converted with a
            // null pointer in its place.
            MethodList methods(m_to, number, &error);
            if (error != DataFileError::None) return error;
            if ((error = convertOlderMethods(record, methods, nullptr)) != DataFileError::None) return error;
        }
        {
            RowTableSource table(m_to, number, &error);
            if (error != DataFileError::None) return error;
            if ((error = convertOlderRowTable(table, record)) != DataFileError::None) return error;
        }
        return m_to.writeClassData(number, std::nullopt);
    }

    /// A record whose kind has no converter of its own is kept whole as the class's item block, its byte order
    /// flag with it, so that nothing of it is lost.
    DataFileError keepRecord(ClassNumber number, const OlderRecordBlock& record) {
        {
            const ClassDataUse data(m_to, number);
            if (data.error() != DataFileError::None) return data.error();
            data.row().setCell(root_column::kItemBlock, Value::ofBinary(record.bytes()));
            // The cell was set directly on the row, so the class is marked as changed here, while
            // its data is still in use.
            m_to.markClassDataChanged(number, true);
        }
        return m_to.writeClassData(number, std::nullopt);
    }

    OlderLibrary& m_from;
    LibraryFile& m_to;
};

/// Builds the new library in a file beside the old one; answers its path, empty after a failure.
std::filesystem::path convertBeside(OlderLibrary& older, const std::filesystem::path& path, DataClient& client,
                                    DataFileError& error) {
    std::filesystem::path beside;
    try {
        // Made in the old file's own directory, so that the later rename need not cross file
        // systems. For "stock.lib" the name begins with ".stock.lib.ZR".
        platform::File reserved =
            platform::File::createTemporary(path.parent_path() / ("." + path.filename().string() + ".ZR"));
        beside = reserved.path();
        // Only the name is needed: the file is closed and removed because LibraryFile creates its
        // own at that path.
        reserved.close();
        std::filesystem::remove(beside);
    } catch (const std::system_error& failure) {
        error = mapSystemError(failure.code(), DataFileError::LibraryNotConverted);
        return {};
    }
    {
        LibraryFile fresh(client);
        // With noConversion, opening the new file cannot start another conversion.
        error = fresh.open(beside.string(), {}, {.create = true, .noConversion = true});
        if (error == DataFileError::None) error = Conversion(older, fresh).run();
        // Closed whatever happened before. A failure to close counts as a failed conversion, but
        // does not replace an earlier error.
        const DataFileError closed = fresh.close();
        if (error == DataFileError::None) error = closed;
    }
    if (error != DataFileError::None) {
        // A failure to remove the file is ignored, so the caller sees the error that stopped the
        // conversion.
        std::error_code ignored;
        std::filesystem::remove(beside, ignored);
        return {};
    }
    return beside;
}

}  // namespace

bool isConvertingOlderLibrary() {
    return g_converting;
}

DataFileError convertOlderFileClass(ClassDefinitions& definitions, const OlderRecordBlock& record) {
    using namespace definition_block;
    // Read as signed, so 0xFFFF is -1. A count outside 0 to 255 is refused before it can drive the
    // loop.
    const int count = static_cast<int16_t>(record.u16(kCount));
    if (count < 0 || count > kMaxDefinitions) return DataFileError::NotALibrary;
    definitions.setMode(static_cast<int16_t>(record.u16(kMode)));
    definitions.setExpectedRecords(static_cast<int32_t>(record.u32(kExpectedRecords)));
    definitions.setSlotMask(record.u16(kSlotMask));

    struct Field {
        OlderRecordBlock::NameItem names;
        FieldType type;
    };
    std::vector<Field> fields;
    for (int i = 1; i <= count; ++i) {
        // Entry 1 starts at 48, entry 2 at 58. Within the ten bytes lie the type and its second
        // byte, a 2-byte length at 2, the index flag at 4, the key length at 5 and the 4-byte
        // offset of the names at 6.
        const size_t at = kEntries + kEntrySize * static_cast<size_t>(i);
        Field field;
        const TypeDesc stored{static_cast<DataType>(record.byte(at)), record.byte(at + 1),
                              static_cast<int16_t>(record.u16(at + 2))};
        field.type.type = convertOldType(stored);
        field.type.indexed = record.byte(at + 4) != 0;
        field.type.keyLength = record.byte(at + 5);
        // An indexed field without a key length takes the length stored with its old type, held to
        // 0 to 75: 30 stays 30, 120 becomes 75 and -1 becomes 0.
        if (field.type.indexed && field.type.keyLength == 0)
            field.type.keyLength = static_cast<uint8_t>(std::clamp<int32_t>(stored.length, 0, kMaxKey));
        field.names = record.nameItem(record.u32(at + 6));
        fields.push_back(std::move(field));
    }
    // The reads above are not checked one by one; the record is asked once here, before any field
    // reaches the definitions.
    if (record.damaged()) return DataFileError::NotALibrary;
    while (!fields.empty() && fields.back().names.name.empty()) fields.pop_back();
    // Only unnamed fields at the end were dropped. One in the middle keeps its place, so later
    // fields keep their numbers: of A, unnamed, C, unnamed, three remain and C is still field 3.
    for (size_t i = 0; i < fields.size(); ++i) {
        definitions.select(static_cast<int>(i + 1));
        definitions.setName(fields[i].names.name, false);
        definitions.setDescription(fields[i].names.description, false);
        definitions.setType(fields[i].type);
    }
    // A zero byte is an empty place. The result of setConnected is dropped, so a connection that
    // is refused does not fail the class.
    for (size_t i = 0; i < kConnectionCount; ++i)
        if (const uint8_t connected = record.byte(kConnections + i); connected != 0)
            (void)definitions.setConnected(connected, true);
    // Must come before the caller's writeClassData, which stores the class data and knows nothing
    // of this object.
    definitions.save(true);
    return DataFileError::None;
}

DataFileError convertOlderLibrary(LibraryFile& library, std::string_view name, const Folder& folder,
                                  const LibraryOpenOptions& options) {
    // The conversion replaces the file, so a read-only open is answered as if this were no
    // library.
    if (options.readOnly) return DataFileError::NotALibrary;
    const std::filesystem::path path = std::filesystem::absolute(folder.path() + std::string(name));
    OlderLibrary older;
    if (older.open(path) != DataFileError::None) return DataFileError::NotALibrary;
    if (!olderConversionHost().confirmLibraryConversion(path.string())) return DataFileError::LibraryNotConverted;

    // Set only after consent, and held until the function returns, so the flag also covers the
    // reopening at the end.
    const ConvertingScope converting;
    const WorkingMessage working(kConvertingText);
    DataFileError error = DataFileError::None;
    const std::filesystem::path beside = convertBeside(older, path, library.client(), error);
    older.close();
    // The empty path is the sign of failure; `error` then holds the reason, and the old file has
    // not been touched.
    if (beside.empty()) return error;
    try {
        // Given before the rename, so the new library never stands under the real name with the
        // temporary file's permissions.
        std::filesystem::permissions(beside, std::filesystem::status(path).permissions());
        std::filesystem::rename(beside, path);
    } catch (const std::system_error& failure) {
        std::error_code ignored;
        std::filesystem::remove(beside, ignored);
        return mapSystemError(failure.code(), DataFileError::LibraryNotConverted);
    }
    LibraryOpenOptions reopen = options;
    // Keeps the final open from coming back into this conversion should it not accept the new
    // file.
    reopen.noConversion = true;
    return library.open(name, folder, reopen);
}

}  // namespace pardo
