#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kesbase/foundation/text/KesString.h"
#include "platform/Ascii.h"

/// The datagrams by which nodes find each other; docs/grid-protocol.md has their form. Their texts are in the process
/// encoding.
namespace grid {

namespace command {
inline constexpr const char* kAttachGrid = "ATTACH_GRID";
inline constexpr const char* kAttachAck = "ATTACH_ACK";
inline constexpr const char* kDetachGrid = "DETACH_GRID";
inline constexpr const char* kAskState = "ASK_STATE";
inline constexpr const char* kReplyState = "REPLY_STATE";
inline constexpr const char* kNodeInterrupt = "NODE_INTERRUPT";
inline constexpr const char* kNodeCrash = "NODE_CRASH";
}  // namespace command

struct MessageField {
    const char* name;
    KesString value;
};

/// A message of this process to everybody, and to one node.
std::string composeBroadcast(const char* command, const std::vector<MessageField>& extraFields);
std::string composeDirected(const char* command);

/// The fields of a received message by name.
using NodeFields = std::map<std::string, std::string, platform::ascii::LessNoCase>;

/// Nothing for a datagram of another protocol or version. Of two fields with one name the later counts.
std::optional<NodeFields> parseMessage(std::string_view datagram);

}  // namespace grid
