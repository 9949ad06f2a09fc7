#!/usr/bin/env python3
"""Screenshots of every page of the main window and of the diagram viewer,
from the real binary on a private Xvfb screen, for looking at the program
the way users meet it and for comparing two builds pixel by pixel.

    docs/shoot-pages.py BINARY OUTDIR [--dpi 144] [--depth 16] [--size 1366x768] [--no-wm]
                        [--env NAME=VALUE ...]

Writes OUTDIR/page-00.png ... page-10.png (the main window's client area,
pages in list order) and OUTDIR/viewer.png (the viewer's client area).
Pages are chosen with the keyboard, so the shots work at any scale.
"""

import argparse
import os
import sys
import time

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "tests", "e2e"))
import harness  # noqa: E402
from harness import App, Desktop, wait_until  # noqa: E402


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("binary")
    parser.add_argument("outdir")
    parser.add_argument("--dpi", type=int)
    parser.add_argument("--depth", type=int, default=24)
    parser.add_argument("--size", default="1024x768")
    parser.add_argument("--no-wm", action="store_true")
    parser.add_argument("--env", action="append", default=[])
    args = parser.parse_args()
    harness.BINARY = os.path.abspath(args.binary)
    os.makedirs(args.outdir, exist_ok=True)
    width, height = (int(v) for v in args.size.split("x"))
    extra = dict(item.split("=", 1) for item in args.env)
    with Desktop(width, height, depth=args.depth, dpi=args.dpi, wm=not args.no_wm) as desktop:
        app = App(desktop, extra)
        try:
            # Keep the pointer off both windows: no hover, no hint.
            desktop.xdotool("mousemove", width - 1, height - 1)
            # Without a window manager nobody hands out the keyboard focus.
            desktop.xdotool("windowfocus" if args.no_wm else "windowactivate", "--sync", app.main)
            for index in range(11):
                app.key("Down" if index else "Home")
                time.sleep(0.3)
                desktop.screenshot(os.path.join(args.outdir, f"page-{index:02d}.png"), app.main)
            app.press_viewer_button()
            viewer = wait_until(lambda: (desktop.visible_windows("Просмотр") or [None])[0], timeout=10,
                                what="the viewer")
            time.sleep(0.5)
            desktop.screenshot(os.path.join(args.outdir, "viewer.png"), viewer)
            x, y, w, h = desktop.geometry(viewer)
            mx, my, mw, mh = desktop.geometry(app.main)
            print(f"main {mw}x{mh}+{mx}+{my}  viewer {w}x{h}+{x}+{y}  screen {width}x{height}")
        finally:
            app.close()
            sys.stderr.write(app.proc.stderr.read() if app.proc.stderr else "")


if __name__ == "__main__":
    main()
