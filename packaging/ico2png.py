#!/usr/bin/env python3
"""Copies one image of a Windows icon file into a PNG file, pixel for pixel.

    ico2png.py ICON SIZE OUT.png

The icon's SIZExSIZE entry must be a plain 32-bit DIB (BGRA rows bottom-up,
straight alpha); it is written as an 8-bit RGBA PNG with no ancillary chunks,
so the same icon always gives the same bytes. Python's standard library only.
"""
import struct
import sys
import zlib


def read_ico_rgba(data, size):
    """Returns the SIZExSIZE image of an ICO file as top-down RGBA bytes."""
    reserved, kind, count = struct.unpack_from("<HHH", data, 0)
    if reserved != 0 or kind != 1:
        raise ValueError("not an icon file")
    for i in range(count):
        w, h, _colours, _res, _planes, bpp, length, offset = struct.unpack_from("<BBBBHHII", data, 6 + 16 * i)
        if (w or 256) != size or (h or 256) != size:
            continue
        dib = data[offset:offset + length]
        if dib[:8] == b"\x89PNG\r\n\x1a\n":
            raise ValueError("the %dx%d entry is a PNG, not a DIB" % (size, size))
        header_size, dib_w, dib_h, _planes, dib_bpp, compression = struct.unpack_from("<IiiHHI", dib, 0)
        if bpp != 32 or dib_bpp != 32 or compression != 0 or dib_w != size or dib_h != 2 * size:
            raise ValueError("the %dx%d entry is not a plain 32-bit DIB" % (size, size))
        rows = []
        stride = size * 4
        for y in range(size):  # DIB rows run bottom-up
            start = header_size + (size - 1 - y) * stride
            row = bytearray()
            for x in range(size):
                b, g, r, a = dib[start + 4 * x:start + 4 * x + 4]
                row += bytes((r, g, b, a))
            rows.append(bytes(row))
        return b"".join(rows)
    raise ValueError("no %dx%d image in the icon" % (size, size))


def png_rgba(pixels, width, height):
    """An 8-bit RGBA, non-interlaced PNG with no ancillary chunks."""
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    stride = width * 4
    raw = b"".join(b"\x00" + pixels[y * stride:(y + 1) * stride] for y in range(height))
    return (b"\x89PNG\r\n\x1a\n"
            + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def main(argv):
    if len(argv) != 4:
        sys.exit(__doc__)
    icon, size, out = argv[1], int(argv[2]), argv[3]
    with open(icon, "rb") as f:
        pixels = read_ico_rgba(f.read(), size)
    with open(out, "wb") as f:
        f.write(png_rgba(pixels, size, size))


if __name__ == "__main__":
    main(sys.argv)
