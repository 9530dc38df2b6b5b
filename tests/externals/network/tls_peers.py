"""Peers on loopback for the tests of the secure socket commands.

Usage: tls_peers.py CERTIFICATE KEY. Prints one line with four ports:
  tls     a TLS server: it reads one line, answers "zero" with "ab", a zero byte and "cd", any other line with the
          line itself, and then drops the connection without a close notice;
  closing a TCP server that closes every connection at once, in the middle of the handshake;
  silent  a TCP server that accepts and never answers;
  proxy   a CONNECT proxy that tunnels to 127.0.0.1 and prints each request it receives, as Python's repr, one a line.
"""
import socket
import socketserver
import ssl
import sys
import threading

CERTIFICATE, KEY = sys.argv[1], sys.argv[2]
STALL_SECONDS = 600  # longer than any test waits


def read_until(connection, end):
    data = b""
    while not data.endswith(end):
        piece = connection.recv(65536)
        if not piece:
            break
        data += piece
    return data


class Tls(socketserver.BaseRequestHandler):
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(CERTIFICATE, KEY)

    def handle(self):
        try:
            connection = self.context.wrap_socket(self.request, server_side=True)
        except (ssl.SSLError, OSError):
            return
        line = read_until(connection, b"\n")
        connection.sendall(b"ab\0cd" if line == b"zero\n" else line)
        connection.shutdown(socket.SHUT_RDWR)  # no close notice
        connection.close()


class Closing(socketserver.BaseRequestHandler):
    def handle(self):
        self.request.close()


class Silent(socketserver.BaseRequestHandler):
    def handle(self):
        self.request.recv(1)
        threading.Event().wait(STALL_SECONDS)


def relay(source, target):
    try:
        while piece := source.recv(65536):
            target.sendall(piece)
        target.shutdown(socket.SHUT_WR)
    except OSError:
        pass


class Proxy(socketserver.BaseRequestHandler):
    def handle(self):
        request = read_until(self.request, b"\n\n")
        print(repr(request), flush=True)
        parts = request.split(b" ")
        try:
            port = int(parts[1].rsplit(b":", 1)[1])
            upstream = socket.create_connection(("127.0.0.1", port))
        except (IndexError, ValueError, OSError):
            self.request.sendall(b"HTTP/1.1 502 Bad Gateway\r\n\r\n")
            return
        self.request.sendall(b"HTTP/1.1 200 Connection established\r\n\r\n")
        threading.Thread(target=relay, args=(upstream, self.request), daemon=True).start()
        relay(self.request, upstream)


class Server(socketserver.ThreadingTCPServer):
    daemon_threads = True
    allow_reuse_address = True

    def handle_error(self, request, client_address):
        pass  # the tests hang up on purpose


def main():
    servers = [Server(("127.0.0.1", 0), handler) for handler in (Tls, Closing, Silent, Proxy)]
    for server in servers:
        threading.Thread(target=server.serve_forever, daemon=True).start()
    print(*(server.server_address[1] for server in servers), flush=True)
    threading.Event().wait()


main()
