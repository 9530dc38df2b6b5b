#include "runtime/datafiles/io/RemoteDrives.h"

#include "platform/FileStatus.h"
#include "platform/Path.h"
#include "runtime/datafiles/DataFileHost.h"
#include "runtime/datafiles/io/FileObject.h"
#include "runtime/foundation/text/Resources.h"

namespace pardo {
namespace {

constexpr TextId kSuspendRefusedText{19006};

}  // namespace

bool isOnRemoteDrive(std::string_view path) {
    return platform::isOnNetworkFileSystem(path);
}

bool querySuspend(bool mayInteract) {
    if (FileObject::remoteOpenCount() == 0 && !isOnRemoteDrive(platform::programPath().native())) return true;
    if (mayInteract) dataFileHost().alert(resourceText(kSuspendRefusedText));
    return false;
}

}  // namespace pardo
