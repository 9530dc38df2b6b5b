#pragma once

#include <netinet/in.h>

#include <optional>
#include <string>

/// Host names and service names to IPv4 addresses and ports, within the running command's deadline.
namespace kes::net {

/// The first IPv4 address of a dotted address or a host name, in network byte order, or the resolver's text for
/// why there is none (an empty name has none). A lookup that outlasts the deadline throws CommandTimedOut and is
/// left to finish on a thread of its own; a thread that cannot be started fails with 1021.
struct HostAddress {
    std::optional<in_addr_t> address;
    std::string failure;
    int status = 0;  ///< the resolver's code (EAI_...) when the lookup failed
};
HostAddress resolveHostAddress(const std::string& host);

/// The port of a text that starts with a digit 1 to 9 (its leading digits), else of the service of that name, else 0;
/// in network byte order.
in_port_t resolveServicePort(const std::string& service);

}  // namespace kes::net
