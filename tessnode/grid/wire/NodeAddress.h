#pragma once

#include <chrono>
#include <string>

/// Where this machine's node is found, and how long a node may take to take a connection. They are read from the
/// settings on each call.
namespace grid {

/// For XML-RPC over TCP and for discovery over UDP.
inline constexpr int kDefaultNodePort = 5124;

/// The one address on which a node listens; empty for all.
std::string listenAddress();
std::string broadcastAddress();

/// The setting [Network] NodeConnectTimeout, in seconds; a value that is no positive number counts as missing.
std::chrono::milliseconds connectTimeLimit();

/// The host under which this machine reaches its own node: `loopback`, unless the node listens elsewhere only.
std::string localNodeHost(const char* loopback);

}  // namespace grid
