"""The About page: purse numbers to the clipboard, links to the browser,
hints over the purses."""

import os
import shutil
import tempfile
import time

from harness import BrowserRecordingTest, E2ETest, wait_until

# The About page sits at 107,32 in the main window; GroupBox3 at 16,226 in it.
GROUP = (107 + 16, 32 + 226)
LABEL_WMR = (GROUP[0] + 9 + 30, GROUP[1] + 22 + 6)
LABEL_WMZ = (GROUP[0] + 9 + 30, GROUP[1] + 41 + 6)
LABEL_SMS = (GROUP[0] + 9 + 20, GROUP[1] + 60 + 6)
LABEL56 = (107 + 48 + 15, 32 + 83 + 6)
LABEL59 = (107 + 141 + 100, 32 + 104 + 6)
ELSEWHERE = (300, 150)
LIME = (0, 255, 0)
INFO_BK = (0xFF, 0xFF, 0xE1)


class Purses(E2ETest):
    def test_clicking_purses_copies_them(self):
        app, d = self.app, self.desktop
        # Something else on the clipboard first.
        d.set_clipboard("held before")
        wait_until(lambda: d.clipboard() == "held before", what="xclip to own the clipboard")
        app.click(*LABEL_WMR)
        self.assertEqual(wait_until(lambda: d.clipboard() == "R173846209358" and d.clipboard()), "R173846209358")
        # The indicator beside the purse now reads its confirmation in lime,
        # well right of where "-" ended.
        self.assertEqual(app.wait_pixel(*self.lime_pixel_of(22)), LIME)
        app.click(*LABEL_WMZ)
        wait_until(lambda: d.clipboard() == "Z280734165982", what="the second purse on the clipboard")
        self.assertIn("UTF8_STRING", d.clipboard_targets())
        self.assertNotIn("text/html", d.clipboard_targets())

    def lime_pixel_of(self, top):
        """A lime pixel of the wide confirmation text in its row, if any."""
        shot = self.app.snapshot()
        for x in range(GROUP[0] + 95 + 20, GROUP[0] + 95 + 100):
            for y in range(GROUP[1] + top + 2, GROUP[1] + top + 11):
                if shot.pixel(x, y) == LIME:
                    return (x, y, LIME)
        return (GROUP[0] + 95 + 20, GROUP[1] + top + 6, LIME)


class Links(BrowserRecordingTest):
    def test_each_link_opens_its_address(self):
        cases = [
            (LABEL56, "http://forum.example/forum/member.php?u=1"),
            (LABEL59, "http://forum.example/forum/showthread.php?t=1"),
            (LABEL_SMS, "http://sms2wmr.example/index/0-10"),
        ]
        for n, (point, address) in enumerate(cases, start=1):
            self.app.click(*point)
            wait_until(lambda: len(self.opened()) == n, what=f"the opener to receive {address}")
            self.assertEqual(self.opened()[-1], address)
        # The program is still running and did not wait.
        self.assertIsNone(self.app.proc.poll())

    def test_pointer_under_a_hint_belongs_to_the_link_below(self):
        """A hint never takes the pointer: where the hint of a purse lies over
        "sms2wmr", a pointer that jumps there shows the pointing hand at
        once, and a click there opens the link."""
        app, d = self.app, self.desktop
        # The pointer's images over a link and over bare background.
        app.move(*LABEL56)
        time.sleep(0.3)
        hand = d.cursor()
        app.move(*ELSEWHERE)
        time.sleep(0.3)
        arrow = d.cursor()
        self.assertNotEqual(hand, arrow)
        # Near the bottom left of each purse; its hint then spans "sms2wmr"
        # (group x 9 to 53, y 60 to 72) around the target.
        target = (GROUP[0] + 9 + 18, GROUP[1] + 60 + 6)
        for opened, (name, purse) in enumerate([("Label_wmr", (GROUP[0] + 14, GROUP[1] + 22 + 11)),
                                                ("Label_wmz", (GROUP[0] + 14, GROUP[1] + 41 + 1))], start=1):
            with self.subTest(name):
                app.move(*ELSEWHERE)
                time.sleep(0.6)
                app.move(*purse)
                wait_until(lambda: app.snapshot().pixel(*target) == INFO_BK, timeout=3,
                           what=f"the hint of {name} over sms2wmr")
                app.move(*target)
                seen = []
                try:
                    wait_until(lambda: seen.append(d.cursor()) or seen[-1] == hand, timeout=1.0, interval=0.05,
                               what="the pointing hand")
                except AssertionError:
                    self.fail(f"under the hint of {name} the pointer shows {seen[-1][-1] or seen[-1]}, "
                              f"not the hand ({hand[-1]})")
                d.xdotool("click", 1)
                wait_until(lambda: len(self.opened()) == opened, what="the opener to receive the address")
                self.assertEqual(self.opened()[-1], "http://sms2wmr.example/index/0-10")


class LinksWithoutOpener(E2ETest):
    """A system without xdg-open: the browser Debian's x-www-browser names
    opens the address; with neither, the error box names it."""

    def setUp(self):
        self.bin = tempfile.mkdtemp(prefix="zelvanor-e2e-")
        self.addCleanup(shutil.rmtree, self.bin, True)
        self.record = os.path.join(self.bin, "opened.txt")
        # Nothing on PATH but what a case puts into its folder.
        self.app_env = {"PATH": self.bin, "BROWSER": None, "DEFAULT_BROWSER": None}
        super().setUp()
        self.desktop.xdotool("mousemove", 1000, 700)

    def opened(self):
        try:
            with open(self.record) as f:
                return f.read().split()
        except FileNotFoundError:
            return []

    def error_boxes(self):
        """Shown windows titled "zelvanor", as the error box is (the main
        window is "ZelvanoR")."""
        d = self.desktop
        return [w for w in d.visible_windows("zelvanor") if d.prop(w, "WM_NAME").endswith('= "zelvanor"')]

    def test_with_neither_the_error_box_names_the_address(self):
        app, d = self.app, self.desktop
        for point in (LABEL56, LABEL_SMS):
            app.click(*point)
            box = wait_until(lambda: self.error_boxes(), timeout=5, what="the error box")[0]
            self.assertIn("_NET_WM_WINDOW_TYPE_DIALOG", d.prop(box, "_NET_WM_WINDOW_TYPE"))
            self.assertEqual(d.active_window(), box)
            app.key("Return")
            wait_until(lambda: not self.error_boxes(), timeout=5, what="the error box to close")
        self.assertIsNone(app.proc.poll())
        self.assertNotIn("web browser", app.stderr())

    def test_x_www_browser_opens_the_address(self):
        browser = os.path.join(self.bin, "x-www-browser")
        with open(browser, "w") as f:
            f.write(f'#!/bin/sh\nprintf "%s\\n" "$@" >> "{self.record}"\n')
        os.chmod(browser, 0o755)
        self.app.click(*LABEL59)
        wait_until(lambda: self.opened(), timeout=5, what="x-www-browser to receive the address")
        self.assertEqual(self.opened(), ["http://forum.example/forum/showthread.php?t=1"])
        time.sleep(0.5)
        self.assertEqual(self.error_boxes(), [])
