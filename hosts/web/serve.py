#!/usr/bin/env python3
"""Serves the static site on 127.0.0.1 for a quick look (`make serve-web`).

A file is sent as its stored brotli (.br) or gzip (.gz) copy when the browser accepts
that encoding and the copy exists, with the matching Content-Encoding and the type of
the original file; otherwise the file itself. Every answer asks the browser to check
for a newer file before using its copy (a rebuilt site shows at the next reload).

    serve.py SITE_DIR [PORT]   (8080 unless given; 0: any free port, the URL says which)
"""
import functools
import http.server
import os
import sys

TYPES = {
    '.html': 'text/html; charset=utf-8',
    '.js': 'text/javascript; charset=utf-8',
    '.css': 'text/css; charset=utf-8',
    '.json': 'application/json',
    '.webmanifest': 'application/manifest+json',
    '.wasm': 'application/wasm',
    '.data': 'application/octet-stream',
    '.svg': 'image/svg+xml',
    '.png': 'image/png',
    '.gif': 'image/gif',
    '.txt': 'text/plain; charset=utf-8',
}
ENCODINGS = (('br', '.br'), ('gzip', '.gz'))


def accepted(header):
    """The encodings an Accept-Encoding header allows (q=0 refuses one)."""
    names = set()
    for part in header.split(','):
        fields = [f.strip() for f in part.split(';')]
        if not fields[0]:
            continue
        refused = any(f.replace(' ', '') in ('q=0', 'q=0.0', 'q=0.00', 'q=0.000') for f in fields[1:])
        if not refused:
            names.add(fields[0].lower())
    return names


class Handler(http.server.SimpleHTTPRequestHandler):
    def end_headers(self):
        self.send_header('Cache-Control', 'no-cache')
        super().end_headers()

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            if not self.path.split('?', 1)[0].endswith('/'):
                return super().send_head()  # redirects to the folder's URL
            path = os.path.join(path, 'index.html')
        if not os.path.isfile(path):
            self.send_error(404, 'File not found')
            return None
        kind = TYPES.get(os.path.splitext(path)[1], 'application/octet-stream')
        wanted = accepted(self.headers.get('Accept-Encoding', ''))
        encoding, body = None, path
        for name, ext in ENCODINGS:
            if name in wanted and os.path.isfile(path + ext):
                encoding, body = name, path + ext
                break
        try:
            f = open(body, 'rb')
        except OSError:
            self.send_error(404, 'File not found')
            return None
        stat = os.fstat(f.fileno())
        self.send_response(200)
        self.send_header('Content-Type', kind)
        self.send_header('Content-Length', str(stat.st_size))
        self.send_header('Last-Modified', self.date_time_string(int(stat.st_mtime)))
        self.send_header('Vary', 'Accept-Encoding')
        if encoding:
            self.send_header('Content-Encoding', encoding)
        self.end_headers()
        return f


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    site = sys.argv[1]
    port = int(sys.argv[2]) if len(sys.argv) == 3 else 8080
    handler = functools.partial(Handler, directory=site)
    with http.server.ThreadingHTTPServer(('127.0.0.1', port), handler) as server:
        print(f'http://127.0.0.1:{server.server_address[1]}/', flush=True)
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            pass


if __name__ == '__main__':
    main()
