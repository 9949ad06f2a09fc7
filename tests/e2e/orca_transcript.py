#!/usr/bin/env python3
"""Prints what the Orca screen reader speaks while the real binary is used
by keyboard and mouse: the viewer opened and closed, text blocks entered,
a purse copied twice, the tab row walked. A tool for looking, not a test
(Orca need not run in CI; test_screenreader.py checks what Orca acts on).

    tests/e2e/orca_transcript.py build/zelvanor [LOG]

Needs Debian's orca besides what the end-to-end suite needs. Orca runs
headless on the test's accessibility bus with a home of its own and logs
every line it speaks to LOG (default: a temporary file); each step waits
until Orca has been quiet for a few seconds, as Orca may lag well behind
on a busy machine."""

import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import harness  # noqa: E402
from harness import App, Desktop, end_process  # noqa: E402
from test_screenreader import MEMO44, PURSE, AccessibilityBus, quiet  # noqa: E402

ABOUT = 10


def main():
    harness.BINARY = os.path.abspath(sys.argv[1])
    log = sys.argv[2] if len(sys.argv) > 2 else tempfile.mktemp(prefix="orca-", suffix=".log")
    home = tempfile.mkdtemp(prefix="orca-home-")
    marks = []  # (Orca's time stamp, step): Orca owns its log, nothing else may write there
    with Desktop() as desktop:
        bus = AccessibilityBus(desktop)
        orca = None
        try:
            env = desktop.env({**bus.env, "HOME": home, "XDG_CONFIG_HOME": os.path.join(home, ".config"),
                               "XDG_DATA_HOME": os.path.join(home, ".local", "share")})
            orca = subprocess.Popen(["orca", "--debug-file=" + log], env=env, stdout=subprocess.DEVNULL,
                                    stderr=subprocess.DEVNULL)
            quiet(log, seconds=3.0, limit=90.0)
            app = App(desktop, dict(bus.env))
            steps = [
                ("the viewer, by keyboard", lambda: app.press_viewer_button()),
                ("closing the viewer", lambda: desktop.xdotool("key", "alt+F4")),
                ("Up from the button: the remark block (Memo46)", lambda: app.key("Up")),
                ("a click into a text block (Memo44)", lambda: app.click(*MEMO44)),
                ("Down in it", lambda: app.key("Down")),
                ("the About page", lambda: app.click(*app.list_entry(ABOUT))),
                ("copying the rouble purse", lambda: app.click(*PURSE)),
                ("copying it again", lambda: app.click(*PURSE)),
                ("the list's first entry", lambda: app.click(*app.list_entry(0))),
                ("Tab to the tab row", lambda: app.key("Tab")),
                ("Right", lambda: app.key("Right")),
            ]
            quiet(log, seconds=3.0, limit=90.0)
            for name, act in steps:
                marks.append((time.strftime("%H:%M:%S", time.localtime()) + f".{int(time.time() % 1 * 1e6):06d}",
                              name))
                act()
                quiet(log, seconds=3.0, limit=90.0)
            app.close()
        finally:
            if orca:
                end_process(orca)
            bus.close()
    with open(log, errors="replace") as f:
        for line in f:
            if "SPEECH OUTPUT:" not in line:
                continue
            stamp = line.split(" - ", 1)[0]
            while marks and marks[0][0] <= stamp:
                print(f"-- {marks.pop(0)[1]}")
            print("   " + line.split("SPEECH OUTPUT:", 1)[1].split("{'established'")[0].strip())
    for _, name in marks:
        print(f"-- {name}")


if __name__ == "__main__":
    main()
