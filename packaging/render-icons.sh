#!/bin/sh
# Renders the application icon for the hicolor theme into packaging/icons/:
#   - 16x16: the 16x16 image of assets/mainicon.ico, pixel for pixel
#     (ico2png.py), so the installed icon is the program's own icon;
#   - 32, 48, 64, 128 and 256: rendered from assets/mainicon.svg with
#     rsvg-convert, transparent outside the blot.
# The scalable icon is assets/mainicon.svg itself (installed as it is).
# The PNG results are committed; a normal build never runs this.
#
# Needs (Debian packages):
#   librsvg2-bin  rsvg-convert
#   python3       ico2png.py
#
# Usage: sh packaging/render-icons.sh     (from anywhere)
set -eu

here=$(cd "$(dirname "$0")" && pwd)
assets=$(cd "$here/../assets" && pwd)
id=io.github.zelvanor.ZelvanoR

missing=""
command -v rsvg-convert >/dev/null 2>&1 || missing="$missing librsvg2-bin"
command -v python3 >/dev/null 2>&1 || missing="$missing python3"
if [ -n "$missing" ]; then
    echo "render-icons.sh: missing tools; install the Debian packages:$missing" >&2
    echo "    apt-get install$missing" >&2
    exit 1
fi

mkdir -p "$here/icons/16x16"
python3 "$here/ico2png.py" "$assets/mainicon.ico" 16 "$here/icons/16x16/$id.png"
echo "icons/16x16/$id.png  (from mainicon.ico)"

for size in 32 48 64 128 256; do
    mkdir -p "$here/icons/${size}x${size}"
    rsvg-convert --width="$size" --height="$size" --keep-aspect-ratio \
        "$assets/mainicon.svg" -o "$here/icons/${size}x${size}/$id.png"
    echo "icons/${size}x${size}/$id.png  (from mainicon.svg)"
done
