/*
 * Creates empty data files, shares each open one among its users by counting them, and runs the
 * one server of the process. A file is created with only a header and zeroed blocks; opening it
 * goes through DataFile::open(), which completes it. The list of open files is consulted before
 * anything is opened, so a file is held once however many clients use it. startDataFileServer()
 * and stopDataFileServer() tie the server's life to its clients.
 */
#include "runtime/datafiles/file/DataFileServer.h"

#include <algorithm>

#include "runtime/datafiles/client/DataClient.h"
#include "runtime/datafiles/file/NationalOrdering.h"
#include "runtime/datafiles/io/FileNames.h"

namespace pardo {
namespace {

constexpr int64_t kFewestInitialBlocks = 10;
constexpr int64_t kMostInitialBlocks = 20;
constexpr auto kLargestFile = static_cast<int64_t>(kMaxSegmentBlocks * kBlockSize);

// Empty until the first client starts the server and again after the last one has left; callers
// assign and reset it through the reference.
std::unique_ptr<DataFileServer>& processServer() {
    static std::unique_ptr<DataFileServer> server;
    return server;
}

DataFileError writeEmptyFile(FileObject& file, const CreateOptions& options) {
    constexpr auto kBlock = static_cast<int64_t>(kBlockSize);
    // Rounds up to whole blocks, then clamps: one byte over 14 blocks gives 15, one byte gives 10,
    // and 25 blocks give 20.
    const auto blocks = static_cast<uint32_t>(
        std::clamp((options.size + kBlock - 1) / kBlock, kFewestInitialBlocks, kMostInitialBlocks));
    const FileMark mark = options.kind == FileKind::Library ? FileMark::Library : FileMark::DataFile;
    // The vector starts zeroed, so everything after the header is written as zeros.
    std::vector<uint8_t> bytes(blocks * kBlockSize);
    copyBytes(FileHeader::ofNewFile(mark, blocks), bytes);
    const DataFileError result = file.write(bytes, 0);
    return result == DataFileError::None ? file.flush() : result;
}

DataFileError makeWayFor(std::string_view name, const Folder& folder, bool replace) {
    if (replace) {
        const DataFileError deleted = deleteFile(name, folder);
        // A file that was not there to delete is as good as deleted.
        return deleted == DataFileError::FileNotFound ? DataFileError::None : deleted;
    }
    const DataFileError opened = FileObject().open(name, Folder(folder.path()), OpenMode::ReadOnly);
    // A refusal for lack of access or because of other users also proves that the file exists.
    // Other errors count as absent and are left for create() to meet.
    const bool exists =
        opened == DataFileError::None || opened == DataFileError::AccessDenied || opened == DataFileError::FileInUse;
    return exists ? DataFileError::FileExists : DataFileError::None;
}

OpenMode openModeFor(const OpenOptions& options) {
    // Read-only wins over shared when both are asked for.
    if (options.readOnly) return OpenMode::ReadOnly;
    return options.shared ? OpenMode::Shared : OpenMode::Exclusive;
}

}  // namespace

DataFileServer::DataFileServer(size_t cacheBytes) : m_cache(cacheBytes) {}

// Members are destroyed in reverse order: clients, then open files, and the cache after them,
// since each DataFile was given a reference to it. Defined here because the header only declares
// DataClient.
DataFileServer::~DataFileServer() = default;

DataClient& DataFileServer::connect() {
    return *m_clients.emplace_back(std::make_unique<DataClient>(*this));
}

void DataFileServer::disconnect(DataClient& client) {
    std::erase_if(m_clients, [&](const auto& connected) { return connected.get() == &client; });
}

const SortOrder& DataFileServer::nationalOrder() {
    if (!m_nationalOrder) m_nationalOrder.emplace(buildNationalOrdering());
    return *m_nationalOrder;
}

DataFileError DataFileServer::createDataFile(std::string_view name, const Folder& folder,
                                             const CreateOptions& options) {
    // Checked before makeWayFor(), so a request that is too large does not cost the file it was to
    // replace.
    if (options.size > kLargestFile) return DataFileError::FileTooLarge;
    // An adopted file belongs to the caller: it is neither closed nor deleted here, even if
    // writing fails.
    if (options.adopted) return writeEmptyFile(*options.adopted, options);

    FileObject file;
    DataFileError result = makeWayFor(name, folder, options.replace);
    if (result == DataFileError::None) result = file.create(name, folder, OpenMode::Exclusive);
    if (result != DataFileError::None) return result;
    result = writeEmptyFile(file, options);
    file.close();
    // Removes the partly written file, which has to be closed first.
    if (result != DataFileError::None) deleteFile(name, folder);
    return result;
}

// The result points into m_files and holds only until that list changes.
DataFileServer::OpenFile* DataFileServer::findOpenFile(std::string_view name, const Folder& folder) {
    const auto found = std::ranges::find_if(
        m_files, [&](const OpenFile& open) { return open.file->segments().file(1).isSameFile(name, folder); });
    return found == m_files.end() ? nullptr : &*found;
}

DataFileError DataFileServer::openDataFile(DataFile*& file, std::string_view name, const Folder& folder,
                                           const OpenOptions& options) {
    file = nullptr;
    if (OpenFile* open =
            options.adopted ? findOpenFile(options.adopted->getName(true), {}) : findOpenFile(name, folder)) {
        // An open file keeps its mode: a request to share an exclusive one is refused, while an
        // unshared request is served by a shared one.
        if (options.shared && !open->file->isShared()) return DataFileError::OpenExclusively;
        ++open->uses;
        file = open->file.get();
        return DataFileError::None;
    }

    FileObject first = options.adopted ? *options.adopted : FileObject();
    DataFileError result = options.adopted ? DataFileError::None : first.open(name, folder, openModeFor(options));
    if (result != DataFileError::None) return result;
    if (options.shared && first.probeLocking() != DataFileError::None) return DataFileError::SharingUnsupported;

    // Not in m_files until open() has succeeded; on failure the object is destroyed on return and
    // `file` stays null.
    auto opened = std::make_unique<DataFile>(m_cache, std::move(first), options.shared);
    try {
        result = opened->open(options.kind);
    } catch (const FatalError&) {
        result = DataFileError::NotADataFile;  // A cell of a directory record made no sense.
    }
    // The caller's pointer survives changes of m_files, because the list moves only the owning
    // pointers.
    if (result == DataFileError::None) file = m_files.emplace_back(OpenFile{std::move(opened), 1}).file.get();
    return result;
}

void DataFileServer::closeDataFile(DataFile& file) {
    const auto found = std::ranges::find_if(m_files, [&](const OpenFile& open) { return open.file.get() == &file; });
    // After three opens, two closes bring the count to 1 and the third destroys the DataFile. A
    // file that is not in the list is ignored.
    if (found != m_files.end() && --found->uses == 0) m_files.erase(found);
}

int DataFileServer::useCount(const DataFile& file) const {
    const auto found = std::ranges::find_if(m_files, [&](const OpenFile& open) { return open.file.get() == &file; });
    return found == m_files.end() ? 0 : found->uses;
}

DataClient& startDataFileServer() {
    if (!processServer()) processServer() = std::make_unique<DataFileServer>();
    return processServer()->connect();
}

// A server must be running. The client is removed before the check, so the last one to leave takes
// the server, its cache and its files along.
void stopDataFileServer(DataClient& client) {
    processServer()->disconnect(client);
    if (!processServer()->hasClients()) processServer().reset();
}

}  // namespace pardo
