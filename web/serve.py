#!/usr/bin/python3
"""Serves a folder over HTTP on 127.0.0.1 as a static host does.

    serve.py FOLDER [PORT] [ENCODING]   serves until interrupted (PORT 0: any free one)

ENCODING is how the host compresses what it sends:
  precompressed  (the default) the .br or .gz file beside the one asked for,
                 when the browser accepts that encoding, as hosts set up to
                 serve them do;
  gzip           each response gzipped as it is sent, as a host that
                 compresses on the fly does;
  none           the files as they are.
Every file goes with its type (.wasm as application/wasm) and Cache-Control:
no-cache: the browser may keep each file, but asks whether it changed before
it uses it again, since the names stay the same from one version to the next.

A server can be made a slow network's far end (Server.shape): each answer
waits a round trip before it starts, and every body shares one link of the
given rate, as Chromium's DevTools shape a page's network, so that an engine
without such emulation is measured through the same network.

The browser tests start the same server in their own process, on a port of
its own, and stop it when they end.
"""
import functools
import gzip
import http.server
import io
import os
import sys
import threading
import time

ENCODINGS = ('precompressed', 'gzip', 'none')
# What common hosts compress; the rest (the icons) is sent as it is.
COMPRESSIBLE = ('text/', 'application/javascript', 'application/wasm', 'application/manifest+json',
                'font/')


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        '.wasm': 'application/wasm',
        '.js': 'text/javascript',
        '.webmanifest': 'application/manifest+json',
        '.ttf': 'font/ttf',
        '.otf': 'font/otf',
    }

    def __init__(self, *args, encoding='precompressed', counter=None, held=(), released=None, answered=None,
                 link=None, **kwargs):
        self.encoding = encoding
        self.link = link
        self.counter = counter
        self.answered = answered
        self.held = held
        self.released = released
        super().__init__(*args, **kwargs)

    def accepts(self, encoding):
        offered = self.headers.get('Accept-Encoding', '')
        return encoding in [part.split(';')[0].strip() for part in offered.split(',')]

    def send_head(self):
        # A held file is answered once the server lets it go: the tests' way
        # to keep the page waiting for the program as long as they need.
        if self.path.split('?')[0].lstrip('/') in self.held:
            self.released.wait(300)
        if self.link:
            self.link.round_trip()
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            path = os.path.join(path, 'index.html')
        if not os.path.isfile(path) or self.encoding == 'none':
            return super().send_head()
        content_type = self.guess_type(path)
        if not content_type.startswith(COMPRESSIBLE):
            return super().send_head()
        if self.encoding == 'precompressed':
            for encoding, suffix in [('br', '.br'), ('gzip', '.gz')]:
                if self.accepts(encoding) and os.path.isfile(path + suffix):
                    with open(path + suffix, 'rb') as f:
                        return self.send_bytes(f.read(), content_type, encoding, os.path.getmtime(path))
            return super().send_head()
        if not self.accepts('gzip'):
            return super().send_head()
        with open(path, 'rb') as f:
            return self.send_bytes(gzip.compress(f.read(), 6), content_type, 'gzip', os.path.getmtime(path))

    def send_header(self, keyword, value):
        if keyword == 'Content-Encoding' and self.answered is not None:
            self.answered.append((self.path, self.headers.get('Accept-Encoding', ''), value))
        super().send_header(keyword, value)

    def send_bytes(self, data, content_type, encoding, mtime):
        # What SimpleHTTPRequestHandler does for a file, for bytes of ours.
        if self.headers.get('If-Modified-Since') == self.date_time_string(int(mtime)):
            self.send_response(304)
            self.end_headers()
            return None
        self.send_response(200)
        self.send_header('Content-Type', content_type)
        self.send_header('Content-Encoding', encoding)
        self.send_header('Content-Length', str(len(data)))
        self.send_header('Last-Modified', self.date_time_string(int(mtime)))
        self.send_header('Vary', 'Accept-Encoding')
        self.end_headers()
        return io.BytesIO(data)

    def end_headers(self):
        self.send_header('Cache-Control', 'no-cache')
        super().end_headers()

    def copyfile(self, source, outputfile):
        if self.counter is None and self.link is None:
            return super().copyfile(source, outputfile)
        data = source.read()
        if self.counter is not None:
            self.counter.add(len(data))
        if self.link:
            self.link.send(data, outputfile)
        else:
            outputfile.write(data)

    def log_message(self, format, *args):
        pass


