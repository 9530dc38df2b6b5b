#include "platform/FileStatus.h"

#include <fcntl.h>
#include <fnmatch.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <string>

#include "platform/Descriptor.h"

namespace platform {

FileStatus fileStatus(const std::filesystem::path& path) {
    struct statx status {};
    if (::statx(AT_FDCWD, path.c_str(), 0, STATX_BASIC_STATS | STATX_BTIME, &status) == -1)
        throwLastError(path.native());
    const bool knowsCreation = (status.stx_mask & STATX_BTIME) != 0;
    return {.size = status.stx_size,
            .accessed = status.stx_atime.tv_sec,
            .modified = status.stx_mtime.tv_sec,
            .created = (knowsCreation ? status.stx_btime : status.stx_ctime).tv_sec};
}

File::Identity fileIdentity(const std::filesystem::path& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) == -1) throwLastError(path.native());
    return {status.st_dev, status.st_ino};
}

bool isOnNetworkFileSystem(const std::filesystem::path& path) {
    constexpr uint32_t kNetworkTypes[] = {NFS_SUPER_MAGIC, SMB_SUPER_MAGIC,  CIFS_SUPER_MAGIC, SMB2_SUPER_MAGIC,
                                          AFS_SUPER_MAGIC, CEPH_SUPER_MAGIC, CODA_SUPER_MAGIC};
    struct statfs status {};
    return ::statfs(path.c_str(), &status) == 0 &&
           std::ranges::count(kNetworkTypes, static_cast<uint32_t>(status.f_type)) > 0;
}

bool anyFileMatches(const std::filesystem::path& pattern) {
    if (pattern.filename().native().find_first_of("*?") == std::string::npos) return std::filesystem::exists(pattern);
    std::string escaped;
    for (const char c : pattern.filename().string()) {
        if (c == '[') escaped += '\\';
        escaped += c;
    }
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::absolute(pattern).parent_path())) {
        if (::fnmatch(escaped.c_str(), entry.path().filename().c_str(), 0) == 0) return true;
    }
    return false;
}

void removeFile(const std::filesystem::path& path) {
    if (::unlink(path.c_str()) == -1) throwLastError(path.native());
}

}  // namespace platform
