"""FTP server for the web backup tests: serves a folder on 127.0.0.1.

Usage: ftp_server.py ROOT PASSWORD [readonly|full]
"readonly" refuses writes (550), "full" answers uploads as a full disk (552).
Prints "PORT <n>" once it listens; runs until killed.
"""
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer

root, password = sys.argv[1], sys.argv[2]
mode = sys.argv[3] if len(sys.argv) > 3 else ""
perm = "elr" if mode == "readonly" else "elradfmwMT"
authorizer = DummyAuthorizer()
authorizer.add_user("user", password, root, perm=perm)


class FullDiskHandler(FTPHandler):
    def ftp_STOR(self, file, mode="w"):
        self.respond("552 Requested file action aborted. Exceeded storage allocation.")


handler = FullDiskHandler if mode == "full" else FTPHandler
handler.authorizer = authorizer
handler.passive_ports = None
server = FTPServer(("127.0.0.1", 0), handler)
print("PORT %d" % server.address[1], flush=True)
server.serve_forever(handle_exit=True)
