#!/usr/bin/env python3
"""Serves a folder on 127.0.0.1 only, on a free port, until Ctrl-C: the web build's page."""
import functools
import http.server
import sys


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript", ".data": "application/octet-stream"}

    def end_headers(self):
        # A rebuilt game is picked up on reload.
        self.send_header("Cache-Control", "no-store")
        super().end_headers()

    def log_message(self, format, *args):
        pass


def serve(folder, port=0, ready=None):
    server = http.server.ThreadingHTTPServer(("127.0.0.1", port), functools.partial(Handler, directory=folder))
    if ready:
        ready(server)
    return server


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: web_serve.py FOLDER")
    server = serve(sys.argv[1])
    print(f"aha: the game is at http://127.0.0.1:{server.server_address[1]}/ (Ctrl-C stops)", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        server.server_close()


if __name__ == "__main__":
    main()
