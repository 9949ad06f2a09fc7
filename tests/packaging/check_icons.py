#!/usr/bin/env python3
"""Checks the installed hicolor icons.

    check_icons.py HICOLOR ID ICON.ico

Every size is a PNG of its own size under HICOLOR/NxN/apps/ID.png, plus
HICOLOR/scalable/apps/ID.svg. The 16x16 PNG is the 16x16 image of ICON.ico:
the same alpha everywhere, the same colour wherever a pixel shows. The larger
ones keep the icon's shape: transparent corners, an opaque middle.
Python's standard library only.
"""
import os
import struct
import sys
import xml.etree.ElementTree as ET
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "packaging"))
from ico2png import read_ico_rgba  # noqa: E402

SIZES = (16, 32, 48, 64, 128, 256)


def fail(message):
    sys.exit("FAIL: " + message)


def read_png_rgba(path):
    """Decodes an 8-bit, non-interlaced RGB or RGBA PNG: (width, height, RGBA bytes)."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        fail("%s is not a PNG file" % path)
    pos, header, idat = 8, None, b""
    while pos < len(data):
        length, kind = struct.unpack_from(">I4s", data, pos)
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            break
    width, height, depth, colour, _compression, _filter, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace != 0:
        fail("%s: only 8-bit non-interlaced RGB(A) is read here" % path)
    channels = 4 if colour == 6 else 3
    stride = width * channels
    raw = zlib.decompress(idat)
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = previous[i]
            c = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + a) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + b) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 0xFF
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 0xFF
        rows.append(bytes(line))
        previous = line
    pixels = b"".join(rows)
    if channels == 3:
        pixels = b"".join(pixels[i:i + 3] + b"\xff" for i in range(0, len(pixels), 3))
    return width, height, pixels


def alpha(pixels, size, x, y):
    return pixels[(y * size + x) * 4 + 3]


def main(hicolor, app_id, icon):
    problems = []
    for size in SIZES:
        path = os.path.join(hicolor, "%dx%d" % (size, size), "apps", app_id + ".png")
        if not os.path.isfile(path):
            problems.append("missing %s" % path)
            continue
        width, height, pixels = read_png_rgba(path)
        if (width, height) != (size, size):
            problems.append("%s is %dx%d" % (path, width, height))
            continue
        corners = [alpha(pixels, size, x, y) for x in (0, size - 1) for y in (0, size - 1)]
        if any(corners):
            problems.append("%s: a corner is not transparent" % path)
        if alpha(pixels, size, size // 2, size // 2) != 255:
            problems.append("%s: the middle is not opaque" % path)
        if size == 16:
            with open(icon, "rb") as f:
                want = read_ico_rgba(f.read(), 16)
            for i in range(16 * 16):
                got_px, want_px = pixels[i * 4:i * 4 + 4], want[i * 4:i * 4 + 4]
                same = got_px[3] == want_px[3] and (want_px[3] == 0 or got_px[:3] == want_px[:3])
                if not same:
                    problems.append("%s: pixel (%d, %d) is %s, the icon's is %s"
                                    % (path, i % 16, i // 16, tuple(got_px), tuple(want_px)))
                    break
    svg = os.path.join(hicolor, "scalable", "apps", app_id + ".svg")
    if not os.path.isfile(svg):
        problems.append("missing %s" % svg)
    elif ET.parse(svg).getroot().tag != "{http://www.w3.org/2000/svg}svg":
        problems.append("%s is not an SVG image" % svg)
    if problems:
        fail("\n".join(problems))


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    main(*sys.argv[1:])
