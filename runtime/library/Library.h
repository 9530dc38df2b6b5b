#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/datafiles/DataFileError.h"
#include "runtime/datafiles/io/Folder.h"
#include "runtime/foundation/core/Host.h"
#include "runtime/foundation/values/Value.h"
#include "runtime/library/LibraryClass.h"

namespace pardo {

class DataClient;

/// An open application library, through which the whole runtime reaches its classes. Each class has a record in the
/// class directory (name, description, kind, flags, dates) and class data, a row that holds all the rest.
///
/// Names and descriptions pass the character maps on their way in and out. A change gives Declined when there is no
/// such class. A question whose answer cannot be read shows the error in an alert and answers as for a missing class.
class Library {
public:
    /// What the application keeps with a library.
    struct Settings {
        Library* ownerLibrary = nullptr;  ///< holds the definitions of this one's file classes
        int baseYear = Host::kDefaultCenturyBase;
        bool caseSensitiveFileNames = false;
        int16_t preferenceState = -1;
    };

    struct ListedClass {
        ClassNumber number = 0;
        LibraryClassKind kind = LibraryClassKind::None;
        CountedString name;
    };

    /// In blocks.
    struct Usage {
        uint32_t size = 0;
        uint32_t free = 0;
        uint32_t used = 0;
    };

    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;
    virtual ~Library() = default;

    Settings& settings() { return m_settings; }

    /// Writes the changed classes first, and gives the first failure of that; the library is closed all the same.
    virtual DataFileError close();
    virtual CountedString itemName(const ItemRef& item);

    // The header.

    /// There is no way back.
    virtual DataFileError lockLibrary() = 0;
    virtual bool isLibraryLocked() const = 0;
    /// A column of the properties row, from 1 to 32767. With `rewrite` the header is written at once, else with the
    /// changed classes. Column 0 stores nothing; any other outside reads as empty and is Declined.
    virtual Value libraryProperty(int column) = 0;
    virtual DataFileError setLibraryProperty(int column, const Value& value, bool rewrite) = 0;
    /// Names 0 to 8, of up to 15 characters, and numbers 1 to 8. Any other reads as empty or 0 and is Declined.
    virtual CountedString headerName(int which) = 0;
    virtual uint16_t headerNumber(int which) = 0;
    virtual DataFileError setHeaderName(int which, std::string_view name) = 0;
    virtual DataFileError setHeaderNumber(int which, uint16_t number) = 0;

    // The file.

    /// These bracket a change. When the first refuses, the change gives Locked.
    virtual bool beginUpdate() = 0;
    virtual void endUpdate() = 0;
    /// Changes between shared and exclusive use, if that can be done, and gives the mode that holds afterwards.
    virtual bool setOpenMode(bool shared) = 0;
    /// Whether the file is open for shared use; false while it is not open.
    virtual bool isOpenShared() const = 0;
    /// Keeps other processes from opening the file; Declined while one has it open.
    virtual DataFileError lockFile() { return DataFileError::None; }
    virtual void unlockFile(bool /*allLevels*/) {}
    /// Repairs the structure of the file and the directory's indexes. LibraryInUse unless it can be locked.
    virtual DataFileError checkAndRepair(uint32_t& freeBlocks) = 0;
    virtual DataFileError usage(Usage& usage) = 0;
    /// PreparedMessage when the file could not grow that far.
    virtual DataFileError ensureSize(int64_t bytes) = 0;
    /// The full path, in UTF-8; empty when there is no such segment.
    virtual std::string segmentName(uint16_t segment) const = 0;
    virtual bool isSameFile(std::string_view name, const Folder& folder) const = 0;

    // The class directory.

