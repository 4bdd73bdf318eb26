#!/usr/bin/env python3
"""A small HTTP server for the tests of the network and update code.

    TestHttpServer.py ROOT LOG [CERTIFICATE KEY]

Listens on 127.0.0.1 at a port of the system's choice, which it prints as the first line on
standard output, and serves the files below ROOT. Every request is appended to LOG as one JSON
line: {"method", "target", "proxy", "headers"}. With a certificate and its key (PEM files) it
speaks https. A few targets act:

    NAME, where only NAME.cut exists: NAME.cut's full Content-Length, but half of its body
    NAME, where only NAME.close exists: half of NAME.close's body without a length, then the
                       connection closes (the end of a body that nothing delimits)
    NAME, where only NAME.chunked exists: NAME.chunked's body in chunks, ended by the last chunk
    NAME, where only NAME.chunkcut exists: half of NAME.chunkcut's body in a chunk, then the
                       connection closes without the last chunk
    NAME, where only NAME.endless exists: NAME.endless's content again and again, without a
                       Content-Length, until the client goes
    NAME, where only NAME.undated exists: NAME.undated's body without the Last-Modified that
                       every other file is served with (its modification time)
    /redirect?to=URL   a 302 to URL
    anything missing   404

A request in proxy form (an absolute address as its target) is recorded with "proxy": true
and answered from ROOT by the address's path, so that one server stands in for a proxy.
"""

import json
import os
import ssl
import sys
import threading
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

ROOT, LOG = sys.argv[1], sys.argv[2]
LOG_LOCK = threading.Lock()


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def handle(self):
        # A client that gives up on an answer (an error status, a limit) may reset the
        # connection, or over https end it without closing its TLS session.
        try:
            super().handle()
        except (ConnectionError, ssl.SSLEOFError):
            pass

    def record(self, proxy):
        entry = {"method": self.command, "target": self.path, "proxy": proxy,
                 "headers": {k: v for k, v in self.headers.items()}}
        with LOG_LOCK, open(LOG, "a", encoding="utf-8") as log:
            log.write(json.dumps(entry) + "\n")

    def send_body(self, status, body, length=None, extra=()):
        self.send_response(status)
        self.send_header("Content-Length", str(len(body) if length is None else length))
        for name, value in extra:
            self.send_header(name, value)
        self.end_headers()
        self.wfile.write(body)
        self.wfile.flush()

    def send_endless(self, file):
        with open(file, "rb") as f:
            body = f.read() or b"x"
        self.send_response(200)
        self.send_header("Connection", "close")
        self.end_headers()
        self.close_connection = True
        try:
            while True:
                self.wfile.write(body)
        except OSError:
            pass

    def do_GET(self):
        proxy = not self.path.startswith("/")
        self.record(proxy)
        url = urllib.parse.urlsplit(self.path)
        path = urllib.parse.unquote(url.path)
        if path == "/redirect":
            target = urllib.parse.parse_qs(url.query).get("to", [""])[0]
            self.send_body(302, b"", extra=[("Location", target)])
            return
        file = os.path.normpath(os.path.join(ROOT, path.lstrip("/")))
        if not os.path.isfile(file) and os.path.isfile(file + ".endless") and file.startswith(
                os.path.abspath(ROOT)):
            self.send_endless(file + ".endless")
            return
        how = ""
        if not os.path.isfile(file):
            how = next((h for h in (".cut", ".close", ".chunked", ".chunkcut", ".undated")
                        if os.path.isfile(file + h)), "")
            file += how
        if not file.startswith(os.path.abspath(ROOT)) or not os.path.isfile(file):
            self.send_body(404, b"not found")
            return
        with open(file, "rb") as f:
            body = f.read()
        half = body[: len(body) // 2]
        if how == ".cut":
            self.send_body(200, half, length=len(body))
        elif how == ".close":
            self.send_response(200)
            self.send_header("Connection", "close")
            self.end_headers()
            self.wfile.write(half)
        elif how in (".chunked", ".chunkcut"):
            self.send_response(200)
            self.send_header("Transfer-Encoding", "chunked")
            self.end_headers()
            for chunk in ([body[:10], body[10:]] if how == ".chunked" else [half]):
                self.wfile.write(b"%x\r\n%s\r\n" % (len(chunk), chunk))
            if how == ".chunked":
                self.wfile.write(b"0\r\n\r\n")
        elif how == ".undated":
            self.send_body(200, body)
        else:
            modified = self.date_time_string(int(os.path.getmtime(file)))
            self.send_body(200, body, extra=[("Last-Modified", modified)])
        self.wfile.flush()
        self.close_connection = how not in ("", ".chunked") or self.close_connection


server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
if len(sys.argv) > 4:
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(sys.argv[3], sys.argv[4])
    server.socket = context.wrap_socket(server.socket, server_side=True)
print(server.server_address[1], flush=True)
server.serve_forever()
