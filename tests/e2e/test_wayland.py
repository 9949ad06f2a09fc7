"""The program on Wayland itself (QT_QPA_PLATFORM=wayland), on a Weston
compositor whose one output is a window on a private X display: what the
compositor shows is read back as a screenshot of that window, and input
reaches the program through it (xdotool on the X display). Weston's shell
has no taskbar and no activation protocol: the F6 key between the two
windows and a minimise of Qt's own title bar are the cases where the
program must act itself."""

import os
import re
import shutil
import signal
import subprocess
import tempfile
import time
import unittest

import harness
from harness import Desktop, Snapshot, end_process, wait_until

# The main window with Qt's own title bar at 96 pixels per inch: the
# 594x373 client area in a frame of 3 pixels and a 30-pixel title bar. The
# output is made that size, so the compositor maps the window at 0,0 (and
# the larger viewer there too).
OUTPUT = (600, 406)
# The minimise button of Qt's title bar, third from the right edge.
MINIMISE = (600 - 8 - 3 * 18 - 2 * 5 + 9, 15)
BACKGROUND = (0x20, 0x40, 0x60)
CONFIG = """[core]
idle-time=0
[shell]
panel-position=none
background-color=0xff204060
"""


def binary():
    if not harness.BINARY or not os.path.exists(harness.BINARY):
        raise unittest.SkipTest("ZELVANOR_BINARY is not set")
    return harness.BINARY


