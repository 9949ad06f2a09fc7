#!/usr/bin/env python3
"""What assistive technology reads of every page of the main window and of
the viewer, from the real binary on a private Xvfb screen, read through
AT-SPI as a screen reader reads it: for comparing two builds.

    docs/dump-accessibility.py BINARY OUTFILE

Writes OUTFILE as JSON: for each page in list order, and for the viewer
once it is shown, the application's accessible tree (roles, names,
descriptions, states, relations, children) as it stands then. Pages are
chosen with the keyboard."""

import json
import os
import sys
import time

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "tests", "e2e"))
import harness  # noqa: E402
from harness import App, Desktop, wait_until  # noqa: E402
from test_screenreader import AccessibilityBus  # noqa: E402


def tree(bus):
    """The application's tree, without what names the binary's path."""
    found = bus.tree()
    found.pop("description", None)
    return found


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    harness.BINARY = os.path.abspath(sys.argv[1])
    trees = {}
    with Desktop() as desktop:
        bus = AccessibilityBus(desktop)
        try:
            app = App(desktop, dict(bus.env))
            try:
                wait_until(lambda: bus.tree(), what="the program on the accessibility bus")
                desktop.xdotool("mousemove", 1023, 767)
                desktop.xdotool("windowactivate", "--sync", app.main)
                for index in range(11):
                    app.key("Down" if index else "Home")
                    time.sleep(0.5)
                    trees[f"page-{index:02d}"] = tree(bus)
                app.press_viewer_button()
                wait_until(lambda: desktop.visible_windows("Просмотр"), timeout=10, what="the viewer")
                time.sleep(0.5)
                trees["viewer"] = tree(bus)
            finally:
                app.close()
        finally:
            bus.close()
    with open(sys.argv[2], "w", encoding="utf-8") as out:
        json.dump(trees, out, ensure_ascii=False, indent=1, sort_keys=True)


if __name__ == "__main__":
    main()
