#!/usr/bin/env python3
"""A local RFC 3161 time-stamping server for the signing tests: answers each POSTed
TimeStampReq with a reply that `openssl ts -reply` makes from the throwaway authority of
throwaway_cert.sh. Prints the port it listens on (on 127.0.0.1), then serves until killed.

Usage: tsa_server.py CERT_DIR
"""
import http.server
import os
import subprocess
import sys
import tempfile

cert_dir = sys.argv[1]


class Handler(http.server.BaseHTTPRequestHandler):
    def do_POST(self):
        length = int(self.headers.get("Content-Length", "0"))
        request = self.rfile.read(length)
        with tempfile.TemporaryDirectory() as work:
            query = os.path.join(work, "request.tsq")
            reply = os.path.join(work, "reply.tsr")
            with open(query, "wb") as f:
                f.write(request)
            made = subprocess.run(
                ["openssl", "ts", "-reply", "-config", os.path.join(cert_dir, "tsa.cnf"),
                 "-queryfile", query, "-out", reply],
                capture_output=True)
            if made.returncode != 0:
                self.send_error(500, made.stderr.decode(errors="replace")[:200])
                return
            with open(reply, "rb") as f:
                body = f.read()
        self.send_response(200)
        self.send_header("Content-Type", "application/timestamp-reply")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, format, *args):
        pass


server = http.server.HTTPServer(("127.0.0.1", 0), Handler)
print(server.server_address[1], flush=True)
server.serve_forever()
