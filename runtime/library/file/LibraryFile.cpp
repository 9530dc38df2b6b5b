#include "runtime/library/file/LibraryFile.h"

#include <algorithm>
#include <array>

#include "platform/ScopeExit.h"
#include "runtime/datafiles/client/DataClient.h"
#include "runtime/datafiles/format/FileHeader.h"
#include "runtime/datafiles/io/FileNames.h"
#include "runtime/datafiles/io/FileObject.h"
#include "runtime/datafiles/maintenance/FileCheck.h"
#include "runtime/datafiles/maintenance/Redefinition.h"
#include "runtime/datafiles/maintenance/SegmentMaintenance.h"
#include "runtime/datafiles/maintenance/SlotCatalog.h"
#include "runtime/foundation/core/Error.h"
#include "runtime/foundation/items/ItemPlaces.h"
#include "runtime/library/LibraryHost.h"
#include "runtime/library/file/ClassRecord.h"
#include "runtime/library/file/LibraryErrors.h"

namespace pardo {
namespace {

constexpr TextId kConvertingDirectoryText{12023};
constexpr TextId kDidNotGrowText{13013};
constexpr TextId kGrewTooLittleText{13014};
constexpr TextId kDirectoryName{25013};

constexpr int64_t kNewSize = 10240;
constexpr int64_t kNewTemporarySize = 5120;
constexpr size_t kCopyPiece = 4096;

/// A file cut short reads its missing blocks as nothing, and the first change would fill them in: a library file
/// must be as long as its header says before it is opened.
bool isCutShort(std::string_view name, const Folder& folder, FileObject* adopted) {
    FileObject own;
    FileObject* file = adopted;
    if (!file) {
        if (own.open(name, folder, OpenMode::ReadOnly) != DataFileError::None) return false;
        file = &own;
    }
    Block block{};
    if (file->read(block, 0) != DataFileError::None || !FileHeader::isAcceptable(block)) return false;
    const FileHeader header = FileHeader::decode(block);
    return !header.segments.empty() &&
           file->size() < static_cast<int64_t>(header.segments.front().size) * static_cast<int64_t>(kBlockSize);
}

}  // namespace

LibraryFile::~LibraryFile() {
    alertIfSerious(LibraryFile::close());
    LibraryFile::dropLoadedClasses();
}

DataFile& LibraryFile::dataFile() const {
    return m_handle->dataFile();
}

DataFileError LibraryFile::open(std::string_view name, const Folder& folder, const LibraryOpenOptions& options) {
    DataFileError result = close();
    item_places::noteChange();
    if (result == DataFileError::None && options.create) {
        const int64_t size = m_lifetime == Lifetime::Temporary ? kNewTemporarySize : kNewSize;
        result = client().server().createDataFile(
            name, folder,
            {.size = size, .replace = options.replace, .kind = FileKind::Library, .adopted = options.file});
    }
    if (result != DataFileError::None) return asLibraryError(result);

    try {
        result = openFile(name, folder, options);
    } catch (const FatalError& error) {
        // A record of the directory that cannot be read refuses the file as a damaged library, as reading the
        // directory of an open one does.
        if (error.code() == ErrorCode::OutOfMemory) throw;
        result = DataFileError::LibraryDamaged;
    }
    if (result == DataFileError::None) {
        if (options.loadSystemTables) libraryHost().loadSystemTables(*this);
        return result;
    }
    closeFile();
    if (options.create && !options.file) deleteFile(name, folder);
    return asLibraryError(result);
}

DataFileError LibraryFile::openFile(std::string_view name, const Folder& folder, const LibraryOpenOptions& options) {
    if (!options.create && isCutShort(name, folder, options.file)) return DataFileError::LibraryDamaged;
    DataFileHandle* handle = nullptr;
    DataFileError result = client().openDataFile(
        handle, name, folder,
        {.shared = options.shared, .readOnly = options.readOnly, .kind = FileKind::Library, .adopted = options.file});
    if (result != DataFileError::None) {
        if (options.create) return result;
        if (options.noConversion) return DataFileError::NotALibrary;
        const DataFileError converted = libraryHost().convertOlderLibrary(*this, name, folder, options);
        return converted == DataFileError::None || converted == DataFileError::LibraryNotConverted ? converted : result;
    }
    m_handle = handle;
    result = openDirectory(options.create);
    if (result == DataFileError::None && options.create) result = createHeader();
    // The header is read through the stored directory, so that a file that is no library, or a damaged one, is
    // refused before bringing its directory up to date has changed a byte of it.
    if (result == DataFileError::None) result = loadHeader();
    if (result == DataFileError::None && !options.create && !dataFile().isReadOnly()) {
        result = updateDirectoryDefinitions();
    }
    if (result == DataFileError::None && options.create && m_lifetime == Lifetime::Lasting) {
        result = dataFile().segments().flushToDisk();
    }
    return result;
}

DataFileError LibraryFile::openDirectory(bool create) {
    const std::string_view name = resourceText(kDirectoryName);
    const ItemScope scope{.library = this};
    client().setClassName(scope, class_code::kClassDirectory, name);
    client().setClassDataFile(scope, class_code::kClassDirectory, m_handle);

    Operation operation;
    m_directory = create ? dataFile().createClass(operation, name, ClassRecord::builtInDefinitions(), NameCase::Ignore)
                         : dataFile().findClassByName(operation, name, NameCase::Ignore);
    if (!m_directory) return operation.failed() ? operation.error() : DataFileError::NotALibrary;
    return DataFileError::None;
}

DataFileError LibraryFile::updateDirectoryDefinitions() {
    const NewDefinitions builtIn{.definitions = ClassRecord::builtInDefinitions()};
    Operation operation;
    ChangeAnalysis analysis;
    const DataFileError result =
        analyseDefinitionChange(operation, dataFile(), m_directory->number(), builtIn, analysis);
    if (result != DataFileError::None || (analysis.level == ChangeLevel::None && !analysis.needsRewrite)) return result;
    const WorkingMessage working(kConvertingDirectoryText);
    return changeDefinitions(operation, dataFile(), m_directory->number(), builtIn,
                             std::max(analysis.level, ChangeLevel::DefinitionsOnly));
}

DataFileError LibraryFile::close() {
    if (!isOpen()) return DataFileError::None;
    const DataFileError saved = LibraryFile::saveChangedClasses();
    closeFile();
    item_places::noteChange();
    Library::close();
    return saved;
}

void LibraryFile::closeFile() {
    if (!m_handle) return;
    LibraryFile::dropLoadedClasses();
    m_directory = nullptr;
    m_locked = false;
    m_alerted.reset();
    client().removeClass({.library = this}, class_code::kClassDirectory);
    client().closeDataFile(*std::exchange(m_handle, nullptr));
}

DataFileError LibraryFile::copyFileTo(FileObject& target) {
    if (!isOpen()) return DataFileError::Declined;
    const BlockFile::ReadScope reading(dataFile());
    FileObject& source = dataFile().segments().file(1);
    std::array<uint8_t, kCopyPiece> buffer{};
    DataFileError result = DataFileError::None;
    for (int64_t offset = 0, size = source.size(); offset < size && result == DataFileError::None;
         offset += kCopyPiece) {
        const MutableBytes piece = MutableBytes(buffer).first(std::min<size_t>(size - offset, kCopyPiece));
        result = source.read(piece, offset);
        if (result == DataFileError::None) result = target.write(piece, offset);
    }
    return result;
}

bool LibraryFile::setOpenMode(bool shared) {
    return isOpen() && m_handle->setShared(shared);
}

bool LibraryFile::isOpenShared() const {
    return isOpen() && m_handle->isShared();
}

DataFileError LibraryFile::lockFile() {
    return isOpen() ? client().lockDataFiles(m_handle) : DataFileError::Declined;
}

void LibraryFile::unlockFile(bool allLevels) {
    if (isOpen()) client().unlockDataFiles(m_handle, allLevels);
}

DataFileError LibraryFile::checkAndRepair(uint32_t& freeBlocks) {
    if (!isOpen()) return DataFileError::Declined;
    if (lockFile() != DataFileError::None) return DataFileError::LibraryInUse;
    const platform::ScopeExit unlock([this] { unlockFile(false); });
    Operation operation;
    DataFileError result = repairStructure(operation, dataFile(), freeBlocks);
    if (result == DataFileError::None) result = dataFile().rebuildIndexes(operation, m_directory->number());
    // Declined says here that some classes could not be read.
    return result == DataFileError::Declined ? DataFileError::LibraryDamaged : asLibraryError(result);
}

DataFileError LibraryFile::usage(Usage& usage) {
    if (!isOpen()) return DataFileError::Declined;
    Operation operation;
    const StorageSizes sizes = storageSizes(operation, dataFile());
    usage = {sizes.total, sizes.free, sizes.overhead};
    const SlotUsageTable shares = slotUsage(operation, dataFile()).value_or(SlotUsageTable());
    for (uint32_t slot = 0; nextSlot(operation, dataFile(), slot);) {
        if (const auto info = slotInfo(operation, dataFile(), shares, slot)) usage.used += std::max(info->blocks, 0);
    }
    return asLibraryError(operation.error());
}

DataFileError LibraryFile::ensureSize(int64_t bytes) {
    if (!isOpen()) return DataFileError::Declined;
    const auto inBytes = [](uint32_t blocks) { return static_cast<int64_t>(blocks * kBlockSize); };
    const uint32_t before = segmentSize(dataFile(), 1);
    if (inBytes(before) >= bytes) return DataFileError::None;

    auto size = static_cast<uint32_t>((std::min(bytes, inBytes(kMaxSegmentBlocks)) + kBlockSize - 1) / kBlockSize);
    Operation operation;
    const DataFileError result = extendSegment(operation, dataFile(), 1, size);
    if (result != DataFileError::None || inBytes(size) >= bytes) return result;
    return prepareMessage(size == before ? kDidNotGrowText : kGrewTooLittleText, std::to_string(inBytes(size)));
}

std::string LibraryFile::segmentName(uint16_t segment) const {
    return isOpen() ? segmentFileName(dataFile(), segment, true) : std::string();
}

bool LibraryFile::isSameFile(std::string_view name, const Folder& folder) const {
    return isOpen() && dataFile().segments().file(1).isSameFile(name, folder);
}

}  // namespace pardo
