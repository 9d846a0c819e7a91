"""FTP server on 127.0.0.1 for the network tests (pyftpdlib).

Usage: ftp_peer.py ROOT USER PASSWORD [MODE] [LOG]
MODE: "" or "normal"; "readonly" refuses writes (550); "full" answers uploads
as a full disk (552); "active" refuses passive data connections (PASV,
EPSV), "passive" refuses active ones (PORT, EPRT); "short" reports every
file one byte shorter than stored; "trickle" takes an upload (and gives a
download) at 512 bytes a second; "flood" greets with an endless multi-line
reply ("220-" lines) as fast as it is taken.
LOG (optional) gets one line per command received (PASS masked).
Prints "PORT <n>" once it listens; runs until killed or until its standard input ends.
"""
import os
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler, ThrottledDTPHandler
from pyftpdlib.servers import FTPServer

from peer_watch import exit_with_parent

root, user, password = sys.argv[1], sys.argv[2], sys.argv[3]
mode = sys.argv[4] if len(sys.argv) > 4 else ""
log_file = sys.argv[5] if len(sys.argv) > 5 else ""
perm = "elr" if mode == "readonly" else "elradfmwMT"
authorizer = DummyAuthorizer()
authorizer.add_user(user, password, root, perm=perm)


class EndlessReply:
    """A reply that never ends: continuation lines, as many as are taken."""

    line = b"220-" + b"x" * 1020 + b"\r\n"

    def more(self):
        return self.line * 64


class Handler(FTPHandler):
    def handle(self):
        if mode == "flood":
            self.push_with_producer(EndlessReply())
            return
        return super().handle()

    def pre_process_command(self, line, cmd, arg):
        if log_file:
            with open(log_file, "a", encoding="utf-8", errors="replace") as f:
                f.write(("PASS ****" if cmd == "PASS" else line) + "\n")
        if (mode == "active" and cmd in ("PASV", "EPSV")) or (mode == "passive" and cmd in ("PORT", "EPRT")):
            self.respond("502 Command not implemented here.")
            return
        return super().pre_process_command(line, cmd, arg)

    def ftp_STOR(self, file, mode_="w"):
        if mode == "full":
            self.respond("552 Requested file action aborted. Exceeded storage allocation.")
            return
        return super().ftp_STOR(file, mode_)

    def ftp_SIZE(self, path):
        if mode == "short" and os.path.isfile(path):
            self.respond("213 %d" % max(0, os.path.getsize(path) - 1))
            return
        return super().ftp_SIZE(path)


Handler.authorizer = authorizer
if mode == "trickle":
    class Trickle(ThrottledDTPHandler):
        read_limit = 512
        write_limit = 512

    Handler.dtp_handler = Trickle
Handler.passive_ports = None
Handler.auth_failed_timeout = 0.1  # answer a wrong password at once
server = FTPServer(("127.0.0.1", 0), Handler)
exit_with_parent()
print("PORT %d" % server.address[1], flush=True)
server.serve_forever(handle_exit=True)
