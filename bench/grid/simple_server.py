"""simple_server.py PORT: the peer of the call benchmark, which answers "nms_ping" as a node does."""

import sys
from xmlrpc.server import SimpleXMLRPCRequestHandler, SimpleXMLRPCServer


class KeepAliveHandler(SimpleXMLRPCRequestHandler):
    protocol_version = "HTTP/1.1"


server = SimpleXMLRPCServer(("127.0.0.1", int(sys.argv[1])), KeepAliveHandler, logRequests=False)
server.register_function(lambda: {"Code": 0, "Text": "OK"}, "nms_ping")
server.serve_forever()
