"""Finishes the page after emscripten's link: writes the files' sizes into
vipla.html (for its progress bar), the service worker with the build's version
and files, the web app manifest with icons drawn from the game's own icon, and
gzipped copies beside the large files for hosts that serve them.

    python3 site.py SITE_FOLDER PAGE_SOURCE_FOLDER ICON_BMP
"""

import gzip
import hashlib
import json
import os
import shutil
import struct
import sys
import zlib

LOADED = ["vipla.wasm", "vipla.js", "vipla.data"]  # fetched by the page's loader, with progress
KEPT = ["vipla.html"] + LOADED + ["vipla.webmanifest", "icon-192.png", "icon-512.png"]  # kept for offline play


def read_bmp(path):
    """A 32-bit (bit fields) or 24-bit BMP as rows of (r, g, b, a), top row first."""
    with open(path, "rb") as f:
        data = f.read()
    offset = struct.unpack_from("<I", data, 10)[0]
    header, width, height, _, bits, compression = struct.unpack_from("<IiiHHI", data, 14)
    masks = (0x00FF0000, 0x0000FF00, 0x000000FF, 0)
    if bits == 32 and compression == 3:
        masks = struct.unpack_from("<IIII", data, 54) if header >= 56 else struct.unpack_from("<III", data, 54) + (0,)
    elif bits not in (24, 32) or compression not in (0, 3):
        raise ValueError(f"{path}: {bits}-bit BMP, compression {compression}")
    stride = (width * bits // 8 + 3) & ~3

    def channel(value, mask):
        if not mask:
            return 255
        shift = (mask & -mask).bit_length() - 1
        return ((value & mask) >> shift) * 255 // (mask >> shift)

    rows = []
    for y in range(abs(height)):
        source = abs(height) - 1 - y if height > 0 else y
        line = data[offset + source * stride:]
        row = []
        for x in range(width):
            if bits == 24:
                b, g, r = line[x * 3:x * 3 + 3]
                row.append((r, g, b, 255))
            else:
                value = struct.unpack_from("<I", line, x * 4)[0]
                row.append(tuple(channel(value, m) for m in masks))
        rows.append(row)
    return rows


def write_png(path, rows):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    raw = b"".join(b"\0" + bytes(v for pixel in row for v in pixel) for row in rows)
    header = struct.pack(">IIBBBBB", len(rows[0]), len(rows), 8, 6, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
                + chunk(b"IEND", b""))


def scaled(rows, size):
    """Nearest pixel: the icon's pixel art stays sharp."""
    height, width = len(rows), len(rows[0])
    return [[rows[y * height // size][x * width // size] for x in range(size)] for y in range(size)]


def main():
    site, source, icon = sys.argv[1:4]
    picture = read_bmp(icon)
    for size in (192, 512):
        write_png(os.path.join(site, f"icon-{size}.png"), scaled(picture, size))
    shutil.copyfile(os.path.join(source, "vipla.webmanifest"), os.path.join(site, "vipla.webmanifest"))

    sizes = {name: os.path.getsize(os.path.join(site, name)) for name in LOADED}
    page = os.path.join(site, "vipla.html")
    with open(page, encoding="utf-8") as f:
        html = f.read()
    html = html.replace("/*@FILES@*/null", json.dumps(sizes, sort_keys=True))
    with open(page, "w", encoding="utf-8") as f:
        f.write(html)

    version = hashlib.sha256()
    for name in KEPT:
        with open(os.path.join(site, name), "rb") as f:
            version.update(name.encode() + b"\0" + f.read())
    with open(os.path.join(source, "sw.js"), encoding="utf-8") as f:
        worker = f.read()
    worker = worker.replace("@VERSION@", version.hexdigest()[:16]).replace("@FILES@", json.dumps(KEPT))
    with open(os.path.join(site, "sw.js"), "w", encoding="utf-8") as f:
        f.write(worker)

    for name in ["vipla.html"] + LOADED + ["sw.js"]:
        with open(os.path.join(site, name), "rb") as f:
            packed = gzip.compress(f.read(), 9, mtime=0)
        with open(os.path.join(site, name + ".gz"), "wb") as f:
            f.write(packed)


if __name__ == "__main__":
    main()
