"""The harness itself: every desktop manages the first window mapped once it
is handed out, and a wait that times out keeps what the program and the
desktop showed at that moment."""

import os
import re
import tempfile
import unittest

import harness
from harness import BINARY, WINDOW_MANAGERS, App, Desktop, _xlibs, wait_until


class Desktops(unittest.TestCase):

    def test_the_first_window_mapped_on_a_new_desktop_is_managed(self):
        # A program starts right after the desktop is handed out and maps
        # its window once: the window manager must take it in. (openbox
        # announces itself before it handles map requests and loses one
        # that comes in between.)
        x11, _ = _xlibs()
        for wm in WINDOW_MANAGERS:
            with self.subTest(wm=wm), Desktop(wm=wm) as desktop:
                display = x11.XOpenDisplay(desktop.display.encode())
                try:
                    window = x11.XCreateSimpleWindow(display, x11.XDefaultRootWindow(display), 0, 0, 50, 50, 0, 0,
                                                     0)
                    x11.XStoreName(display, window, b"first")
                    x11.XMapWindow(display, window)
                    x11.XSync(display, 0)
                    # xfwm4 may first mark a window it is taking in as
                    # withdrawn, on a busy machine for a moment to be seen.
                    wait_until(lambda: re.search(r"window state:\s+Normal", desktop.prop(window, "WM_STATE")),
                               timeout=5, what=f"{wm} to manage the first window")
                    self.assertEqual(desktop.wm_name().lower()[:4], wm[:4])
                finally:
                    x11.XCloseDisplay(display)


class Evidence(unittest.TestCase):

    def test_a_timed_out_wait_keeps_stderr_backtrace_and_window_tree(self):
        if not BINARY or not os.path.exists(BINARY):
            self.skipTest("ZELVANOR_BINARY is not set")
        artifacts = tempfile.mkdtemp(prefix="zelvanor-e2e-evidence-")
        self.addCleanup(lambda: __import__("shutil").rmtree(artifacts, ignore_errors=True))
        kept_before = harness.ARTIFACTS
        harness.ARTIFACTS = artifacts
        self.addCleanup(setattr, harness, "ARTIFACTS", kept_before)
        with Desktop() as desktop:
            app = App(desktop, args=["--bogus"])
            self.addCleanup(app.close)
            with self.assertRaisesRegex(AssertionError, r"timed out waiting for something that never comes "
                                                        r"\(evidence in (.+)\)") as caught:
                wait_until(lambda: False, timeout=0.3, what="something that never comes")
            folder = re.search(r"evidence in (.+)\)", str(caught.exception)).group(1)
            self.assertEqual(os.path.dirname(folder), artifacts)
            self.assertIsNone(app.proc.poll(), "kept while the program runs")

        def read(pattern):
            names = [n for n in os.listdir(folder) if re.fullmatch(pattern, n)]
            self.assertEqual(len(names), 1, f"{pattern} in {sorted(os.listdir(folder))}")
            with open(os.path.join(folder, names[0]), errors="replace") as f:
                return f.read()

        self.assertIn("zelvanor: ignoring argument '--bogus'", read(r"zelvanor0\.stderr\.txt"))
        backtrace = read(r"zelvanor0\.\d+\.backtrace\.txt")
        self.assertIn("Thread 1 ", backtrace)
        self.assertIn("RunZelvanor", backtrace)
        self.assertRegex(read(r"desktop0\.windows\.txt"), r'0x[0-9a-f]+ "ZelvanoR"')
        self.assertRegex(read(r"desktop0\.top-level\.txt"), r"map state IsViewable\nWM_NAME\(\w+\) = \"ZelvanoR\"")
        self.assertTrue(os.path.getsize(os.path.join(folder, "desktop0.png")) > 0)


if __name__ == "__main__":
    unittest.main()