    /// PreparedMessage when the name is that of a system table which may not be changed.
    virtual DataFileError checkSystemTable(std::string_view /*name*/) { return DataFileError::None; }
    /// Case counts, except for file classes unless the settings say so.
    virtual std::optional<ListedClass> findClass(std::string_view name, ClassFilter filter) = 0;
    /// The first class behind `after`, or the very first for 0, in the order of the first 12 characters of the names.
    virtual std::optional<ListedClass> findClassOfKind(ClassNumber after, LibraryClassKind kind,
                                                       ClassFilter filter) = 0;
    virtual std::optional<ListedClass> nextClass(ClassNumber after, ClassFilter filter) = 0;
    /// Whether the name is free is the caller's business.
    virtual DataFileError createClass(std::string_view name, LibraryClassKind kind, ClassNumber& number) = 0;
    /// A file class goes only while no other process has the library open. The header record never does.
    virtual DataFileError deleteClass(ClassNumber number) = 0;

    virtual bool classExists(ClassNumber number) = 0;
    virtual CountedString className(ClassNumber number) = 0;
    virtual DataFileError renameClass(ClassNumber number, std::string_view name) = 0;
    virtual CountedString classDescription(ClassNumber number) = 0;
    virtual DataFileError setClassDescription(ClassNumber number, std::string_view description) = 0;
    virtual std::optional<LibraryClassKind> classKind(ClassNumber number) = 0;
    /// The number itself for a file class, else 0.
    virtual ClassNumber fileClassRecord(ClassNumber number) = 0;
    /// A class that is missing, or whose flags were tampered with, is hidden. The flags of a hidden one stay.
    virtual int32_t classFlags(ClassNumber number) = 0;
    virtual DataFileError setClassFlags(ClassNumber number, int32_t flags) = 0;
    /// Fields 1 to 12; any other reads as empty and cannot be set.
    virtual Value directoryField(ClassNumber number, int field) = 0;
    virtual DataFileError setDirectoryField(ClassNumber number, int field, const Value& value) = 0;

    // Class data. All users of a class share one loaded copy; other processes see a change once it is written.

    /// Each success is to be matched by releaseClassData(). The row lasts as long as the pointer, even if the class is
    /// forgotten meanwhile. FileNotOpen when the library is closed.
    virtual DataFileError readClassData(ClassNumber number, std::shared_ptr<RowValue>& data) = 0;
    virtual void releaseClassData(ClassNumber number) = 0;
    /// Drops the loaded copy with its changes; a temporary class ends.
    virtual void forgetClass(ClassNumber number) = 0;
    /// Nothing is done for a class that is not loaded. After a failure it is still marked changed.
    virtual DataFileError writeClassData(ClassNumber number, std::optional<DateTime> modified) = 0;
    virtual void setClassDataFromBlock(ClassNumber number, Bytes packedRow) = 0;
    virtual void markClassDataChanged(ClassNumber number, bool changed) = 0;
    virtual bool isClassDataChanged(ClassNumber number) = 0;
    /// Goes on after a failure and gives the first.
    virtual DataFileError saveChangedClasses() = 0;
    virtual void dropLoadedClasses() = 0;

    /// An owner keeps the class loaded. When the last one gives up a class that nobody uses, it is written.
    virtual DataFileError setClassOwner(ClassNumber number, OwnerRole role, ClassOwner* owner) = 0;
    virtual DataFileError clearClassOwner(ClassNumber number, OwnerRole role, const ClassOwner* owner) = 0;
    /// Does that for every class of every library that the owner holds.
    virtual DataFileError notifyClassOwners(const ClassOwner* owner) = 0;
    virtual ClassOwner* classOwner(ClassNumber number, OwnerRole role) = 0;

    /// Makes a class that lives only in memory. It counts as read once.
    virtual ClassNumber newTemporaryClass(Bytes packedRow) = 0;
    static constexpr bool isTemporaryClass(ClassNumber number) { return number >= class_number::kFirstTemporary; }

    /// The data client that holds the definitions of the library's classes.
    DataClient& client() const { return m_client; }

protected:
    /// The client outlives the library.
    explicit Library(DataClient& client) : m_client(client) {}

private:
    DataClient& m_client;
    Settings m_settings;
};

/// For whoever has changed a class behind the back of its loaded copy, which then goes with its changes.
inline void forgetClassInUse(const ClassRef& loaded) {
    if (loaded.library) loaded.library->forgetClass(loaded.number);
}

}  // namespace pardo