class NestedWeston:
    """Weston with its output in a window of an X display (its X11 backend,
    drawn in software), with no panel, on a background of its own colour."""

    def __init__(self, test, desktop):
        if not shutil.which("weston"):
            raise unittest.SkipTest("weston is not installed")
        self.desktop = desktop
        self.home = tempfile.mkdtemp(prefix="zelvanor-e2e-weston-")
        test.addCleanup(shutil.rmtree, self.home, True)
        self.runtime = os.path.join(self.home, "runtime")
        os.mkdir(self.runtime, 0o700)
        config = os.path.join(self.home, "weston.ini")
        with open(config, "w") as f:
            f.write(CONFIG)
        self.socket = "wayland-zelvanor"
        self.log = os.path.join(self.home, "weston.log")
        env = desktop.env({"XDG_RUNTIME_DIR": self.runtime, "WAYLAND_DISPLAY": None})
        self.proc = subprocess.Popen(
            ["weston", f"--config={config}", "--backend=x11-backend.so", "--use-pixman",
             f"--width={OUTPUT[0]}", f"--height={OUTPUT[1]}", f"--socket={self.socket}", f"--log={self.log}"],
            env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            start_new_session=True)
        test.addCleanup(self.stop)
        wait_until(lambda: os.path.exists(os.path.join(self.runtime, self.socket)), what="weston's socket")
        self.window = wait_until(self.output_window, what="weston's output window")
        # The pointer off the output (Weston keeps drawing it where it left,
        # here beyond the bottom right corner), and the shell's background drawn.
        self.pointer_away()
        wait_until(lambda: self.shot().pixel(OUTPUT[0] - 5, OUTPUT[1] // 2) == BACKGROUND, what="weston's shell")

    def output_window(self):
        """The X window that shows the output, once it is mapped (xdotool
        does not find it by its name)."""
        tree = self.desktop.run(["xwininfo", "-root", "-tree"], check=False).stdout
        found = re.search(r"^\s*(0x[0-9a-f]+) \"Weston Compositor[^\"]*\"", tree, re.M)
        if not found:
            return None
        info = self.desktop.run(["xwininfo", "-id", found.group(1)], check=False).stdout
        return int(found.group(1), 16) if "IsViewable" in info else None

    def stop(self):
        end_process(self.proc, 10)
        try:
            os.killpg(self.proc.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass

    def env(self):
        """A program's environment in this compositor's session: Wayland
        only, no desktop environment named."""
        env = {k: v for k, v in os.environ.items()
               if k not in ("DISPLAY", "XDG_CURRENT_DESKTOP", "DBUS_SESSION_BUS_ADDRESS", "XDG_SESSION_TYPE")}
        env.update(XDG_RUNTIME_DIR=self.runtime, WAYLAND_DISPLAY=self.socket, QT_QPA_PLATFORM="wayland")
        return env

    def shot(self):
        """What the output shows now."""
        data = subprocess.run(["import", "-window", str(self.window), "-depth", "8", "ppm:-"],
                              env=self.desktop.env(), capture_output=True, check=True).stdout
        return Snapshot(data)

    def focus(self):
        """The keyboard of the X display to the output window."""
        self.desktop.xdotool("windowactivate", "--sync", self.window)
        time.sleep(0.2)

    def key(self, *keys):
        self.desktop.xdotool("key", *keys)
        time.sleep(0.15)

    def click(self, x, y):
        gx, gy, _, _ = self.desktop.geometry(self.window)
        self.desktop.xdotool("mousemove", "--sync", gx + x, gy + y)
        time.sleep(0.1)
        self.desktop.xdotool("click", 1)
        time.sleep(0.15)
        self.pointer_away()

    def pointer_away(self):
        width, height = self.desktop.size
        self.desktop.xdotool("mousemove", width - 1, height - 1)


def share_alike(a, b, width, height, shifts=range(1)):
    """The share of the pixels in the rectangle 0,0 width x height that two
    shots have alike (every third pixel of every third row), with b moved
    down by the best of the shifts: Weston maps a window that is smaller
    than the output at a random place."""
    best = 0.0
    for dy in shifts:
        rows = range(0, height - dy, 3)
        same = sum(1 for y in rows for x in range(0, width, 3) if a.pixel(x, y + dy) == b.pixel(x, y))
        best = max(best, same / (len(rows) * len(range(0, width, 3))))
    return best


class NativeWayland(unittest.TestCase):
    def setUp(self):
        binary()
        self.desktop = Desktop().__enter__()
        self.addCleanup(self.desktop.__exit__, None, None, None)
        self.weston = NestedWeston(self, self.desktop)
        self.err = tempfile.TemporaryFile("w+")
        self.addCleanup(self.err.close)
        self.proc = subprocess.Popen([binary()], env=self.weston.env(), stdin=subprocess.DEVNULL,
                                     stdout=subprocess.DEVNULL, stderr=self.err)
        self.addCleanup(end_process, self.proc)
        # The main window fills the output.
        wait_until(lambda: self.running() and self.covered(), what="the main window on the output")
        time.sleep(0.5)
        self.weston.focus()

    def running(self):
        if self.proc.poll() is not None:
            self.err.seek(0)
            raise AssertionError(f"zelvanor exited with {self.proc.returncode}: {self.err.read()}")
        return True

    def covered(self):
        """Whether a window covers the output's middle and corners."""
        shot = self.weston.shot()
        w, h = OUTPUT
        return all(shot.pixel(x, y) != BACKGROUND for x, y in ((5, 5), (5, h - 5), (w - 5, 40), (w - 5, h - 5)))

    def settled_shot(self):
        """The output once it has stopped changing."""
        previous = self.weston.shot()
        for _ in range(20):
            time.sleep(0.25)
            shot = self.weston.shot()
            if shot.data == previous.data:
                return shot
            previous = shot
        return previous

    def test_f6_brings_either_window_to_the_front(self):
        w = self.weston
        # To the TK65600B page and on to the button "Схема включения", the
        # last the Tab key reaches on the page: Shift+Tab from the list.
        w.key("Home")
        for _ in range(8):
            w.key("Down")
        w.key("shift+Tab")
        main = self.settled_shot()
        w.key("space")
        wait_until(lambda: share_alike(w.shot(), main, *OUTPUT) < 0.5, what="the viewer in front")
        viewer = self.settled_shot()
        # The viewer's 396 rows of frame and picture lie over the main
        # window, mapped at 0 to 10 rows from the top; the main window fills
        # the output.
        height = 396
        viewer_rows = range(0, OUTPUT[1] - height + 1)
        for key_from, expected, shifts, what in (("the viewer", main, range(1), "the main window"),
                                                 ("the main window", viewer, viewer_rows, "the viewer"),
                                                 ("the viewer", main, range(1), "the main window")):
            with self.subTest(f"F6 in {key_from}"):
                w.key("F6")
                alike = lambda: share_alike(self.settled_shot(), expected, OUTPUT[0], height - 10, shifts)
                self.assertGreater(alike(), 0.97, f"F6 in {key_from} does not bring {what} to the front")
        self.running()

    def test_the_main_window_is_not_lost_to_a_minimise(self):
        w = self.weston
        before = self.settled_shot()
        w.click(*MINIMISE)
        time.sleep(1.0)
        shot = self.settled_shot()
        self.running()
        self.assertGreater(share_alike(shot, before, *OUTPUT), 0.97,
                           "the main window is gone from the output (Weston has nothing to restore it)")


if __name__ == "__main__":
    unittest.main()
