#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/desktop/app/LocalSocket.h"

namespace pardo::interop::dde {

/// What one side of a conversation asks or tells the other. Every request of a client gets one answer; the
/// server's advise data and a conversation's end are not answered.
enum class Transaction : uint32_t {
    Connect = 1,  ///< the item is the topic, empty for any
    Request = 2,
    Poke = 3,
    Execute = 4,  ///< the data is method text
    AdviseStart = 5,
    AdviseStop = 6,
    AdviseData = 7,  ///< from the server: an advised item's new value
    Answer = 100,    ///< the status is the answer, the data what was asked for
};

/// The answers that transactions give.
namespace status {
constexpr uint16_t kFailed = 0;
constexpr uint16_t kTrue = 1;
constexpr uint16_t kAcknowledged = 0x8000;
}  // namespace status

/// One frame of a conversation. `format` is the clipboard format, or in an answer its status.
struct Message {
    Transaction transaction = Transaction::Answer;
    uint16_t format = 0;
    std::string item;
    std::string data;
};

void sendMessage(const LocalSocket& socket, const Message& message);
/// Nothing when the frame is not a message.
std::optional<Message> messageOfFrame(const HostFrame& frame);

/// The socket at which a link of this process serves the service.
std::filesystem::path serviceSocketPath(std::string_view service, uint32_t link);
/// The sockets of every link that serves the service (in any case; empty: every service), in no particular order.
std::vector<std::filesystem::path> serviceSockets(std::string_view service);

/// Texts compared as DDE names are: without case.
bool sameName(std::string_view first, std::string_view second);

}  // namespace pardo::interop::dde
