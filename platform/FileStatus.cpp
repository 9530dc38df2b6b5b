#include "platform/FileStatus.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

void removeFile(const std::filesystem::path& path) {
    if (::unlink(path.c_str()) == -1) throwLastError(path.native());
}

}  // namespace platform
