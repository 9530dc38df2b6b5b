// The network card's address, named mutexes shared by the processes of a user, and addresses opened in the browser.
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>
#include <vector>

#include "Corecmd.h"
#include "platform/File.h"
#include "platform/Path.h"

extern char** environ;

namespace corecmd::system {
namespace {

// --- the network card

constexpr int kArpEthernet = 1;
constexpr int kArpLoopback = 772;
constexpr int kMibEthernet = 6;
constexpr int kMibLoopback = 24;
constexpr int kMibOther = 1;
constexpr size_t kAddressBytes = 6;

std::string firstLine(const std::filesystem::path& file) {
    std::ifstream stream(file);
    std::string line;
    std::getline(stream, line);
    return line;
}

struct Interface {
    int index = 0;
    int mibType = kMibOther;
    std::string address;  ///< twelve lower-case digits
};

/// The interfaces in the order of their index, each with its type as the interfaces table counts them.
std::vector<Interface> networkInterfaces() {
    std::vector<Interface> interfaces;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/sys/class/net", error)) {
        Interface found;
        found.index = std::atoi(firstLine(entry.path() / "ifindex").c_str());
        const int type = std::atoi(firstLine(entry.path() / "type").c_str());
        found.mibType = type == kArpEthernet ? kMibEthernet : type == kArpLoopback ? kMibLoopback : kMibOther;
        std::string address = firstLine(entry.path() / "address");
        std::erase(address, ':');
        found.address = address;
        interfaces.push_back(found);
    }
    std::sort(interfaces.begin(), interfaces.end(), [](const auto& a, const auto& b) { return a.index < b.index; });
    return interfaces;
}

// --- named mutexes

constexpr int32_t kTimeoutCode = -1;
constexpr int32_t kExistsCode = 10;
constexpr uint64_t kPresenceByte = 0;   ///< each handle holds a shared lock on it
constexpr uint64_t kOwnershipByte = 1;  ///< the owning process holds an exclusive lock on it
constexpr auto kFirstRetry = std::chrono::milliseconds(1);
constexpr auto kLongestRetry = std::chrono::milliseconds(20);
constexpr mode_t kOwnerOnly = 0700;

/// The folder of the user's mutexes, which no one else may write in.
std::filesystem::path mutexFolder() {
    std::filesystem::path folder;
    if (const auto home = platform::homeFolder()) {
        folder = *home / "run";
    } else if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
        folder = std::filesystem::path(runtime) / "quelvane";
    } else {
        folder = std::filesystem::temp_directory_path() / ("quelvane-" + std::to_string(::getuid()));
    }
    std::filesystem::create_directories(folder.parent_path());
    ::mkdir(folder.c_str(), kOwnerOnly);
    struct stat status {};
    if (::lstat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != ::getuid() ||
        (status.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        kes::ext::fail(kConversionCode, "Unable to create mutex.");
    return folder;
}

/// The lock file of a name; the name is written in hexadecimal, so that no character of it can leave the folder.
std::filesystem::path mutexFile(const std::string& name) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string file = "mutex-";
    for (const char character : name) {
        file += kDigits[static_cast<unsigned char>(character) >> 4];
        file += kDigits[static_cast<unsigned char>(character) & 0xF];
    }
    return mutexFolder() / (file + ".lock");
}

/// The ownership of one name by this process, counted, so that a request it already owns succeeds again.
struct Ownership {
    platform::File file;
    int count = 0;
};

struct MutexHandle {
    std::string name;
    platform::File presence;
};

class Mutexes {
public:
    /// The handle of a new open of the name; whether another handle, here or elsewhere, had it open already.
    std::pair<int32_t, bool> open(const std::string& name) {
        platform::File file(mutexFile(name), platform::File::Access::ReadWrite, platform::File::Creation::OpenOrCreate,
                            platform::File::Readers::OwnerOnly);
        const bool existed = file.isLockedByOthers(kPresenceByte, 1);
        file.lock(platform::File::Lock::Shared, kPresenceByte, 1);
        int32_t handle = 1;
        while (m_handles.contains(handle)) ++handle;
        m_handles.emplace(handle, MutexHandle{name, std::move(file)});
        return {handle, existed};
    }

    /// False when the time ran out; a limit of nothing waits for as long as it takes.
    bool own(int32_t handle, std::optional<std::chrono::milliseconds> limit) {
        const std::string& name = m_handles.at(handle).name;
        Ownership& owned = m_owned[name];
        if (owned.count > 0) return ++owned.count, true;
        if (!owned.file.isOpen())
            owned.file = platform::File(mutexFile(name), platform::File::Access::ReadWrite,
                                        platform::File::Creation::OpenOrCreate, platform::File::Readers::OwnerOnly);
        if (!limit) {
            owned.file.lock(platform::File::Lock::Exclusive, kOwnershipByte, 1);
        } else if (!waitForLock(owned.file, *limit)) {
            return false;
        }
        owned.count = 1;
        return true;
    }

