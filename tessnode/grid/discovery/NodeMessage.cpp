#include "tessnode/grid/discovery/NodeMessage.h"

#include <algorithm>
#include <iterator>

#include "kesbase/foundation/app/CKesInstance.h"
#include "kesbase/foundation/options/CKesINIFile.h"
#include "kesbase/foundation/util/CKesTime.h"
#include "kesbase/foundation/util/SystemHelpers.h"
#include "tessnode/grid/discovery/MachineId.h"

namespace grid {
namespace {

constexpr char kFieldEnd = '\t';
constexpr std::string_view kTagAndVersion = "ZEZUDOD\t1.0\t";

/// There is no escaping, so a tab inside a value becomes a blank.
void append(std::string& message, const std::vector<MessageField>& fields) {
    for (const MessageField& field : fields) {
        const std::string_view value = field.value.bytes();
        message.append(field.name).append("=");
        std::replace_copy(value.begin(), value.end(), std::back_inserter(message), kFieldEnd, ' ');
        message += kFieldEnd;
    }
}

MessageField currentTime() {
    return {"CurrentTime", CKesTime().getString(ETimeFormat::Digits)};
}

KesString getNodeDomain() {
    return CKesINIFile().readString("NodeIdentification", "NodeDomain", "Global");
}

std::vector<MessageField> thisMachine() {
    return {
        {"MachineID", KesString(machineId())},
        {"NodeDomain", getNodeDomain()},
        {"MachineName", KesString::fromUtf8(GetHostComputerName())},
    };
}

}  // namespace

std::string composeBroadcast(const char* command, const std::vector<MessageField>& extraFields) {
    std::string message(kTagAndVersion);
    append(message, {{"NodeCommand", command}, currentTime()});
    append(message, thisMachine());
    append(message, {{"UserName", KesString::fromUtf8(GetCurrentUserName())}, {"PID", CKesInstance::getProcessID()}});
    append(message, extraFields);
    return message;
}

std::string composeDirected(const char* command) {
    std::string message(kTagAndVersion);
    append(message, {{"NodeCommand", command}});
    append(message, thisMachine());
    append(message, {currentTime()});
    return message;
}

std::optional<NodeFields> parseMessage(std::string_view datagram) {
    std::string_view rest = datagram.substr(0, datagram.find('\0'));
    if (!rest.starts_with(kTagAndVersion)) return std::nullopt;
    NodeFields fields;
    while (!rest.empty()) {
        const std::string_view token = rest.substr(0, rest.find(kFieldEnd));
        const std::string_view name = token.substr(0, token.find('='));
        fields[std::string(name)] = token.substr(std::min(name.size() + 1, token.size()));
        rest.remove_prefix(std::min(token.size() + 1, rest.size()));
    }
    return fields;
}

}  // namespace grid
