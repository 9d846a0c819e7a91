"""HTTP recorder: a web server on 127.0.0.1 for the network tests.

Usage: http_recorder.py LOG SCRIPT
Every request is appended to LOG as one JSON line before it is answered:
connection (a number per TCP connection), request_line, method, target,
version, headers ([name, value] in order) and body (base64 of the raw bytes).
SCRIPT (JSON, read again for every request, may be missing) maps answers:
"soap:<action>" for a request with that SOAPAction header, else the path
without query, else "*"; an answer has status, body (text) with encoding
(default cp949) or body_b64, content_type, delay (seconds before the answer)
and hangup (close without answering). Without an answer: 200 and no body.
Hostile peers: "trickle" (seconds) sends the status line and headers, then
the body one byte at a time with that pause, endlessly (a Content-Length of
a gigabyte); "flood" (bytes) sends a body of that many bytes of the given
body repeated, as fast as the client takes it.
Prints "PORT <n>" once it listens; runs until killed or until its standard input ends.
"""
import base64
import itertools
import json
import socketserver
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

from peer_watch import exit_with_parent

log_file, script_file = sys.argv[1], sys.argv[2]
lock = threading.Lock()
connections = itertools.count(1)
turns = {}  # requests seen per path, for answers given in turn


def load_script():
    try:
        with open(script_file, encoding="utf-8") as f:
            return json.load(f)
    except (OSError, ValueError):
        return {}


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def setup(self):
        super().setup()
        self.connection_id = next(connections)

    def read_body(self):
        if self.headers.get("Transfer-Encoding", "").lower() == "chunked":
            data = b""
            while True:
                size = int(self.rfile.readline().split(b";")[0].strip() or b"0", 16)
                if size == 0:
                    self.rfile.readline()
                    return data
                data += self.rfile.read(size)
                self.rfile.readline()
        return self.rfile.read(int(self.headers.get("Content-Length", "0") or 0))

    def handle_any(self):
        body = self.read_body()
        entry = {
            "connection": self.connection_id,
            "request_line": self.requestline,
            "method": self.command,
            "target": self.path,
            "version": self.request_version,
            "headers": [[k, v] for k, v in self.headers.items()],
            "body": base64.b64encode(body).decode("ascii"),
        }
        with lock, open(log_file, "a", encoding="utf-8") as f:
            f.write(json.dumps(entry) + "\n")
        script = load_script()
        action = self.headers.get("SOAPAction")
        answer = None
        if action is not None:
            answer = script.get("soap:" + action.strip().strip('"'))
        if answer is None:
            answer = script.get(self.path.split("?")[0], script.get("*", {}))
        if isinstance(answer, list):
            path = self.path.split("?")[0]
            with lock:
                turn = turns.get(path, 0)
                turns[path] = turn + 1
            answer = answer[min(turn, len(answer) - 1)] if answer else {}
        if answer.get("delay"):
            time.sleep(float(answer["delay"]))
        if answer.get("hangup"):
            self.close_connection = True
            return
        if answer.get("trickle"):
            self.trickle(answer)
            return
        if answer.get("flood"):
            self.flood(answer)
            return
        if "body_b64" in answer:
            data = base64.b64decode(answer["body_b64"])
        else:
            data = answer.get("body", "").encode(answer.get("encoding", "cp949"))
        self.send_response(int(answer.get("status", 200)))
        self.send_header("Content-Type", answer.get("content_type", "text/html"))
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    def head(self, answer, length):
        self.send_response(int(answer.get("status", 200)))
        self.send_header("Content-Type", answer.get("content_type", "text/html"))
        self.send_header("Content-Length", str(length))
        self.end_headers()
        self.wfile.flush()

    def trickle(self, answer):
        pause = float(answer["trickle"])
        self.close_connection = True
        self.head(answer, 1 << 30)
        data = answer.get("body", "1").encode(answer.get("encoding", "cp949")) or b"1"
        try:
            for i in itertools.count():
                self.wfile.write(data[i % len(data):i % len(data) + 1])
                self.wfile.flush()
                time.sleep(pause)
        except OSError:
            pass

    def flood(self, answer):
        total = int(answer["flood"])
        self.close_connection = True
        self.head(answer, total)
        unit = answer.get("body", "0").encode(answer.get("encoding", "cp949")) or b"0"
        block = (unit * (65536 // len(unit) + 1))[:65536]
        sent = 0
        try:
            while sent < total:
                n = min(len(block), total - sent)
                self.wfile.write(block[:n])
                sent += n
        except OSError:
            pass

    do_GET = do_POST = do_PUT = do_DELETE = do_HEAD = handle_any

    def log_message(self, *args):
        pass


class Server(ThreadingHTTPServer):
    daemon_threads = True
    allow_reuse_address = True


server = Server(("127.0.0.1", 0), Handler)
exit_with_parent()
print("PORT %d" % server.server_address[1], flush=True)
server.serve_forever()