class Counter:
    """The bytes of the bodies the server has sent."""

    def __init__(self):
        self.lock = threading.Lock()
        self.bytes = 0

    def add(self, count):
        with self.lock:
            self.bytes += count


class Link:
    """The network between the server and its browser: as fast as the
    machine goes until shape() slows it down."""
    # What one send takes of the link at a time: small enough that the
    # bodies sent at once share it as a link's packets do.
    CHUNK = 4096

    def __init__(self):
        self.lock = threading.Lock()
        self.bytes_per_second = None
        self.latency = 0
        # When the link has sent all it was given so far (time.monotonic()).
        self.free_at = 0

    def shape(self, bytes_per_second=None, latency=0):
        with self.lock:
            self.bytes_per_second = bytes_per_second
            self.latency = latency

    def round_trip(self):
        if self.latency:
            time.sleep(self.latency / 1000)

    def send(self, data, outputfile):
        if not self.bytes_per_second:
            outputfile.write(data)
            return
        for start in range(0, len(data), self.CHUNK):
            chunk = data[start:start + self.CHUNK]
            with self.lock:
                rate = self.bytes_per_second
                if rate:
                    self.free_at = max(time.monotonic(), self.free_at) + len(chunk) / rate
                    sent_at = self.free_at
            if rate:
                # The chunk arrives once the link has carried it.
                time.sleep(max(0, sent_at - time.monotonic()))
            outputfile.write(chunk)


class QuietServer(http.server.ThreadingHTTPServer):
    """Says nothing of a browser that closed its connection before all was
    sent: one that ends while a held file waits, say."""

    def handle_error(self, request, client_address):
        if not isinstance(sys.exc_info()[1], (BrokenPipeError, ConnectionResetError)):
            super().handle_error(request, client_address)


class Server:
    """The folder served from a thread of this process, until stop(). The
    files named in held are sent only once release() is called."""

    def __init__(self, folder, port=0, encoding='precompressed', held=()):
        assert encoding in ENCODINGS, encoding
        self.sent = Counter()
        # What each compressed answer was: (path, the encodings the browser
        # accepts, as it said them, the one it got).
        self.answered = []
        self.released = threading.Event()
        self.link = Link()
        if not held:
            self.released.set()
        handler = functools.partial(Handler, directory=folder, encoding=encoding, counter=self.sent,
                                    held=tuple(held), released=self.released, answered=self.answered,
                                    link=self.link)
        self.httpd = QuietServer(('127.0.0.1', port), handler)
        self.url = 'http://127.0.0.1:%d/' % self.httpd.server_address[1]
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)
        self.thread.start()

    def release(self):
        self.released.set()

    def shape(self, bytes_per_second=None, latency=0):
        """From now on, `latency` ms before each answer and at most
        `bytes_per_second` for all bodies together; as fast as it goes
        with neither."""
        self.link.shape(bytes_per_second, latency)

    def stop(self):
        self.release()
        self.httpd.shutdown()
        self.httpd.server_close()
        self.thread.join()


def main():
    folder = sys.argv[1]
    port = int(sys.argv[2]) if len(sys.argv) > 2 else 8000
    encoding = sys.argv[3] if len(sys.argv) > 3 else 'precompressed'
    server = Server(folder, port, encoding)
    print('Serving %s at %s, %s (Ctrl+C ends it)' % (folder, server.url, encoding), flush=True)
    try:
        server.thread.join()
    except KeyboardInterrupt:
        pass
    finally:
        server.stop()


if __name__ == '__main__':
    main()
