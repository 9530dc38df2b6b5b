#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/File.h"
#include "runtime/datafiles/DataFileError.h"
#include "runtime/datafiles/io/Folder.h"

namespace pardo {

/// What an open may do and whom it admits. Only other FileObjects, of any process, are bound by it.
enum class OpenMode {
    ReadOnly,   ///< admits readers and writers
    Shared,     ///< reads and writes; admits readers and writers
    Exclusive,  ///< reads and writes; admits nobody
};

/// The record through which the runtime reads and writes a disk file or a port. Failures are results; nothing throws.
///
/// A copy refers to the same open file, with its position and its locks; the file closes when the last copy lets go
/// of it. Opening first closes what was open.
class FileObject {
public:
    /// As an offset: go on where the last transfer ended.
    static constexpr int64_t kCurrentPosition = -1;

    /// Lock bytes below this are the callers'; no file reaches so far.
    static constexpr uint64_t kLockableBytes = uint64_t{1} << 48;

    /// Creates the file, or empties an existing one that the mode admits.
    DataFileError create(std::string_view name, const Folder& folder, OpenMode mode);
    DataFileError open(std::string_view name, const Folder& folder, OpenMode mode);
    DataFileError openOnPath(std::string_view name, OpenMode mode) { return open(name, Folder::searchMarker(), mode); }

    /// A new file that is deleted when it closes. Declined when none can be made.
    DataFileError openTemporary();

    /// Takes over a port whose reads come back at once with whatever is queued.
    void adoptDevice(platform::File port, std::string_view name);

    void close();
    void copyFrom(const FileObject& other) { *this = other; }

    bool isOpen() const { return m_open != nullptr; }
    bool isDevice() const;
    bool isReadOnly() const;

    /// The open file or port, for settings that this class does not cover.
    platform::File& platformFile() const;

    /// Changes between shared and exclusive use. FileInUse when others have the file open; the mode then stays.
    DataFileError setExclusive(bool exclusive);

    /// Both are 0 for a closed object and for a device.
    int64_t position() const;
    int64_t size() const;
    DataFileError seek(int64_t offset);

    /// Also moves the position there. Nothing is done for a negative size or a device.
    DataFileError setSize(int64_t size);

    /// Empties a file; discards what is queued for a device.
    DataFileError truncate();

    /// Fills the whole buffer or gives ShortRead. A device is waited for until the user breaks off.
    DataFileError read(platform::MutableBytes buffer, int64_t offset);
    DataFileError readSome(platform::MutableBytes buffer, int64_t offset, size_t& count);
    DataFileError write(platform::Bytes bytes, int64_t offset);

    /// Waits until what was written is on the disk.
    DataFileError flush();

    /// Byte locks are never waited for. They belong to this open file and end with it or with the process.
    [[nodiscard]] bool lockRange(uint64_t offset, uint64_t length);
    [[nodiscard]] bool lockByte(uint64_t offset) { return lockRange(offset, 1); }
    bool unlockRange(uint64_t offset, uint64_t length);
    bool unlockByte(uint64_t offset) { return unlockRange(offset, 1); }
    bool isLockedByOthers(uint64_t offset, uint64_t length) const;

    /// Waits for a byte that its holders keep only for a moment. False when the file has no locks.
    bool awaitByte(uint64_t offset, platform::File::Lock kind);

    /// LockingUnsupported when byte locks do not work on this file.
    DataFileError probeLocking() const;

    /// The full path or its last component; the name of a device; empty when closed.
    std::string getName(bool full) const;
    bool isSameFile(std::string_view name, const Folder& folder = {}) const;

    void setDeviceName(std::string_view name) { m_deviceName = name; }
    const std::string& deviceName() const { return m_deviceName; }

    /// Kept for the owner. The buffer is made on first use and freed by close().
    std::vector<uint8_t>& workBuffer();
    int32_t& ownerWord() { return m_ownerWord; }

    /// How many open files lie on a drive of another machine.
    static int remoteOpenCount();

private:
    struct OpenFile;

    DataFileError openPath(const std::string& name, OpenMode mode, platform::File::Creation creation);
    DataFileError claim(platform::File file, OpenMode mode);
    DataFileError readDevice(platform::MutableBytes buffer);
    DataFileError writeDevice(platform::Bytes bytes);

    std::shared_ptr<OpenFile> m_open;
    std::string m_deviceName;
    std::vector<uint8_t> m_workBuffer;
    int32_t m_ownerWord = 0;
};

/// The file error for an error of the system; `otherwise` for those that have none of their own.
DataFileError mapSystemError(std::error_code code, DataFileError otherwise);

/// Whether a new file may take the place of the one at `path`: only one that opens for this process alone, or none,
/// may be replaced; one that a run has open as a data file or a library keeps its contents (FileInUse).
DataFileError checkReplaceable(const std::string& path);

}  // namespace pardo
