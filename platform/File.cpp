#include "platform/File.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <termios.h>

#include <cstdlib>

#include "platform/ScopeExit.h"

namespace platform {
namespace {

constexpr mode_t kOwnerOnlyMode = 0600;
constexpr mode_t kReadableMode = 0644;
constexpr mode_t kDefaultMode = 0666;

int accessFlags(File::Access access) {
    switch (access) {
        case File::Access::Write: return O_WRONLY;
        case File::Access::Append: return O_WRONLY | O_APPEND;
        case File::Access::ReadWrite: return O_RDWR;
        default: return O_RDONLY;
    }
}

int creationFlags(File::Creation creation) {
    switch (creation) {
        case File::Creation::OpenOrCreate: return O_CREAT;
        case File::Creation::CreateOrTruncate: return O_CREAT | O_TRUNC;
        case File::Creation::CreateNew: return O_CREAT | O_EXCL;
        default: return 0;
    }
}

short lockType(File::Lock kind) {
    return kind == File::Lock::Shared ? F_RDLCK : F_WRLCK;
}

struct flock lockRequest(short type, uint64_t offset, uint64_t length) {
    return {.l_type = type,
            .l_whence = SEEK_SET,
            .l_start = static_cast<off_t>(offset),
            .l_len = static_cast<off_t>(length)};
}

/// Gives a private draft the owner, as far as this process may, and the mode of the file that it will replace.
void inheritAccess(const File& draft, const std::filesystem::path& path, File::Readers readers) {
    mode_t mode = kReadableMode;
    if (struct stat old{}; ::stat(path.c_str(), &old) == 0) {
        constexpr auto kSameUser = static_cast<uid_t>(-1);
        const bool keepsGroup = ::fchown(draft.descriptor(), old.st_uid, old.st_gid) == 0 ||
                                ::fchown(draft.descriptor(), kSameUser, old.st_gid) == 0;
        mode = old.st_mode & (keepsGroup ? ACCESSPERMS : S_IRWXU | S_IRWXO);
    }
    if (readers == File::Readers::Anyone && ::fchmod(draft.descriptor(), mode) == -1) throwLastError(path.native());
}

}  // namespace

template <class Call>
auto File::checked(Call call) const {
    const auto result = retryInterrupted(call);
    if (result == -1) throwLastError(m_path.native());
    return result;
}

File::File(std::filesystem::path path, Access access, Creation creation, Readers readers) : m_path(std::move(path)) {
    const int flags = accessFlags(access) | creationFlags(creation) | O_CLOEXEC | O_NOCTTY;
    const mode_t mode = readers == Readers::OwnerOnly ? kOwnerOnlyMode : kDefaultMode;
    m_descriptor.reset(checked([&] { return ::open(m_path.c_str(), flags, mode); }));
}

File File::openPort(std::filesystem::path path) {
    File port;
    port.m_path = std::move(path);
    const int flags = O_RDWR | O_CLOEXEC | O_NOCTTY;
    port.m_descriptor.reset(port.checked([&] { return ::open(port.m_path.c_str(), flags | O_NONBLOCK); }));
    port.checked([&] { return ::fcntl(port.descriptor(), F_SETFL, flags); });
    return port;
}

File File::createTemporary(const std::filesystem::path& prefix) {
    std::string name = prefix.native() + "XXXXXX";
    File file;
    file.m_descriptor.reset(::mkostemp(name.data(), O_CLOEXEC));
    if (!file.isOpen()) throwLastError(name);
    file.m_path = name;
    return file;
}

void File::close() {
    if (isOpen() && ::close(m_descriptor.release()) == -1 && errno != EINTR) throwLastError(m_path.native());
}

size_t File::read(MutableBytes buffer) {
    return checked([&] { return ::read(descriptor(), buffer.data(), buffer.size()); });
}

size_t File::readAt(uint64_t offset, MutableBytes buffer) const {
    size_t done = 0;
    while (done < buffer.size()) {
        const size_t count =
            checked([&] { return ::pread(descriptor(), &buffer[done], buffer.size() - done, offset + done); });
        if (count == 0) break;
        done += count;
    }
    return done;
}

void File::write(Bytes bytes) {
    while (!bytes.empty())
        bytes = bytes.subspan(checked([&] { return ::write(descriptor(), bytes.data(), bytes.size()); }));
}

void File::writeAt(uint64_t offset, Bytes bytes) {
    for (size_t done = 0; done < bytes.size();) {
        done += checked([&] { return ::pwrite(descriptor(), &bytes[done], bytes.size() - done, offset + done); });
    }
}

uint64_t File::position() const {
    return checked([&] { return ::lseek(descriptor(), 0, SEEK_CUR); });
}

void File::seek(uint64_t offset) {
    checked([&] { return ::lseek(descriptor(), offset, SEEK_SET); });
}

uint64_t File::size() const {
    struct stat status {};
    checked([&] { return ::fstat(descriptor(), &status); });
    return status.st_size;
}

void File::truncate(uint64_t size) {
    checked([&] { return ::ftruncate(descriptor(), size); });
}

void File::sync() {
    checked([&] { return ::fdatasync(descriptor()); });
}

File::Identity File::identity() const {
    struct stat status {};
    checked([&] { return ::fstat(descriptor(), &status); });
    return {status.st_dev, status.st_ino};
}

void File::discardQueued() noexcept {
    ::tcflush(descriptor(), TCIOFLUSH);
}

bool File::tryLock(Lock kind, uint64_t offset, uint64_t length) {
    auto request = lockRequest(lockType(kind), offset, length);
    if (retryInterrupted([&] { return ::fcntl(descriptor(), F_OFD_SETLK, &request); }) == 0) return true;
    if (errno != EAGAIN && errno != EACCES) throwLastError(m_path.native());
    return false;
}

void File::lock(Lock kind, uint64_t offset, uint64_t length) {
    auto request = lockRequest(lockType(kind), offset, length);
    checked([&] { return ::fcntl(descriptor(), F_OFD_SETLKW, &request); });
}

void File::unlock(uint64_t offset, uint64_t length) {
    auto request = lockRequest(F_UNLCK, offset, length);
    checked([&] { return ::fcntl(descriptor(), F_OFD_SETLK, &request); });
}

bool File::isLockedByOthers(uint64_t offset, uint64_t length) const {
    auto request = lockRequest(F_WRLCK, offset, length);
    checked([&] { return ::fcntl(descriptor(), F_OFD_GETLK, &request); });
    return request.l_type != F_UNLCK;
}

std::string readFile(const std::filesystem::path& path) {
    constexpr size_t kPieceSize = 64 * 1024;
    File file(path, File::Access::Read);
    std::string content;
    for (size_t length = 0;;) {
        content.resize(length + kPieceSize);
        const size_t count = file.read({reinterpret_cast<uint8_t*>(&content[length]), kPieceSize});
        content.resize(length += count);
        if (count == 0) return content;
    }
}

void replaceFile(const std::filesystem::path& path, std::string_view content, File::Readers readers) {
    File draft = File::createTemporary(path.native() + ".");
    ScopeExit removeDraft([&] { ::unlink(draft.path().c_str()); });
    inheritAccess(draft, path, readers);
    draft.write(asBytes(content));
    draft.sync();
    draft.close();
    std::filesystem::rename(draft.path(), path);
    removeDraft.dismiss();
}

}  // namespace platform
