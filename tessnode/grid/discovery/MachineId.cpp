#include "tessnode/grid/discovery/MachineId.h"

#include <fmt/format.h>

#include "kesbase/foundation/util/crypto/Md5.h"
#include "platform/System.h"

namespace grid {

std::string machineId() {
    const std::string installation = platform::installationId();
    kes::Md5 digest;
    digest.update("Quelvane grid node ");
    digest.update(installation.empty() ? platform::hostName() : installation);
    return fmt::format("{:02x}", fmt::join(digest.finalise(), ""));
}

}  // namespace grid
