#include "tessnode/grid/wire/NodeAddress.h"

#include "kesbase/foundation/options/CKesINIFile.h"
#include "tessnode/grid/xmlrpc/XmlRpcClient.h"

namespace grid {

std::string listenAddress() {
    const std::string address = CKesINIFile().readString("Network", "ListenAddress", "").toUtf8();
    return address == "0.0.0.0" ? "" : address;
}

std::string broadcastAddress() {
    return CKesINIFile().readString("Network", "BroadcastAddress", "255.255.255.255").toUtf8();
}

std::chrono::milliseconds connectTimeLimit() {
    using std::chrono::seconds;
    const int32_t limit = CKesINIFile().readLong("Network", "NodeConnectTimeout", "");
    return limit > 0 ? seconds(limit) : XmlRpc::XmlRpcClient::kDefaultConnectTimeLimit;
}

std::string localNodeHost(const char* loopback) {
    const std::string address = listenAddress();
    return address.empty() || address == "127.0.0.1" ? loopback : address;
}

}  // namespace grid
