#!/usr/bin/env python3
"""Finishes the static site in a folder once the build has written it.

Writes the service worker with the list of the site's files and a version taken from
their contents, then a gzip (.gz) and a brotli (.br) copy of every file that
compresses, for servers that send a stored compressed file as it is (nginx
gzip_static and brotli_static, `make serve-web`). Only the folder's own files: the
web edition in text/ belongs to its own tool, which refuses a folder holding files it
did not write.

    finish_site.py SITE_DIR SERVICE_WORKER_TEMPLATE
"""
import gzip
import hashlib
import json
import os
import subprocess
import sys

COMPRESSED = ('.gz', '.br')
# Already compressed, or too small to gain.
KEEP_AS_IS = ('.png', '.gif', '.ico')
SERVICE_WORKER = 'service-worker.js'


def site_files(site):
    names = []
    for name in sorted(os.listdir(site)):
        path = os.path.join(site, name)
        if os.path.isfile(path) and not name.endswith(COMPRESSED) and not name.startswith('.'):
            names.append(name)
    return names


def write_if_changed(path, data):
    try:
        with open(path, 'rb') as f:
            if f.read() == data:
                os.utime(path)  # as new as what it was made from
                return
    except FileNotFoundError:
        pass
    tmp = path + '.tmp'
    with open(tmp, 'wb') as f:
        f.write(data)
    os.replace(tmp, path)


def write_service_worker(site, template):
    files = [name for name in site_files(site) if name != SERVICE_WORKER]
    digest = hashlib.sha256()
    for name in files:
        with open(os.path.join(site, name), 'rb') as f:
            digest.update(name.encode() + b'\0' + f.read())
    with open(template, encoding='utf-8') as f:
        text = f.read()
    text = text.replace('@VERSION@', digest.hexdigest()[:16])
    text = text.replace('@FILES@', json.dumps(['./'] + files))
    write_if_changed(os.path.join(site, SERVICE_WORKER), text.encode())


def up_to_date(made, source):
    return os.path.exists(made) and os.path.getmtime(made) >= os.path.getmtime(source)


def compress(site):
    wanted = set()
    for name in site_files(site):
        if name.endswith(KEEP_AS_IS):
            continue
        path = os.path.join(site, name)
        wanted.update({name + '.gz', name + '.br'})
        if all(up_to_date(path + ext, path) for ext in COMPRESSED):
            continue
        with open(path, 'rb') as f:
            data = f.read()
        # Fixed time stamp and level: the same input gives the same bytes.
        write_if_changed(path + '.gz', gzip.compress(data, 9, mtime=0))
        brotli = subprocess.run(['brotli', '-c', '-q', '11', path], check=True, capture_output=True)
        write_if_changed(path + '.br', brotli.stdout)
    # Compressed copies of files that are gone would be served in their place.
    for name in os.listdir(site):
        if name.endswith(COMPRESSED) and name not in wanted:
            os.remove(os.path.join(site, name))


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    site, template = sys.argv[1], sys.argv[2]
    write_service_worker(site, template)
    compress(site)


if __name__ == '__main__':
    main()
