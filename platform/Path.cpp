#include "platform/Path.h"

#include <algorithm>
#include <string>
#include <system_error>

#include "platform/Ascii.h"
#include "platform/Environment.h"

namespace platform {
namespace {

bool hasDriveLetter(std::string_view name) {
    return name.size() >= 2 && ascii::isLetter(name[0]) && name[1] == ':' &&
           (name.size() == 2 || name[2] == '\\' || name[2] == '/');
}

[[noreturn]] void refuse(std::string_view name, const char* reason) {
    throw std::system_error(std::make_error_code(std::errc::invalid_argument), "'" + std::string(name) + "' " + reason);
}

}  // namespace

std::filesystem::path toPath(std::string_view name) {
    if (hasDriveLetter(name)) refuse(name, "has a drive letter, which this system does not know");
    if (name.starts_with("\\\\")) refuse(name, "is a UNC name; mount the share and use its path");
    if (const size_t zero = name.find('\0'); zero != name.npos)
        refuse(name.substr(0, zero), "is followed by a zero byte");
    std::string path(name);
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

std::optional<std::filesystem::path> findIgnoringCase(const std::filesystem::path& folder, std::string_view name) {
    std::error_code unreadable;
    if (auto exact = folder / name; std::filesystem::exists(exact, unreadable)) return exact;
    for (const auto& entry : std::filesystem::directory_iterator(folder, unreadable)) {
        if (ascii::equalsNoCase(entry.path().filename().native(), name)) return entry.path();
    }
    return std::nullopt;
}

std::filesystem::path programPath() {
    // The kernel adds this mark once the file is replaced, as by an upgrade while a service runs.
    constexpr std::string_view kReplacedMark = " (deleted)";
    std::string path = std::filesystem::read_symlink("/proc/self/exe");
    if (path.ends_with(kReplacedMark) && !std::filesystem::exists(path))
        path.resize(path.size() - kReplacedMark.size());
    return path;
}

std::optional<std::filesystem::path> homeFolder() {
    const std::string home = environmentVariable(kHomeVariable);
    if (home.empty()) return std::nullopt;
    return std::filesystem::absolute(home);
}

}  // namespace platform