    /// False when this process does not own the handle's name.
    bool release(int32_t handle) {
        const auto found = m_handles.find(handle);
        if (found == m_handles.end()) return false;
        Ownership& owned = m_owned[found->second.name];
        if (owned.count == 0) return false;
        if (--owned.count == 0) owned.file.unlock(kOwnershipByte, 1);
        return true;
    }

    void close(int32_t handle) { m_handles.erase(handle); }

private:
    /// A lock of another process cannot be waited for with a time limit, so the wait asks again, ever less often.
    static bool waitForLock(platform::File& file, std::chrono::milliseconds limit) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        for (auto pause = kFirstRetry;; pause = std::min(pause * 2, kLongestRetry)) {
            if (file.tryLock(platform::File::Lock::Exclusive, kOwnershipByte, 1)) return true;
            const auto now = std::chrono::steady_clock::now();
            if (now >= deadline) return false;
            std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(pause, deadline - now));
        }
    }

    std::map<int32_t, MutexHandle> m_handles;
    std::map<std::string, Ownership> m_owned;
};

Mutexes& mutexes() {
    static Mutexes table;
    return table;
}

// --- the browser

constexpr const char* kBrowserOpener = "xdg-open";
constexpr int32_t kLaunchFailedCode = 222;
constexpr int kOpenerFileNotFound = 2;
constexpr int kOpenerNoApplication = 3;
constexpr const char* kFileNotFoundText = "The specified file was not found. ";
constexpr const char* kNoApplicationText =
    "There is no application associated with the given file name extension. This error will also be returned if you "
    "attempt to print a file that is not printable. ";

/// Runs the desktop's opener with the address as its one argument, no shell in between; the text of its failure,
/// or nothing.
std::optional<std::string> openAddress(const std::string& address) {
    std::string program = kBrowserOpener;
    std::string argument = address;
    char* arguments[] = {program.data(), argument.data(), nullptr};
    pid_t child = 0;
    if (::posix_spawnp(&child, kBrowserOpener, nullptr, nullptr, arguments, environ) != 0) return kFileNotFoundText;
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return std::nullopt;
    if (WIFEXITED(status) && WEXITSTATUS(status) == kOpenerFileNotFound) return kFileNotFoundText;
    if (WIFEXITED(status) && WEXITSTATUS(status) == kOpenerNoApplication) return kNoApplicationText;
    return std::string();
}

}  // namespace

void macAddress(RuntimeCallback cb) {
    int count = 0;
    for (const Interface& interface : networkInterfaces()) {
        std::printf("Interface #%i type : %i\n", ++count, interface.mibType);
        if (interface.mibType != kMibEthernet || interface.address.size() != 2 * kAddressBytes) continue;
        if (interface.address.find_first_not_of('0') == std::string::npos) continue;
        SetFldVal(kes::ext::parameterField(1), static_cast<int16_t>(external::ValueType::Text),
                  interface.address.c_str(), cb);
        break;
    }
    std::fflush(stdout);
}

void mutexRequest(RuntimeCallback cb) {
    const CommandParameters parameters{cb};
    parameters.require(4);
    const std::string name = parameters.text(1).getValue().toUtf8();
    const int32_t timeout = parameters.longNumber(2).getValue();
    const int16_t mode = parameters.shortNumber(3).getValue();
    KesCBString handleText = parameters.text(4);
    std::pair<int32_t, bool> opened;
    try {
        opened = mutexes().open(name);
    } catch (const std::system_error&) {
        handleText.setValue("0");
        kes::ext::fail(kConversionCode, "Unable to create mutex.");
    }
    const auto [handle, existed] = opened;
    if (existed && mode == 0) {
        mutexes().close(handle);
        kes::ext::fail(kExistsCode, "Mutex already exists.");
    }
    handleText.setValue(handle);
    // 0 and every negative time wait without limit.
    const std::optional<std::chrono::milliseconds> limit =
        timeout > 0 ? std::optional(std::chrono::milliseconds(timeout)) : std::nullopt;
    bool owned = false;
    try {
        owned = mutexes().own(handle, limit);
    } catch (const std::system_error&) {
        mutexes().close(handle);
        kes::ext::fail(kConversionCode, "Unable to create mutex.");
    }
    if (!owned) {
        mutexes().close(handle);
        kes::ext::fail(kTimeoutCode, "Timeout.");
    }
}

void mutexRelease(RuntimeCallback cb) {
    const CommandParameters parameters{cb};
    parameters.require(1);
    const auto handle = static_cast<int32_t>(std::atol(parameters.text(1).getValue().c_str()));
    if (!mutexes().release(handle)) kes::ext::fail(kConversionCode, "Unable to release mutex.");
    mutexes().close(handle);
}

void launchBrowser(RuntimeCallback cb) {
    const CommandParameters parameters{cb};
    parameters.require(3);
    // Windows of other programs cannot be searched for here, so there is none to bring to the top.
    const KesString address = parameters.text(3).getValue();
    if (const std::optional<std::string> failure = openAddress(address.toUtf8()))
        kes::ext::fail(kLaunchFailedCode, "Unable to launch url (%s). %s", address, KesString(failure->c_str()));
}

}  // namespace corecmd::system
