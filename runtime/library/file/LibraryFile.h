#pragma once

#include <functional>
#include <optional>

#include "runtime/datafiles/io/FileObject.h"
#include "runtime/library/Library.h"
#include "runtime/library/classes/ClassCache.h"

namespace pardo {

class ClassDataUse;
class ClassRecord;
class DataFile;
class DataFileHandle;
class FileClass;
class HeaderBlock;
class Operation;

struct LibraryOpenOptions {
    bool create = false;   ///< a file that exists is refused, unless `replace`
    bool replace = false;  ///< with create: a file of the name that no run has open gives way to the new one
    bool shared = false;
    bool readOnly = false;
    bool loadSystemTables = false;
    bool noConversion = false;       ///< do not try a file that does not open as a library of the older format
    int32_t conversionArgument = 0;  ///< for the converter of those
    FileObject* file = nullptr;      ///< an open file to use in place of the name
};

/// A library in a data file, where each class is a record of one file class, the class directory; see
/// docs/formats/library-files.md. Every change of the directory is an operation of its own and in the file when it
/// returns; class data goes through the ClassCache. Several processes may share the file.
class LibraryFile : public Library {
public:
    /// A temporary library starts smaller and is not waited for to reach the disk.
    enum class Lifetime { Lasting, Temporary };

    explicit LibraryFile(DataClient& client, Lifetime lifetime = Lifetime::Lasting)
        : Library(client), m_lifetime(lifetime) {}
    ~LibraryFile() override;

    /// Closes what was open first. After a failure the library is closed: NotALibrary, LibraryFull, LibraryDamaged,
    /// or an error of the file.
    DataFileError open(std::string_view name, const Folder& folder = {}, const LibraryOpenOptions& options = {});
    bool isOpen() const { return m_directory != nullptr; }
    bool isTemporary() const { return m_lifetime == Lifetime::Temporary; }
    DataFileError close() override;
    /// Copies the first segment to the start of an open file.
    DataFileError copyFileTo(FileObject& target);

    // The header.
    DataFileError lockLibrary() override;
    bool isLibraryLocked() const override { return m_locked; }
    Value libraryProperty(int column) override;
    DataFileError setLibraryProperty(int column, const Value& value, bool rewrite) override;
    CountedString headerName(int which) override;
    uint16_t headerNumber(int which) override;
    DataFileError setHeaderName(int which, std::string_view name) override;
    DataFileError setHeaderNumber(int which, uint16_t number) override;

    // The file.
    bool beginUpdate() override { return true; }
    void endUpdate() override {}
    bool setOpenMode(bool shared) override;
    bool isOpenShared() const override;
    DataFileError lockFile() override;
    void unlockFile(bool allLevels) override;
    DataFileError checkAndRepair(uint32_t& freeBlocks) override;
    DataFileError usage(Usage& usage) override;
    DataFileError ensureSize(int64_t bytes) override;
    std::string segmentName(uint16_t segment) const override;
    bool isSameFile(std::string_view name, const Folder& folder) const override;

    // The class directory.
    DataFileError checkSystemTable(std::string_view name) override;
    std::optional<ListedClass> findClass(std::string_view name, ClassFilter filter) override;
    std::optional<ListedClass> findClassOfKind(ClassNumber after, LibraryClassKind kind, ClassFilter filter) override;
    std::optional<ListedClass> nextClass(ClassNumber after, ClassFilter filter) override;
    DataFileError createClass(std::string_view name, LibraryClassKind kind, ClassNumber& number) override;
    /// The same with the number that the class is to have; 0 takes the next free one. A number in use is refused.
    DataFileError createClassNumbered(std::string_view name, LibraryClassKind kind, ClassNumber requested,
                                      ClassNumber& number);
    DataFileError deleteClass(ClassNumber number) override;
    bool classExists(ClassNumber number) override;
    CountedString className(ClassNumber number) override;
    DataFileError renameClass(ClassNumber number, std::string_view name) override;
    CountedString classDescription(ClassNumber number) override;
    DataFileError setClassDescription(ClassNumber number, std::string_view description) override;
    std::optional<LibraryClassKind> classKind(ClassNumber number) override;
    ClassNumber fileClassRecord(ClassNumber number) override;
    int32_t classFlags(ClassNumber number) override;
    DataFileError setClassFlags(ClassNumber number, int32_t flags) override;
    Value directoryField(ClassNumber number, int field) override;
    DataFileError setDirectoryField(ClassNumber number, int field, const Value& value) override;

    // Class data. All users of a class share one loaded copy; other processes see a change once it is written.
    DataFileError readClassData(ClassNumber number, std::shared_ptr<RowValue>& data) override;
    void releaseClassData(ClassNumber number) override;
    void forgetClass(ClassNumber number) override;
    DataFileError writeClassData(ClassNumber number, std::optional<DateTime> modified) override;
    void setClassDataFromBlock(ClassNumber number, Bytes packedRow) override;
    void markClassDataChanged(ClassNumber number, bool changed) override;
    bool isClassDataChanged(ClassNumber number) override;
    DataFileError saveChangedClasses() override;
    void dropLoadedClasses() override;
    DataFileError setClassOwner(ClassNumber number, OwnerRole role, ClassOwner* owner) override;
    DataFileError clearClassOwner(ClassNumber number, OwnerRole role, const ClassOwner* owner) override;
    DataFileError notifyClassOwners(const ClassOwner* owner) override;
    ClassOwner* classOwner(ClassNumber number, OwnerRole role) override;
    ClassNumber newTemporaryClass(Bytes packedRow) override;

private:
    DataFile& dataFile() const;
    DataFileError openFile(std::string_view name, const Folder& folder, const LibraryOpenOptions& options);
    DataFileError openDirectory(bool create);
    /// Converts a stored directory whose definitions are not the built-in ones; all of it or nothing.
    DataFileError updateDirectoryDefinitions();
    void closeFile();

    DataFileError createHeader();
    DataFileError loadHeader();
    HeaderBlock readHeaderBlock();
    ClassDataUse headerForChange();
    /// `change` says whether it has changed the block.
    DataFileError changeHeaderBlock(const std::function<bool(HeaderBlock&)>& change);

    /// Runs `work` while no other process writes. Declined when the library is closed.
    DataFileError readDirectory(const std::function<DataFileError(ClassRecord&)>& work);
    /// Runs `work` in an operation that is committed unless it fails.
    DataFileError changeDirectory(const std::function<DataFileError(ClassRecord&)>& work);
    /// For questions, which have no result to tell of a failure. False unless there is such a class.
    bool inspect(ClassNumber number, const std::function<void(ClassRecord&)>& look);
    std::optional<ListedClass> search(const std::function<bool(ClassRecord&)>& find);
    /// A look-up's failure is told once, however many look-ups meet it, until the directory reads again.
    void alertOnce(DataFileError result);
    std::optional<ListedClass> listAfter(ClassNumber after, std::optional<LibraryClassKind> kind, ClassFilter filter);
    DataFileError changeRecord(ClassNumber number, const std::function<void(ClassRecord&)>& change);

    ClassCache::Entry* loaded(ClassNumber number) { return classCache().find({this, number}); }
    /// The entry counts one more use.
    DataFileError load(ClassNumber number, ClassCache::Entry*& entry);

    Lifetime m_lifetime;
    DataFileHandle* m_handle = nullptr;
    FileClass* m_directory = nullptr;
    uint32_t m_identifier = 0;
    bool m_locked = false;
    std::optional<DataFileError> m_alerted;  ///< the failure of the directory that was told last
};

}  // namespace pardo
