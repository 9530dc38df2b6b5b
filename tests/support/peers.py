"""An FTP and an HTTP server on loopback for the tests of network files.

Usage: peers.py ROOT. Both serve the folder ROOT. The first line of output holds the two ports.
Some names make a server misbehave; they are described where they are handled.
"""
import http.server
import logging
import os
import sys
import threading
import time

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import DTPHandler, FTPHandler
from pyftpdlib.servers import FTPServer

ROOT = sys.argv[1]
BLOCK = b"x" * (1 << 20)
STALL_SECONDS = 600  # longer than any test waits: only a cancel can end the transfer


class FtpData(DTPHandler):
    def handle_close(self):
        # An upload named "quota..." is taken in full and refused afterwards.
        if self.receive and not self._closed and os.path.basename(self.file_obj.name).startswith("quota"):
            self._resp = ("552 Quota exceeded.", logging.debug)
            self.close()
        else:
            super().handle_close()


class Ftp(FTPHandler):
    dtp_handler = FtpData
    use_sendfile = False
    auth_failed_timeout = 0

    def ftp_RETR(self, file):
        name = os.path.basename(file)
        if name.startswith("unreadable"):
            self.respond("550 Failed to open file.")
        elif name.startswith("dropped"):  # the data connection ends after half of the file
            with open(file, "rb") as source:
                data = source.read()
            self.push_dtp_data(data[: len(data) // 2], cmd="RETR")
        else:
            super().ftp_RETR(file)

    def ftp_STOR(self, file, mode="w"):
        # While ROOT holds a file named "locked", every upload is refused at its start.
        if os.path.exists(os.path.join(ROOT, "locked")):
            self.respond("553 Not now.")
        else:
            super().ftp_STOR(file, mode)


class Http(http.server.SimpleHTTPRequestHandler):
    def __init__(self, *args):
        super().__init__(*args, directory=ROOT)

    def log_message(self, *args):
        pass

    def answer(self, status, body, length=None):
        self.send_response(status)
        self.send_header("Content-Length", str(len(body) if length is None else length))
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        if "://" in self.path:  # asked as a proxy
            self.answer(200, b"proxied " + self.path.encode())
        elif self.path.startswith("/status/"):
            self.answer(int(self.path.split("/")[2]), b"error page")
        elif self.path == "/dropped":
            self.answer(200, b"half", length=8)
        elif self.path == "/stalled":
            self.answer(200, b"id,name\n1,a\n", length=1000)
            self.wfile.flush()
            time.sleep(STALL_SECONDS)
        elif self.path == "/gigabyte":
            self.answer(200, b"", length=1024 * len(BLOCK))
            for _ in range(1024):
                self.wfile.write(BLOCK)
        else:
            super().do_GET()

    def do_POST(self):
        """Echoes the content types, one a line, and the body."""
        types = "".join(value + "\n" for value in self.headers.get_all("Content-Type", []))
        self.answer(200, types.encode() + self.rfile.read(int(self.headers["Content-Length"])))


class HttpServer(http.server.ThreadingHTTPServer):
    def handle_error(self, request, client_address):
        pass  # the tests hang up on purpose


def main():
    logging.basicConfig(level=logging.CRITICAL)
    Ftp.authorizer = DummyAuthorizer()
    Ftp.authorizer.add_user("user", "s3cret", ROOT, perm="elradfmw")
    ftp = FTPServer(("127.0.0.1", 0), Ftp)
    web = HttpServer(("127.0.0.1", 0), Http)
    threading.Thread(target=web.serve_forever, daemon=True).start()
    print(ftp.address[1], web.server_address[1], flush=True)
    ftp.serve_forever()


main()
