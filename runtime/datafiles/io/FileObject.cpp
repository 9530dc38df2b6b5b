#include "runtime/datafiles/io/FileObject.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>
#include <utility>

#include "platform/FileStatus.h"
#include "platform/Path.h"
#include "runtime/datafiles/io/FileNames.h"
#include "runtime/datafiles/io/RemoteDrives.h"
#include "runtime/foundation/core/Host.h"

namespace pardo {
namespace {

using platform::File;

/// Every open holds this byte: an exclusive one alone, the others together.
constexpr uint64_t kShareModeByte = FileObject::kLockableBytes;

constexpr size_t kDevicePiece = 512;
constexpr std::chrono::milliseconds kDevicePause{2};
constexpr size_t kWorkBufferSize = 100;
constexpr const char* kTemporaryPrefix = "ZA";

int remoteFiles = 0;

/// Runs system calls and turns their failure into a file error.
template <class Calls>
DataFileError attempt(DataFileError otherwise, Calls calls) {
    try {
        return calls();
    } catch (const std::system_error& error) {
        return mapSystemError(error.code(), otherwise);
    }
}

/// Runs system calls that answer yes or no; a failure answers `otherwise`.
template <class Calls>
bool ask(bool otherwise, Calls calls) {
    try {
        return calls();
    } catch (const std::system_error&) {
        return otherwise;
    }
}

/// Where there are no locks there are no share modes either, and everyone is admitted.
bool takeShareMode(File& file, bool exclusive) {
    return ask(true,
               [&] { return file.tryLock(exclusive ? File::Lock::Exclusive : File::Lock::Shared, kShareModeByte, 1); });
}

}  // namespace

struct FileObject::OpenFile {
    File file;
    uint64_t position = 0;
    bool readOnly = false;
    bool isDevice = false;
    bool deleteOnClose = false;
    bool onRemoteDrive = false;

    ~OpenFile() {
        std::error_code ignored;
        if (deleteOnClose) std::filesystem::remove(file.path(), ignored);
        if (onRemoteDrive) --remoteFiles;
    }

