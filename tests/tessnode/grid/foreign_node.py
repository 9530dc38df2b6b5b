"""foreign_node.py PORT ANSWER: a server that answers every method with the value of a Python literal."""

import ast
import sys
from xmlrpc.server import SimpleXMLRPCServer


class SameAnswer:
    def _dispatch(self, method, params):
        return ast.literal_eval(sys.argv[2])


server = SimpleXMLRPCServer(("127.0.0.1", int(sys.argv[1])), logRequests=False)
server.register_instance(SameAnswer())
server.serve_forever()
