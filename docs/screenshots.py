#!/usr/bin/env python3
"""Makes the README's screenshots: the main window on a jumper-diagram page
and the diagram viewer, each with its window frame, from the real binary on
a private Xvfb + openbox.

    docs/screenshots.py BUILD_DIR/zelvanor
"""

import os
import subprocess
import sys
import time

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "tests", "e2e"))
from harness import App, Desktop  # noqa: E402


def frame_shot(desktop, window, path):
    x, y, w, h = desktop.geometry(window)
    left, right, top, bottom = desktop.frame_extents(window)
    desktop.run(["import", "-window", "root", "-crop",
                 f"{w + left + right}x{h + top + bottom}+{x - left}+{y - top}", "+repage", path])


def main():
    os.environ["ZELVANOR_BINARY"] = os.path.abspath(sys.argv[1])
    import harness
    harness.BINARY = os.environ["ZELVANOR_BINARY"]
    with Desktop() as desktop:
        app = App(desktop)
        try:
            app.click(*app.list_entry(2))  # EMIF10-1K010F2
            app.move(300, 360)
            time.sleep(0.5)
            frame_shot(desktop, app.main, os.path.join(here, "screenshot-main.png"))
            app.click(*app.list_entry(8))  # TK65600B-G
            app.click(103 + 4 + 288 + 50, 8 + 24 + 120 + 12)  # "Схема включения"
            viewer = None
            for _ in range(100):
                found = desktop.visible_windows("Просмотр")
                if found:
                    viewer = found[0]
                    break
                time.sleep(0.05)
            time.sleep(0.5)
            frame_shot(desktop, viewer, os.path.join(here, "screenshot-viewer.png"))
        finally:
            app.close()


if __name__ == "__main__":
    main()
