"""HTTP server for the backup report tests.

Usage: http_server.py LOGFILE STATUS REPLY
Every POST is appended to LOGFILE as one JSON line (path, headers, body as
latin-1 text); the answer is STATUS with REPLY encoded as CP949.
Prints "PORT <n>" once it listens; runs until killed.
"""
import json
import sys
from http.server import BaseHTTPRequestHandler, HTTPServer

log_file, status, reply = sys.argv[1], int(sys.argv[2]), sys.argv[3]


class Handler(BaseHTTPRequestHandler):
    def do_POST(self):
        length = int(self.headers.get("Content-Length", "0"))
        body = self.rfile.read(length)
        with open(log_file, "a", encoding="utf-8") as f:
            f.write(json.dumps({
                "path": self.path,
                "content_type": self.headers.get("Content-Type", ""),
                "user_agent": self.headers.get("User-Agent", ""),
                "body": body.decode("latin-1"),
            }) + "\n")
        data = reply.encode("cp949")
        self.send_response(status)
        self.send_header("Content-Type", "text/html")
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    def log_message(self, *args):
        pass


server = HTTPServer(("127.0.0.1", 0), Handler)
print("PORT %d" % server.server_address[1], flush=True)
server.serve_forever()
