#include "runtime/interop/dde/DdeWire.h"

#include <unistd.h>

#include <cctype>
#include <system_error>

#include "runtime/foundation/core/Bytes.h"

namespace pardo::interop::dde {
namespace {

/// Socket names: the prefix, the service, the process and the link, separated by the separator.
constexpr std::string_view kSocketPrefix = "dde-";
constexpr char kSeparator = '-';
/// The format or status, then the item's length, then the item and the data.
constexpr size_t kHeadLength = sizeof(uint16_t) + sizeof(uint32_t);

/// The service of a socket's name, or nothing for a name of another kind.
std::optional<std::string_view> serviceOfName(std::string_view name) {
    if (!name.starts_with(kSocketPrefix)) return std::nullopt;
    name.remove_prefix(kSocketPrefix.size());
    const size_t linkAt = name.rfind(kSeparator);
    if (linkAt == std::string_view::npos || linkAt == 0) return std::nullopt;
    const size_t processAt = name.rfind(kSeparator, linkAt - 1);
    if (processAt == std::string_view::npos) return std::nullopt;
    return name.substr(0, processAt);
}

}  // namespace

void sendMessage(const LocalSocket& socket, const Message& message) {
    HostFrame frame{.code = static_cast<uint32_t>(message.transaction)};
    frame.bytes.resize(kHeadLength);
    storeLittle<uint16_t>(frame.bytes, 0, message.format);
    storeLittle<uint32_t>(frame.bytes, sizeof(uint16_t), static_cast<uint32_t>(message.item.size()));
    frame.bytes.insert(frame.bytes.end(), message.item.begin(), message.item.end());
    frame.bytes.insert(frame.bytes.end(), message.data.begin(), message.data.end());
    sendFrame(socket, frame);
}

std::optional<Message> messageOfFrame(const HostFrame& frame) {
    if (frame.bytes.size() < kHeadLength) return std::nullopt;
    const uint32_t itemLength = loadLittle<uint32_t>(frame.bytes, sizeof(uint16_t));
    if (itemLength > frame.bytes.size() - kHeadLength) return std::nullopt;
    Message message{.transaction = static_cast<Transaction>(frame.code),
                    .format = loadLittle<uint16_t>(frame.bytes, 0)};
    const auto* item = reinterpret_cast<const char*>(frame.bytes.data() + kHeadLength);
    message.item.assign(item, itemLength);
    message.data.assign(item + itemLength, reinterpret_cast<const char*>(frame.bytes.data() + frame.bytes.size()));
    return message;
}

std::filesystem::path serviceSocketPath(std::string_view service, uint32_t link) {
    std::string name(kSocketPrefix);
    name += service;
    name += kSeparator + std::to_string(::getpid()) + kSeparator + std::to_string(link);
    return userSocketFolder() / name;
}

std::vector<std::filesystem::path> serviceSockets(std::string_view service) {
    std::vector<std::filesystem::path> sockets;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(userSocketFolder(), error)) {
        const std::string name = entry.path().filename().string();
        const auto served = serviceOfName(name);
        if (served && (service.empty() || sameName(*served, service))) sockets.push_back(entry.path());
    }
    return sockets;
}

bool sameName(std::string_view first, std::string_view second) {
    if (first.size() != second.size()) return false;
    for (size_t at = 0; at < first.size(); ++at) {
        if (std::toupper(static_cast<unsigned char>(first[at])) != std::toupper(static_cast<unsigned char>(second[at])))
            return false;
    }
    return true;
}

}  // namespace pardo::interop::dde
