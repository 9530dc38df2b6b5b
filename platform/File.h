#pragma once

#include <compare>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/ByteOrder.h"
#include "platform/Descriptor.h"

namespace platform {

/// An open file, unbuffered. Every failure throws std::system_error with the file's path in its text.
/// The positional calls may be used from several threads at once.
class File {
public:
    enum class Access { Read, Write, Append, ReadWrite };
    enum class Creation { OpenExisting, OpenOrCreate, CreateOrTruncate, CreateNew };
    enum class Readers { Anyone, OwnerOnly };
    enum class Lock { Shared, Exclusive };

    /// What makes two paths the same file.
    struct Identity {
        uint64_t device = 0;
        uint64_t inode = 0;
        auto operator<=>(const Identity&) const = default;
    };

    File() = default;
    File(std::filesystem::path path, Access access, Creation creation = Creation::OpenExisting,
         Readers readers = Readers::Anyone);

    /// A new file that only its owner can read, named by the prefix and a unique ending. The caller removes it.
    static File createTemporary(const std::filesystem::path& prefix);

    /// A serial or parallel port for reading and writing. It does not wait for a modem's carrier.
    static File openPort(std::filesystem::path path);

    bool isOpen() const { return static_cast<bool>(m_descriptor); }
    const std::filesystem::path& path() const { return m_path; }
    int descriptor() const { return m_descriptor.get(); }

    /// Unlike the destructor, reports a write error that only shows now.
    void close();

    /// Reads what is at hand, at least one byte; 0 is the end of the file.
    size_t read(MutableBytes buffer);
    /// Fills the buffer; answers less only at the end of the file.
    size_t readAt(uint64_t offset, MutableBytes buffer) const;
    /// Writes everything or throws.
    void write(Bytes bytes);
    void writeAt(uint64_t offset, Bytes bytes);

    uint64_t position() const;
    void seek(uint64_t offset);
    uint64_t size() const;
    void truncate(uint64_t size);
    /// Waits until what was written is on the disk.
    void sync();
    Identity identity() const;
    /// Drops what a terminal or port has queued in either direction; nothing happens for other files.
    void discardQueued() noexcept;

    /// Byte locks belong to this open file, not to the process, and end with it. They bind only those who ask for
    /// them: reading and writing never fail on a lock. Length 0 means "to the end, however far the file grows".
    [[nodiscard]] bool tryLock(Lock kind, uint64_t offset, uint64_t length);
    void lock(Lock kind, uint64_t offset, uint64_t length);
    void unlock(uint64_t offset, uint64_t length);
    /// Whether another open file holds a lock of either kind on any of these bytes.
    bool isLockedByOthers(uint64_t offset, uint64_t length) const;

private:
    template <class Call>
    auto checked(Call call) const;

    std::filesystem::path m_path;
    Descriptor m_descriptor;
};

/// The whole content of a file.
std::string readFile(const std::filesystem::path& path);

/// Gives a file new content in one step: readers see the old content or the new, never a mixture. The file keeps
/// its owner where that is allowed and, unless it is to be `OwnerOnly`, its permissions.
void replaceFile(const std::filesystem::path& path, std::string_view content,
                 File::Readers readers = File::Readers::Anyone);

}  // namespace platform
