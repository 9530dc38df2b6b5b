#include "platform/System.h"

#include <pwd.h>
#include <sys/random.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <fstream>
#include <vector>

#include "platform/Descriptor.h"

namespace platform {
namespace {

utsname describeSystem() {
    utsname description{};
    ::uname(&description);
    return description;
}

/// One text of the user's entry in the system's list of accounts.
std::string accountText(char* passwd::*field) {
    constexpr size_t kRoomForEntry = size_t{64} * 1024;
    std::vector<char> room(kRoomForEntry);
    passwd entry{};
    passwd* found = nullptr;
    ::getpwuid_r(::geteuid(), &entry, room.data(), room.size(), &found);
    return found ? found->*field : "";
}

}  // namespace

std::string userName() {
    return accountText(&passwd::pw_name);
}

std::string accountFolder() {
    return accountText(&passwd::pw_dir);
}

std::string hostName() {
    return describeSystem().nodename;
}

std::string installationId() {
    std::string id;
    std::ifstream("/etc/machine-id") >> id;
    return id;
}

std::string systemName() {
    return describeSystem().sysname;
}

std::string systemRelease() {
    return describeSystem().release;
}

std::string machineName() {
    return describeSystem().machine;
}

void fillRandom(MutableBytes bytes) {
    while (!bytes.empty()) {
        const ssize_t filled = retryInterrupted([&] { return ::getrandom(bytes.data(), bytes.size(), 0); });
        if (filled < 0) throwLastError("random bytes");
        bytes = bytes.subspan(static_cast<size_t>(filled));
    }
}

}  // namespace platform
