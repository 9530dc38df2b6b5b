/*
 * Keeps a library's working copy from opening to saving. createUntitled() and openCopy() first
 * close what was open, then put a path in the home's temp/ folder into m_copy and hand it to
 * openWorkingCopy(), which opens it through the base class, fills in the name field and reads the
 * SQL mode. save() records where the data lives and goes on to saveTo(), which writes a second
 * file beside the target and renames it into place. m_copy owns the temporary file: close()
 * deletes it unless m_opening says that an opening is under way.
 */
#include "runtime/library/views/TempLibraryFile.h"

#include <array>
#include <system_error>
#include <vector>

#include "platform/File.h"
#include "platform/Path.h"
#include "runtime/datafiles/context/ApplicationLayer.h"
#include "runtime/datafiles/context/MaintenanceServices.h"
#include "runtime/datafiles/io/FileObject.h"
#include "runtime/foundation/items/ItemAccess.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/library/definitions/ClassDefinitions.h"
#include "runtime/library/definitions/FileClassNumbers.h"
#include "runtime/library/definitions/LibraryServices.h"
#include "runtime/library/views/ClassOperations.h"

namespace pardo {
namespace {

constexpr TextId kUntitledName{22008};
constexpr TextId kLibraryNameClass{22029};
constexpr int16_t kLibraryNameField = 1;
constexpr const char* kCopyPrefix = "ZR";
constexpr const char* kTempFolder = "temp";
// 1 MiB, so a file of 2.5 MiB is copied in pieces of 1, 1 and 0.5 MiB.
constexpr size_t kCopyPiece = size_t{1} << 20;
/// Property 1 holds where the library's data lives: a data file's path, or a tab and an SQL session's name.
constexpr int kLocationProperty = 1;
constexpr char kSessionMark = '\t';
constexpr size_t kLongestSessionName = 16;
/// Property 2 is set when names are not to be prefixed with their file classes.
constexpr int kPrefixProperty = 2;
constexpr uint16_t kDataSegment = 1;
constexpr ClassFilter kAllFileClasses{.includeOrdinary = true, .includeAll = true};

/// The home's temp/ folder, made when missing; the system's when there is no home.
std::filesystem::path temporaryFolder() {
    // Errors here are ignored, since a folder that cannot be used shows itself when newFileNamed()
    // makes a file in it, where guarded() turns the exception into an error code.
    std::error_code ignored;
    const auto home = platform::homeFolder();
    std::filesystem::path folder = home ? *home / kTempFolder : std::filesystem::temp_directory_path(ignored);
    std::filesystem::create_directories(folder, ignored);
    return folder;
}

/// A new empty file of a unique name that begins with the prefix.
std::filesystem::path newFileNamed(const std::filesystem::path& prefix) {
    // The file stays on disk after the handle is closed, which keeps its name taken; removing it
    // is up to the caller.
    platform::File file = platform::File::createTemporary(prefix);
    std::filesystem::path path = file.path();
    file.close();
    return path;
}

/// Runs a step that may throw an error of the system, as a file error.
template <class Step>
DataFileError guarded(DataFileError otherwise, Step step) {
    // std::filesystem's exceptions derive from std::system_error and are caught here too. Others,
    // such as a failed allocation, pass through to the caller.
    try {
        return step();
    } catch (const std::system_error& error) {
        return mapSystemError(error.code(), otherwise);
    }
}

/// Copies a whole file into another, in large pieces.
DataFileError copyWhole(FileObject& from, FileObject& to) {
    std::vector<uint8_t> buffer(kCopyPiece);
    const int64_t size = from.size();
    for (int64_t offset = 0; offset < size; offset += static_cast<int64_t>(kCopyPiece)) {
        const auto piece =
            MutableBytes(buffer).first(static_cast<size_t>(std::min<int64_t>(size - offset, kCopyPiece)));
        if (const DataFileError error = from.read(piece, offset); error != DataFileError::None) return error;
        if (const DataFileError error = to.write(piece, offset); error != DataFileError::None) return error;
    }
    // An empty source skips the loop and gets here with size 0. Setting the size also cuts off
    // anything the target held beyond the copied bytes.
    return to.setSize(size);
}

}  // namespace

// The base class's destructor can no longer reach this class's close(), so the copy has to be
// dropped from here.
TempLibraryFile::~TempLibraryFile() {
    (void)close();
}

DataFileError TempLibraryFile::close() {
    const DataFileError result = isOpen() ? LibraryFile::close() : DataFileError::None;
    // The copy goes even when the base class reports an error in closing. While m_opening is set,
    // m_copy already names the file about to be opened and must stay.
    if (!m_opening) dropCopy();
    return result;
}

void TempLibraryFile::dropCopy() {
    if (m_copy.empty()) return;
    std::error_code ignored;
    std::filesystem::remove(m_copy, ignored);
    m_copy.clear();
}

DataFileError TempLibraryFile::createUntitled(int16_t number) {
    (void)close();
    // isUntitled() tests for a number above 0, so the number passed in has to be positive.
    m_untitled = number;
    m_source.clear();
    m_displayName = std::string(fillText(kUntitledName, intToText(number).view()).view());
    const DataFileError error = guarded(DataFileError::CreateFailed, [&] {
        // The file is made for the sake of its unique name and removed again, so that
        // openWorkingCopy(true) creates the library at a free path.
        m_copy = newFileNamed(temporaryFolder() / kCopyPrefix);
        std::filesystem::remove(m_copy);
        return DataFileError::None;
    });
    if (error != DataFileError::None) return error;
    return openWorkingCopy(true);
}

DataFileError TempLibraryFile::openCopy(const std::filesystem::path& source) {
    (void)close();
    m_untitled = 0;
    // Made absolute so that a later change of the working directory does not send save() or
    // revert() to another file.
    m_source = std::filesystem::absolute(source);
    m_displayName = m_source.filename().string();
    if (const DataFileError error = makeCopy(m_source); error != DataFileError::None) return error;
    return openWorkingCopy(false);
}

DataFileError TempLibraryFile::makeCopy(const std::filesystem::path& source) {
    FileObject from;
    // The source is opened before the temporary file is made, so a source that cannot be read
    // leaves nothing to clean up.
    if (const DataFileError error = from.open(source.string(), {}, OpenMode::ReadOnly); error != DataFileError::None)
        return error == DataFileError::FileInUse ? static_cast<DataFileError>(SourceInUse) : error;
    DataFileError error = guarded(DataFileError::CreateFailed, [&] {
        m_copy = newFileNamed(temporaryFolder() / kCopyPrefix);
        return DataFileError::None;
    });
    if (error != DataFileError::None) return error;
    FileObject to;
    error = to.open(m_copy.string(), {}, OpenMode::Exclusive);
    if (error == DataFileError::None) error = copyWhole(from, to);
    if (error != DataFileError::None) dropCopy();
    return error;
}

DataFileError TempLibraryFile::openWorkingCopy(bool create) {
    // Opening closes what was open, which must not take the new copy with it.
    m_opening = true;
    const DataFileError error = open(m_copy.string(), {}, {.create = create, .loadSystemTables = true});
    m_opening = false;
    if (error != DataFileError::None) {
        // The close() within the opening skipped the copy because of m_opening, so a failed
        // opening has to drop it here.
        dropCopy();
        return error;
    }
    setLibraryNameField();
    readSqlMode();
    return DataFileError::None;
}

void TempLibraryFile::readSqlMode() {
    // Copied into a string of its own, because the view belongs to a temporary value that ends
    // with this statement.
    const std::string text(libraryProperty(kLocationProperty).toText().view());
    // A tab followed by "MAIN" gives the session "MAIN". Anything else, an empty property
    // included, turns SQL mode off.
    if (!text.empty() && text.front() == kSessionMark)
        setSqlMode(true, std::string_view(text).substr(1));
    else
        setSqlMode(false);
}

void TempLibraryFile::setSqlMode(bool on, std::string_view session) {
    m_sqlMode = on;
    m_session = on ? std::string(session.substr(0, kLongestSessionName)) : std::string();
}

DataFileError TempLibraryFile::prepareForSaving() {
    for (auto listed = findClassOfKind(0, LibraryClassKind::File, kAllFileClasses); listed;
         listed = findClassOfKind(listed->number, LibraryClassKind::File, kAllFileClasses)) {
        // A listed file class may belong to another library; owner and number then name it there,
        // not in this library.
        const auto [owner, number] = resolveFileClassOwner(*this, listed->number);
        if (m_sqlMode) {
            ClassDefinitions definitions(*owner, number);
            definitions.save(true);
        } else if (owner != this && owner->classKind(number) != LibraryClassKind::File) {
            // Returns before the properties are written, so they keep their old values when a
            // class is not found with its owner.
            return DataFileError::NoSuchClass;
        }
    }
    // Stays empty when there is neither SQL mode nor a current data file; property 1 then keeps
    // what it had.
    std::optional<std::string> location;
    if (m_sqlMode)
        location = std::string(1, kSessionMark) + m_session;
    else if (const DataFileHandle* file = currentDataFile())
        location = std::string(dataFileSegmentName(*file, kDataSegment, true).view());
    if (location)
        if (const DataFileError error = setLibraryProperty(kLocationProperty, Value::ofText(*location), true);
            error != DataFileError::None)
            return error;
    // The preference comes from the application's default library, not from this one. Its sense is
    // turned round on the way: a clear flag stores 1, a set flag stores 0.
    const bool prefixes = !libraryPrefFlag2Clear(applicationLayer().defaultLibrary());
    return setLibraryProperty(kPrefixProperty, Value::ofInt(prefixes ? 0 : 1), true);
}

void TempLibraryFile::setLibraryNameField() {
    // Does nothing when the class is missing or is not a file class, so a library without it still
    // opens.
    const auto found = findClass(resourceText(kLibraryNameClass), {.includeOrdinary = true, .includeAll = true});
    if (!found || found->kind != LibraryClassKind::File) return;
    const ItemRef field({.library = this}, static_cast<int32_t>(found->number), kLibraryNameField);
    currentItems().setItemValue(field, Value::ofText(m_displayName));
}

DataFileError TempLibraryFile::save() {
    if (isUntitled() || m_source.empty()) return DataFileError::Declined;
    if (const DataFileError error = prepareForSaving(); error != DataFileError::None) return error;
    return saveTo(m_source);
}

DataFileError TempLibraryFile::saveTo(const std::filesystem::path& target) {
    if (!isOpen()) return DataFileError::Declined;
    // Comes before copyFileTo(), so that the file written out includes the classes changed since
    // the last save.
    if (const DataFileError error = saveChangedClasses(); error != DataFileError::None) return error;
    const std::filesystem::path destination = std::filesystem::absolute(target);
    if (const DataFileError error = checkReplaceable(destination.string()); error != DataFileError::None) return error;
    std::filesystem::path beside;
    DataFileError error = guarded(DataFileError::CreateFailed, [&] {
        // The same folder keeps both names on one file system, which a rename needs. For a target
        // "book.lib" the prefix is ".book.lib.ZR".
        beside = newFileNamed(destination.parent_path() / ("." + destination.filename().string() + "." + kCopyPrefix));
        return DataFileError::None;
    });
    if (error != DataFileError::None) return error;
    {
        // The block ends the life of this file object before the rename below.
        FileObject written;
        error = written.open(beside.string(), {}, OpenMode::Exclusive);
        if (error == DataFileError::None) error = copyFileTo(written);
        if (error == DataFileError::None) error = written.flush();
    }
    if (error == DataFileError::None) {
        error = guarded(DataFileError::CreateFailed, [&] {
            std::error_code missing;
            const auto status = std::filesystem::status(destination, missing);
            // A target that does not exist yet has no permissions to pass on; the new file then
            // keeps those it was made with.
            if (!missing && std::filesystem::exists(status)) std::filesystem::permissions(beside, status.permissions());
            std::filesystem::rename(beside, destination);
            return DataFileError::None;
        });
    }
    if (error != DataFileError::None) {
        std::error_code ignored;
        std::filesystem::remove(beside, ignored);
        return error;
    }
    // The names change only after the rename has succeeded. A failed save under a new name leaves
    // the library tied to its former file, or still untitled.
    m_source = destination;
    m_displayName = destination.filename().string();
    m_untitled = 0;
    return DataFileError::None;
}

ClassNumber TempLibraryFile::createFileClass(std::string_view name) {
    ClassRef ref{this, 0};
    constexpr int kCreateFileClass = class_operation::kCreateBase + static_cast<int>(LibraryClassKind::File);
    // The reference goes in with class number 0, and the new class's number is read back from it
    // below.
    if (doClassOperation(ref, kCreateFileClass, std::string(name), -1, true) != 0) return 0;
    return fileClassRecord(ref.number);
}

DataFileError TempLibraryFile::renameFileClass(std::string_view oldName, std::string_view newName) {
    const auto found = findClass(oldName, {.includeOrdinary = true, .includeAll = true});
    if (!found || found->kind != LibraryClassKind::File) return DataFileError::Declined;
    ClassRef ref{this, found->number};
    const int16_t error = doClassOperation(ref, class_operation::kRename, std::string(newName));
    return static_cast<DataFileError>(error);
}

DataFileError TempLibraryFile::revert() {
    if (isUntitled() || m_source.empty()) return DataFileError::Declined;
    // A copy of the path, as openCopy() assigns m_source anew. It also closes the working copy
    // first, so when the source cannot be read no library is open afterwards.
    const std::filesystem::path source = m_source;
    return openCopy(source);
}

}  // namespace pardo
