"""FTP server on 127.0.0.1 for the network tests (pyftpdlib).

Usage: ftp_peer.py ROOT USER PASSWORD [MODE] [LOG]
MODE: "" or "normal"; "readonly" refuses writes (550); "full" answers uploads
as a full disk (552); "active" refuses passive data connections (PASV,
EPSV), "passive" refuses active ones (PORT, EPRT); "short" reports every
file one byte shorter than stored; "trickle" takes an upload (and gives a
download) at 512 bytes a second; "flood" greets with an endless multi-line
reply ("220-" lines) as fast as it is taken.
LOG (optional) gets one line per command received (PASS masked).
LOG + ".fault" (optional) holds "<fault> <count> [<command>]": the next
<count> times <command> ("STOR", the default, or "RNTO") is done, its answer
("226" after the whole file is stored, "250" after the rename) is replaced
by the fault: "close" closes the control connection, "late" answers after
2.5 seconds, "never" holds the connection silent, "garbage" answers a line
that is no reply, "error" answers "451", "twice" answers twice, "gone"
closes and refuses every later login ("421").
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


fault_file = log_file + ".fault" if log_file else ""
gone = False


def take_fault(command):
    """The fault for the answer to `command`, counted down in its file."""
    if not fault_file or not os.path.isfile(fault_file):
        return ""
    with open(fault_file, encoding="utf-8") as f:
        parts = f.read().split()
    which = parts[2] if len(parts) > 2 else "STOR"
    if len(parts) < 2 or int(parts[1]) <= 0 or which != command:
        return ""
    with open(fault_file, "w", encoding="utf-8") as f:
        f.write("%s %d %s" % (parts[0], int(parts[1]) - 1, which))
    return parts[0]


class Handler(FTPHandler):
    def handle(self):
        if mode == "flood":
            self.push_with_producer(EndlessReply())
            return
        if gone:
            self.push("421 Service not available.\r\n")
            self.close_when_done()
            return
        return super().handle()

    def respond(self, resp, logfun=None):
        global gone
        fault = ""
        if resp.startswith("226"):
            fault = take_fault("STOR")
        elif resp.startswith("250") and getattr(self, "current_cmd", "") == "RNTO":
            fault = take_fault("RNTO")
        if fault in ("close", "gone"):
            gone = gone or fault == "gone"
            self.close()
            return
        if fault == "late":
            self.ioloop.call_later(2.5, lambda: not self._closed and FTPHandler.respond(self, resp))
            return
        if fault == "never":
            return
        if fault == "garbage":
            self.push("<html>maintenance</html>\r\n")
            return
        if fault == "error":
            resp = "451 Requested action aborted: local error in processing."
        if fault == "twice":
            FTPHandler.respond(self, resp)
        return FTPHandler.respond(self, resp) if logfun is None else FTPHandler.respond(self, resp, logfun)

    def pre_process_command(self, line, cmd, arg):
        self.current_cmd = cmd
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
