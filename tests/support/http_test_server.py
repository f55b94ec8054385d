#!/usr/bin/env python3
"""A local HTTP(S) server for the download tests, on 127.0.0.1 only.

Serves the files of --root, and misbehaves on request by the first path segment:
  /status/<code>/...   answers that status with a small HTML page
  /silent/...          accepts the request and never answers
  /half/<path>         announces the whole file's length, sends half of it and closes
  /chunked/<path>      sends the file in chunks, with no length announced
  /cut/<path>          announces no length, sends half of the file and closes (the end looks like any end)
  /gzip/<path>         sends the file gzip-compressed
  /slow/<path>         sends one byte every half second
  /held/<path>         announces the whole file's length, sends half of it, and the rest once the file
                       named by --release-file exists
A path ending in '/' serves that folder's index.html. The port it listens on is written to --port-file once it is ready. With --cert and --key it speaks HTTPS.
"""
import argparse
import gzip
import http.server
import os
import ssl
import threading
import time
import urllib.parse


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    root = "."
    release_file = None

    def log_message(self, *args):
        pass

    def file_bytes(self, path):
        path = urllib.parse.unquote(path)
        if path.endswith("/"):
            path += "index.html"
        full = os.path.realpath(os.path.join(self.root, path.lstrip("/")))
        if not full.startswith(os.path.realpath(self.root) + os.sep) or not os.path.isfile(full):
            return None
        with open(full, "rb") as f:
            return f.read()

    def send_page(self, code, body, headers=()):
        self.send_response(code)
        for name, value in headers:
            self.send_header(name, value)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        parts = self.path.split("/", 2)
        kind = parts[1] if len(parts) > 1 else ""
        rest = "/" + (parts[2] if len(parts) > 2 else "")
        if kind == "status":
            code = int(rest.strip("/").split("/")[0])
            self.send_page(code, b"<html><body><h1>%d</h1></body></html>" % code, [("Content-Type", "text/html")])
            return
        if kind == "silent":
            time.sleep(3600)
            return
        data = self.file_bytes(rest if kind in ("half", "cut", "chunked", "gzip", "slow", "held") else self.path)
        if data is None:
            self.send_page(404, b"<html><body>Not Found</body></html>", [("Content-Type", "text/html")])
            return
        if kind == "half":
            self.send_response(200)
            self.send_header("Content-Length", str(len(data)))
            self.end_headers()
            self.wfile.write(data[: len(data) // 2])
            self.wfile.flush()
            self.close_connection = True
            return
        if kind == "cut":
            self.send_response(200)
            self.send_header("Connection", "close")
            self.end_headers()
            self.wfile.write(data[: len(data) // 2])
            self.wfile.flush()
            self.close_connection = True
            return
        if kind == "held":
            self.send_response(200)
            self.send_header("Content-Length", str(len(data)))
            self.end_headers()
            self.wfile.write(data[: len(data) // 2])
            self.wfile.flush()
            deadline = time.monotonic() + 600
            while not (self.release_file and os.path.exists(self.release_file)) and time.monotonic() < deadline:
                time.sleep(0.05)
            self.wfile.write(data[len(data) // 2 :])
            return
        if kind == "chunked":
            self.send_response(200)
            self.send_header("Transfer-Encoding", "chunked")
            self.end_headers()
            for i in range(0, len(data), 65536):
                piece = data[i : i + 65536]
                self.wfile.write(b"%x\r\n%s\r\n" % (len(piece), piece))
            self.wfile.write(b"0\r\n\r\n")
            return
        if kind == "gzip":
            self.send_page(200, gzip.compress(data), [("Content-Encoding", "gzip")])
            return
        if kind == "slow":
            self.send_response(200)
            self.send_header("Content-Length", str(len(data)))
            self.end_headers()
            for byte in data:
                self.wfile.write(bytes([byte]))
                self.wfile.flush()
                time.sleep(0.5)
            return
        self.send_page(200, data, [("Content-Type", "text/plain; charset=utf-8")])


class QuietServer(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def handle_error(self, request, client_address):
        pass  # clients that hang up early are what the tests are about


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--port-file", required=True)
    parser.add_argument("--cert")
    parser.add_argument("--key")
    parser.add_argument("--release-file")
    args = parser.parse_args()
    Handler.root = args.root
    Handler.release_file = args.release_file
    server = QuietServer(("127.0.0.1", 0), Handler)
    if args.cert:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(args.cert, args.key)
        server.socket = context.wrap_socket(server.socket, server_side=True)
    temporary = args.port_file + ".part"
    with open(temporary, "w") as f:
        f.write(str(server.server_address[1]))
    os.rename(temporary, args.port_file)
    server.serve_forever()


if __name__ == "__main__":
    main()