    uint64_t moveTo(int64_t offset) { return offset < 0 ? position : position = static_cast<uint64_t>(offset); }
};

DataFileError checkReplaceable(const std::string& path) {
    FileObject existing;
    const DataFileError error = existing.open(path, {}, OpenMode::Exclusive);
    return error == DataFileError::FileNotFound ? DataFileError::None : error;
}

DataFileError mapSystemError(std::error_code code, DataFileError otherwise) {
    static constexpr std::pair<std::errc, DataFileError> kErrors[] = {
        {std::errc::no_such_file_or_directory, DataFileError::FileNotFound},
        {std::errc::too_many_files_open, DataFileError::TooManyOpenFiles},
        {std::errc::too_many_files_open_in_system, DataFileError::TooManyOpenFiles},
        {std::errc::permission_denied, DataFileError::AccessDenied},
        {std::errc::operation_not_permitted, DataFileError::AccessDenied},
        {std::errc::read_only_file_system, DataFileError::AccessDenied},
        {std::errc::is_a_directory, DataFileError::AccessDenied},
        {std::errc::text_file_busy, DataFileError::FileInUse},
        {std::errc::device_or_resource_busy, DataFileError::FileInUse},
        {std::errc::no_space_on_device, DataFileError::ShortWrite},
    };
    if (!code) return DataFileError::None;
    for (const auto& [condition, error] : kErrors) {
        if (code == condition) return error;
    }
    return otherwise;
}

DataFileError FileObject::create(std::string_view name, const Folder& folder, OpenMode mode) {
    // The file is emptied only once the share mode has admitted us.
    DataFileError result = openPath(prefixFolder(name, folder), mode, File::Creation::OpenOrCreate);
    if (result == DataFileError::None) result = truncate();
    if (result != DataFileError::None) close();
    return result;
}

DataFileError FileObject::open(std::string_view name, const Folder& folder, OpenMode mode) {
    return openPath(locateFile(name, folder), mode, File::Creation::OpenExisting);
}

DataFileError FileObject::openPath(const std::string& name, OpenMode mode, File::Creation creation) {
    close();
    const bool creating = creation != File::Creation::OpenExisting;
    return attempt(creating ? DataFileError::CreateFailed : DataFileError::ReadFailed, [&] {
        const auto access = mode == OpenMode::ReadOnly ? File::Access::Read : File::Access::ReadWrite;
        return claim(File(std::filesystem::absolute(platform::toPath(name)), access, creation), mode);
    });
}

DataFileError FileObject::claim(File file, OpenMode mode) {
    if (std::filesystem::is_directory(file.path())) return DataFileError::AccessDenied;
    if (!takeShareMode(file, mode == OpenMode::Exclusive)) return DataFileError::FileInUse;
    m_open = std::make_shared<OpenFile>();
    m_open->file = std::move(file);
    m_open->readOnly = mode == OpenMode::ReadOnly;
    m_open->onRemoteDrive = isOnRemoteDrive(m_open->file.path().native());
    if (m_open->onRemoteDrive) ++remoteFiles;
    return DataFileError::None;
}

DataFileError FileObject::openTemporary() {
    close();
    std::error_code ignored;
    for (const auto& folder : {std::filesystem::temp_directory_path(ignored), std::filesystem::path(".")}) {
        const DataFileError result = attempt(DataFileError::CreateFailed, [&] {
            return claim(File::createTemporary(std::filesystem::absolute(folder / kTemporaryPrefix)),
                         OpenMode::Exclusive);
        });
        if (result == DataFileError::None) {
            m_open->deleteOnClose = true;
            return result;
        }
    }
    return DataFileError::Declined;
}

void FileObject::adoptDevice(File port, std::string_view name) {
    close();
    m_open = std::make_shared<OpenFile>();
    m_open->file = std::move(port);
    m_open->isDevice = true;
    setDeviceName(name);
}

void FileObject::close() {
    m_workBuffer = std::vector<uint8_t>();
    m_open.reset();
}

bool FileObject::isDevice() const {
    return isOpen() && m_open->isDevice;
}

bool FileObject::isReadOnly() const {
    return isOpen() && m_open->readOnly;
}

File& FileObject::platformFile() const {
    return m_open->file;
}

DataFileError FileObject::setExclusive(bool exclusive) {
    if (!isOpen()) return DataFileError::FileNotOpen;
    return isReadOnly() || takeShareMode(m_open->file, exclusive) ? DataFileError::None : DataFileError::FileInUse;
}

int64_t FileObject::position() const {
    return isOpen() ? static_cast<int64_t>(m_open->position) : 0;
}

int64_t FileObject::size() const {
    try {
        return isOpen() && !isDevice() ? static_cast<int64_t>(m_open->file.size()) : 0;
    } catch (const std::system_error&) {
        return 0;
    }
}

DataFileError FileObject::seek(int64_t offset) {
    if (!isOpen()) return DataFileError::FileNotOpen;
    if (isDevice()) return DataFileError::None;
    if (offset < 0) return DataFileError::ReadFailed;
    m_open->moveTo(offset);
    return DataFileError::None;
}

DataFileError FileObject::setSize(int64_t size) {
    if (!isOpen()) return DataFileError::FileNotOpen;
    if (size < 0 || isDevice()) return DataFileError::None;
    if (isReadOnly()) return DataFileError::AccessDenied;
    return attempt(DataFileError::CreateFailed, [&] {
        m_open->file.truncate(m_open->moveTo(size));
        return DataFileError::None;
    });
}

DataFileError FileObject::truncate() {
    if (!isDevice()) return setSize(0);
    m_open->file.discardQueued();
    return DataFileError::None;
}

DataFileError FileObject::read(platform::MutableBytes buffer, int64_t offset) {
    if (isDevice()) return readDevice(buffer);
    size_t count = 0;
    const DataFileError result = readSome(buffer, offset, count);
    return result == DataFileError::None && count < buffer.size() ? DataFileError::ShortRead : result;
}

DataFileError FileObject::readSome(platform::MutableBytes buffer, int64_t offset, size_t& count) {
    if (!isOpen()) return DataFileError::FileNotOpen;
    if (buffer.empty()) return DataFileError::None;
    if (isDevice()) {
        const bool done = ask(false, [&] {
            count = m_open->file.read(buffer);
            return true;
        });
        return done ? DataFileError::None : DataFileError::DeviceReadFailed;
    }
    return attempt(DataFileError::ReadFailed, [&] {
        count = m_open->file.readAt(m_open->moveTo(offset), buffer);
        m_open->position += count;
        return DataFileError::None;
    });
}

DataFileError FileObject::readDevice(platform::MutableBytes buffer) {
    while (!buffer.empty()) {
        size_t count = 0;
        const auto result = readSome(buffer.first(std::min(buffer.size(), kDevicePiece)), kCurrentPosition, count);
        if (result != DataFileError::None) return result;
        if (host().checkUserBreak(true)) return DataFileError::UserBreak;
        if (count == 0) std::this_thread::sleep_for(kDevicePause);
        buffer = buffer.subspan(count);
    }
    return DataFileError::None;
}

DataFileError FileObject::write(platform::Bytes bytes, int64_t offset) {
    if (!isOpen()) return DataFileError::FileNotOpen;
    if (bytes.empty()) return DataFileError::None;
    if (isReadOnly()) return DataFileError::AccessDenied;
    if (isDevice()) return writeDevice(bytes);
    return attempt(DataFileError::ReadFailed, [&] {
        m_open->file.writeAt(m_open->moveTo(offset), bytes);
        m_open->position += bytes.size();
        return DataFileError::None;
    });
}

DataFileError FileObject::writeDevice(platform::Bytes bytes) {
    while (!bytes.empty()) {
        const platform::Bytes piece = bytes.first(std::min(bytes.size(), kDevicePiece));
        try {
            m_open->file.write(piece);
        } catch (const std::system_error&) {
            return DataFileError::DeviceWriteFailed;
        }
        if (host().checkUserBreak(true)) return DataFileError::UserBreak;
        bytes = bytes.subspan(piece.size());
    }
    return DataFileError::None;
}

DataFileError FileObject::flush() {
    if (!isOpen() || isDevice() || isReadOnly()) return DataFileError::None;
    return attempt(DataFileError::ShortWrite, [&] {
        m_open->file.sync();
        return DataFileError::None;
    });
}

bool FileObject::lockRange(uint64_t offset, uint64_t length) {
    return isOpen() && length > 0 && ask(false, [&] {
               // A read-only file can only take shared locks, which would not keep out another reader.
               if (isReadOnly() && m_open->file.isLockedByOthers(offset, length)) return false;
               return m_open->file.tryLock(isReadOnly() ? File::Lock::Shared : File::Lock::Exclusive, offset, length);
           });
}

bool FileObject::unlockRange(uint64_t offset, uint64_t length) {
    return isOpen() && length > 0 && ask(false, [&] {
               m_open->file.unlock(offset, length);
               return true;
           });
}

bool FileObject::isLockedByOthers(uint64_t offset, uint64_t length) const {
    return isOpen() && ask(true, [&] { return m_open->file.isLockedByOthers(offset, length); });
}

bool FileObject::awaitByte(uint64_t offset, File::Lock kind) {
    return isOpen() && ask(false, [&] {
               m_open->file.lock(kind, offset, 1);
               return true;
           });
}

DataFileError FileObject::probeLocking() const {
    const bool works = isOpen() && ask(false, [&] {
                           m_open->file.isLockedByOthers(0, 1);
                           return true;
                       });
    return works ? DataFileError::None : DataFileError::LockingUnsupported;
}

std::string FileObject::getName(bool full) const {
    if (!isOpen()) return {};
    if (isDevice()) return m_deviceName;
    return full ? m_open->file.path() : m_open->file.path().filename();
}

bool FileObject::isSameFile(std::string_view name, const Folder& folder) const {
    return isOpen() && ask(false, [&] {
               return platform::fileIdentity(platform::toPath(locateFile(name, folder))) == m_open->file.identity();
           });
}

std::vector<uint8_t>& FileObject::workBuffer() {
    if (m_workBuffer.empty()) m_workBuffer.resize(kWorkBufferSize);
    return m_workBuffer;
}

int FileObject::remoteOpenCount() {
    return remoteFiles;
}

}  // namespace pardo
