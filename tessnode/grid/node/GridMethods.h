#pragma once

#include "tessnode/grid/xmlrpc/XmlRpcServer.h"

namespace grid {

/// Gives a server the methods of a grid node, which docs/grid-protocol.md lists. Each passes its parameters to one
/// operation of CGridAPI and packs the outcome into the answer.
void addGridMethods(XmlRpc::XmlRpcServer& server);

}  // namespace grid
