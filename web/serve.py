#!/usr/bin/python3
"""Serves a folder over HTTP on 127.0.0.1, .wasm as application/wasm.

    serve.py FOLDER [PORT]     serves until interrupted (PORT 0: any free one)

The browser tests start the same server in their own process, on a port of
its own, and stop it when they end.
"""
import functools
import http.server
import sys
import threading


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        '.wasm': 'application/wasm',
        '.js': 'text/javascript',
    }

    def log_message(self, format, *args):
        pass


class Server:
    """The folder served from a thread of this process, until stop()."""

    def __init__(self, folder, port=0):
        handler = functools.partial(Handler, directory=folder)
        self.httpd = http.server.ThreadingHTTPServer(('127.0.0.1', port), handler)
        self.url = 'http://127.0.0.1:%d/' % self.httpd.server_address[1]
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)
        self.thread.start()

    def stop(self):
        self.httpd.shutdown()
        self.httpd.server_close()
        self.thread.join()


def main():
    folder = sys.argv[1]
    port = int(sys.argv[2]) if len(sys.argv) > 2 else 8000
    server = Server(folder, port)
    print('Serving %s at %s (Ctrl+C ends it)' % (folder, server.url), flush=True)
    try:
        server.thread.join()
    except KeyboardInterrupt:
        pass
    finally:
        server.stop()


if __name__ == '__main__':
    main()
