#!/bin/sh
# Renders the hand-drawn SVG sources in this folder into the encoded files the
# program carries:
#   - each picture: rsvg-convert to its exact pixel size, flattened on white,
#     then cjpeg to a baseline JFIF file, Y/Cb/Cr, chroma sampled 4:2:0;
#   - mainicon.ico: one 16x16 32-bit image with alpha;
#   - about-emblem.ico: a 32x32 and a 16x16 32-bit image, alpha 253 throughout;
#   - vector/*.svg: each picture again as SVG, with its lettering turned into
#     outlines and its letter spacing into glyph positions (cairo's SVG output),
#     so that the program can draw it at any size without the fonts and with
#     no more than the SVG features Qt draws; the one blurred shadow
#     (EMIF07-LCD02F3) comes out as an embedded image;
#   - vector/about-emblem.ppm: the emblem at 128x128 (its shield clips the
#     waves, and Qt's SVG renderer does not clip), to be reduced to the size
#     needed; plain pixels, so that reading it needs no image decoder.
# The .jpg, .ico and vector/ results are committed; a normal build never runs this.
#
# Needs (Debian packages):
#   librsvg2-bin         rsvg-convert
#   libjpeg-turbo-progs  cjpeg
#   imagemagick          convert (PNG to PPM/RGBA)
#   python3              the small ICO writer below
#   fonts-liberation     Liberation Sans, Sans Narrow and Serif, used by the lettering
#   fonts-dejavu-core    DejaVu Sans, the circuit's note
#
# Usage: sh assets/render.sh            (from anywhere; writes next to the sources)
set -eu

here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM

missing=""
need() {  # need TOOL PACKAGE
    command -v "$1" >/dev/null 2>&1 || missing="$missing $2"
}
need rsvg-convert librsvg2-bin
need cjpeg libjpeg-turbo-progs
need convert imagemagick
need python3 python3
need fc-match fontconfig
if [ -n "$missing" ]; then
    echo "render.sh: missing tools; install the Debian packages:$missing" >&2
    echo "    apt-get install$missing" >&2
    exit 1
fi
# fontconfig falls back silently to another family; refuse to render with it
font() {  # font FAMILY PACKAGE
    case "$(fc-match -f '%{family}' "$1")" in
        *"$1"*) ;;
        *) echo "render.sh: font '$1' not found; install the Debian package $2" >&2
           exit 1 ;;
    esac
}
font "Liberation Sans" fonts-liberation
font "Liberation Sans Narrow" fonts-liberation
font "Liberation Serif" fonts-liberation
font "DejaVu Sans" fonts-dejavu-core

# picture: SVG source name, width, height (the size each picture must have)
picture() {
    name=$1 w=$2 h=$3
    rsvg-convert --width="$w" --height="$h" --background-color=white \
        "$here/$name.svg" -o "$work/$name.png"
    convert "$work/$name.png" -background white -alpha remove -alpha off \
        -depth 8 "ppm:$work/$name.ppm"
    cjpeg -quality 95 -sample 2x2,1x1,1x1 -baseline \
        -outfile "$here/$name.jpg" "$work/$name.ppm"
    rsvg-convert --format=svg "$here/$name.svg" -o "$here/vector/$name.svg"
    echo "$name.jpg  ${w}x${h}, vector/$name.svg"
}

mkdir -p "$here/vector"

picture emif03-sim        246 174
picture emif10-com01f2    188 201
picture emif10-1k010f2    191 197
picture emif10-lcd02f3    186 198
picture emif02-mic02f2    188 256
picture emif04-mmc02f2    238 198
picture lp3928tlx-1828    301 150
picture emif07-lcd02f3    335 276
picture tk65600b-circuit  650 376

# icon images: straight (not premultiplied) RGBA, 8 bits a channel
rgba() {  # rgba SOURCE SIZE OUT
    rsvg-convert --width="$2" --height="$2" "$here/$1.svg" -o "$work/$3.png"
    convert "$work/$3.png" -depth 8 "rgba:$work/$3.rgba"
}
rgba mainicon 16 main16
rgba about-emblem 32 emblem32
rgba about-emblem 16 emblem16
rsvg-convert --width=128 --height=128 --background-color=white "$here/about-emblem.svg" \
    -o "$work/emblem128.png"
convert "$work/emblem128.png" -background white -alpha remove -alpha off -depth 8 \
    "ppm:$here/vector/about-emblem.ppm"
echo "vector/about-emblem.ppm  128x128"

# The ICO writer: each entry is a plain 32-bit DIB (BITMAPINFOHEADER with the
# height doubled, BGRA rows bottom-up, then a 1-bit AND mask, all clear), never
# a PNG-compressed entry. "--alpha N" replaces every pixel's alpha with N (the
# emblem is opaque: white outside the shield, alpha 253 throughout).
cat >"$work/ico.py" <<'EOF'
import struct, sys

def entry(raw, size, alpha):
    rows = []
    for y in range(size - 1, -1, -1):          # DIB rows run bottom-up
        row = bytearray()
        for x in range(size):
            r, g, b, a = raw[(y * size + x) * 4:(y * size + x) * 4 + 4]
            row += bytes((b, g, r, a if alpha is None else alpha))
        rows.append(bytes(row))
    mask_stride = ((size + 31) // 32) * 4      # 1-bit rows padded to 32 bits
    mask = bytes(mask_stride * size)           # all clear: alpha decides
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0,
                         size * size * 4 + len(mask), 0, 0, 0, 0)
    return header + b"".join(rows) + mask

args = sys.argv[1:]
alpha = None
if args[0] == "--alpha":
    alpha = int(args[1]); args = args[2:]
out, images = args[0], args[1:]
blobs = []
for item in images:
    path, size = item.rsplit(":", 1)
    size = int(size)
    raw = open(path, "rb").read()
    assert len(raw) == size * size * 4, path
    blobs.append((size, entry(raw, size, alpha)))
data = struct.pack("<HHH", 0, 1, len(blobs))
offset = 6 + 16 * len(blobs)
for size, blob in blobs:
    data += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32,
                        len(blob), offset)
    offset += len(blob)
data += b"".join(blob for _, blob in blobs)
open(out, "wb").write(data)
EOF

python3 "$work/ico.py" "$here/mainicon.ico" "$work/main16.rgba:16"
echo "mainicon.ico  16x16"
python3 "$work/ico.py" --alpha 253 "$here/about-emblem.ico" \
    "$work/emblem32.rgba:32" "$work/emblem16.rgba:16"
echo "about-emblem.ico  32x32 16x16"
