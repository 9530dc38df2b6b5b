/*
 * Installs and removes systemd units for services, and lets a running service tell systemd its
 * state. Installing checks the name and builds the whole unit text before touching the disk, then
 * writes the unit and links it for start at boot. Reporting is independent of that: it sends one
 * datagram to the socket that systemd names in the environment, and does nothing when there is
 * none.
 */
#include "platform/service/ServiceManager.h"

#include <fmt/format.h>
#include <sys/socket.h>
#include <sys/un.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>
#include <system_error>

#include "platform/Ascii.h"
#include "platform/Descriptor.h"
#include "platform/Environment.h"
#include "platform/File.h"
#include "platform/Path.h"
#include "platform/ScopeExit.h"
#include "platform/settings/UserFolders.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// Has to match WantedBy in the unit template: a link in this folder is what systemd treats as an
// enabled unit.
constexpr const char* kBootLinkFolder = "multi-user.target.wants";

// ":" keeps "$" in the command as it is. A stop signals the main process alone and waits for its work to end.
constexpr std::string_view kUnitTemplate = R"([Unit]
Description={description}
After=network.target

[Service]
Type=notify
ExecStart=:{command}
Environment={environment}
KillMode=mixed
TimeoutStopSec=infinity

[Install]
WantedBy=multi-user.target
)";

/// In the order of ServiceState.
constexpr std::array<std::string_view, 4> kStateReports = {"STOPPING=1\nSTATUS=Stopped", "STATUS=Starting",
                                                           "READY=1\nSTATUS=Running", "STOPPING=1\nSTATUS=Stopping"};

[[noreturn]] void fail(std::errc reason, const std::string& what) {
    throw std::system_error(std::make_error_code(reason), what);
}

std::string reportAddress() {
    return environmentVariable("NOTIFY_SOCKET");
}

// Letters, digits and "_-." are let through, so a name cannot contain a slash and lead out of the
// unit folder. "mail-in" gives "mail-in.service".
std::string unitName(const std::string& service) {
    const auto isAllowed = [](char c) { return ascii::isLetterOrDigit(c) || c == '_' || c == '-' || c == '.'; };
    if (service.empty() || !std::all_of(service.begin(), service.end(), isAllowed))
        fail(std::errc::invalid_argument, "service name '" + service + "'");
    return service + ".service";
}

/// Text for one line of a unit, in which "%" would begin a specifier and a final "\" would join the next line.
std::string plainText(std::string_view text) {
    std::string line;
    for (const char c : text) {
        // A percent sign is doubled: "50%" becomes "50%%", which systemd reads as "50%" again.
        if (c == '%') line += c;
        line += ascii::isSpace(c) ? ' ' : c;
    }
    // When the line holds nothing but backslashes and spaces, the search gives npos, and npos + 1
    // wraps to 0, so the whole line is erased.
    line.erase(line.find_last_not_of("\\ ") + 1);
    return line;
}

// Quotes, backslashes and control characters become hex escapes, a quote for instance \x22. The
// unsigned cast keeps the bytes of UTF-8 text, negative as plain char, from being taken for
// control characters.
std::string quotedWord(std::string_view word) {
    std::string text = "\"";
    for (const char c : word) {
        if (c == '%')
            text += "%%";
        else if (c == '"' || c == '\\' || static_cast<unsigned char>(c) < ' ')
            text += fmt::format("\\x{:02x}", static_cast<int>(c));
        else
            text += c;
    }
    return text + '"';
}

std::string settingsLocation() {
    if (const auto home = homeFolder()) return fmt::format("{}={}", kHomeVariable, home->native());
    return fmt::format("{}={}", kConfigFolderVariable, userFolder(UserFolder::Config).native());
}

// Only the program's path is restricted; the arguments may hold such characters, as quotedWord
// escapes them. An empty command throws std::out_of_range from at(0).
std::string unitText(const ServiceDefinition& service) {
    if (service.command.at(0).find_first_of("\"'\\\t\n") != std::string::npos)
        fail(std::errc::invalid_argument, "systemd does not start a program whose path has quotes or backslashes");
    std::vector<std::string> words;
    for (const std::string_view word : service.command) words.push_back(quotedWord(word));
    return fmt::format(kUnitTemplate, fmt::arg("description", plainText(service.description)),
                       fmt::arg("command", fmt::to_string(fmt::join(words, " "))),
                       fmt::arg("environment", quotedWord(settingsLocation())));
}

}  // namespace

ServiceManager::ServiceManager() {
    const std::string folder = environmentVariable("QUELVANE_UNIT_DIR");
    // Made absolute because install uses the unit's path as a link target, and a relative target
    // would be resolved from the link's own folder.
    m_unitFolder = fs::absolute(folder.empty() ? "/etc/systemd/system" : folder);
    if (!fs::is_directory(m_unitFolder)) fail(std::errc::no_such_file_or_directory, m_unitFolder);
}

bool ServiceManager::isInstalled(const std::string& name) const {
    return fs::exists(m_unitFolder / unitName(name));
}

void ServiceManager::install(const ServiceDefinition& service) const {
    const fs::path unit = m_unitFolder / unitName(service.name);
    const std::string text = unitText(service);
    File file(unit, File::Access::Write, File::Creation::CreateNew);
    // Armed once the file is open, so a failure to create it deletes nothing, while a later
    // failure takes the half-installed unit away again.
    ScopeExit undo([&] { ::unlink(unit.c_str()); });
    file.write(asBytes(text));
    file.close();

    const fs::path link = m_unitFolder / kBootLinkFolder / unit.filename();
    fs::create_directories(link.parent_path());
    // create_symlink fails on an existing name, so a link left behind is removed first; a missing
    // one is no error.
    fs::remove(link);
    fs::create_symlink(unit, link);
    undo.dismiss();
}

void ServiceManager::remove(const std::string& name) const {
    const fs::path unit = m_unitFolder / unitName(name);
    // The link may be absent without complaint, but a missing unit is an error.
    fs::remove(m_unitFolder / kBootLinkFolder / unit.filename());
    if (!fs::remove(unit)) fail(std::errc::no_such_file_or_directory, unit);
}

bool ServiceManager::startedThisProcess() {
    return !reportAddress().empty();
}

bool ServiceManager::report(ServiceState state) {
    const std::string path = reportAddress();
    sockaddr_un address{.sun_family = AF_UNIX};
    // A path that fills sun_path is refused too, which leaves at least one zero byte of the
    // cleared structure behind it.
    if (path.empty() || path.size() >= sizeof address.sun_path) return false;
    path.copy(address.sun_path, path.size());
    if (path.starts_with('@')) address.sun_path[0] = '\0';  // An address in the abstract namespace.
    // The exact length matters for abstract addresses, where trailing zeros would count as part of
    // the name: "@abc" is sent as a zero byte and "abc", four bytes in all.
    const auto addressSize = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path.size());

    const Descriptor channel(::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    const std::string_view text = kStateReports.at(static_cast<size_t>(state));
    // MSG_NOSIGNAL turns a broken connection into an error result rather than a SIGPIPE that would
    // end the service.
    return channel && retryInterrupted([&] {
                          return ::sendto(channel.get(), text.data(), text.size(), MSG_NOSIGNAL,
                                          reinterpret_cast<const sockaddr*>(&address), addressSize);
                      }) != -1;
}

}  // namespace platform
