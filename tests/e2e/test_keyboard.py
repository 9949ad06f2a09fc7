"""The keyboard focus on the real binary: clicks on a page leave it where it
was, the About page's clickable captions are reached with Tab and
Shift+Tab and worked with Space and Enter, and every text block is reached
with Tab: selected with Shift and the arrow keys and copied with Ctrl+C
where the mouse can select it, only read on a page that takes no input."""

import csv
import time

from harness import BrowserRecordingTest, E2ETest, wait_until
from test_screenreader import CATALOGUE, catalogue_pages

# Pages sit at 107,32 in the main window; GroupBox3 at 16,226 on the About page.
PAGE = (107, 32)
GROUP = (PAGE[0] + 16, PAGE[1] + 226)
LABEL_WMR = (GROUP[0] + 9 + 30, GROUP[1] + 22 + 6)
LABEL55 = (PAGE[0] + 48 + 60, PAGE[1] + 64 + 6)
IMAGE8 = (PAGE[0] + 360 + 16, PAGE[1] + 24 + 16)
GROUP_INSIDE = (GROUP[0] + 200, GROUP[1] + 80)
ABOUT_BACKGROUND = (PAGE[0] + 400, PAGE[1] + 300)
# On the EMIF10-1K010F2 page, which takes no input: a text block and bare page.
MEMO11 = (PAGE[0] + 3 + 60, PAGE[1] + 35 + 6)
DISABLED_BACKGROUND = (PAGE[0] + 400, PAGE[1] + 300)
# The row of tabs, without its scroll arrows: x, y, width, height.
TAB_ROW = (103, 8, 490 - 32, 21)
LIME = (0, 255, 0)
# The dots of a focus rectangle on the button face colour (its inverse).
DOTS = (0xD4 ^ 0xFF, 0xD0 ^ 0xFF, 0xC8 ^ 0xFF)


def region(shot, rect):
    x0, y0, w, h = rect
    return [shot.pixel(x, y) for y in range(y0, y0 + h) for x in range(x0, x0 + w)]


def differing(a, b):
    return sum(p != q for p, q in zip(a, b))


def confirmed(app):
    """Whether the rouble purse's confirmation shows beside it in lime."""
    shot = app.snapshot()
    return any(shot.pixel(x, y) == LIME for x in range(GROUP[0] + 95 + 20, GROUP[0] + 95 + 100)
               for y in range(GROUP[1] + 22 + 2, GROUP[1] + 22 + 11))


class ClicksKeepTheFocus(E2ETest):
    def tab_row(self):
        return region(self.app.snapshot(), TAB_ROW)

    def test_clicks_on_the_about_page_leave_the_focus_in_the_list(self):
        app, d = self.app, self.desktop
        before = self.tab_row()
        for name, point in [("purse", LABEL_WMR), ("caption", LABEL55), ("emblem", IMAGE8),
                            ("group box", GROUP_INSIDE), ("page", ABOUT_BACKGROUND)]:
            with self.subTest(name):
                app.click(*point)
                # No focus rectangle appears on the active tab.
                self.assertEqual(differing(self.tab_row(), before), 0,
                                 f"pixels of the tab row changed after a click on the {name}")
        wait_until(lambda: d.clipboard() == "R173846209358", timeout=5, what="the purse on the clipboard")
        wait_until(lambda: confirmed(app), timeout=3, what="the confirmation beside the purse")
        # The list still has the keys: its type-ahead shows the IHF Amp page.
        app.key("i")
        wait_until(lambda: self.tab_row() != before, timeout=3, what="the list to show another page")
        wait_until(lambda: not confirmed(app), timeout=3, what="the About page to go")

    def test_clicks_on_a_page_that_takes_no_input_leave_the_focus_in_the_list(self):
        app = self.app
        app.click(*app.list_entry(2))  # EMIF10-1K010F2
        time.sleep(0.2)
        before = self.tab_row()
        for name, point in [("text", MEMO11), ("page", DISABLED_BACKGROUND)]:
            with self.subTest(name):
                app.click(*point)
                self.assertEqual(differing(self.tab_row(), before), 0,
                                 f"pixels of the tab row changed after a click on the {name}")
        # Down goes to the list, which shows the next entry's page.
        app.key("Down")
        wait_until(lambda: self.tab_row() != before, timeout=3, what="the list to show the next page")


class AboutByKeyboard(BrowserRecordingTest):
    def setUp(self):
        super().setUp()
        # Keep the pointer away: no hint over the captions.
        self.desktop.xdotool("mousemove", 1000, 700)

    def wait_opened(self, count, address):
        wait_until(lambda: len(self.opened()) == count, timeout=5, what=f"the opener to receive {address}")
        self.assertEqual(self.opened()[-1], address)

    def dots_above(self, left, top, width):
        """Dots of a focus rectangle on the row just above a caption's box."""
        shot = self.app.snapshot()
        return sum(shot.pixel(x, top - 1) == DOTS for x in range(left, left + width))

    def test_tab_reaches_each_caption_in_reading_order(self):
        app, d = self.app, self.desktop
        purrlo = (PAGE[0] + 48, PAGE[1] + 83, 28)
        self.assertEqual(self.dots_above(*purrlo), 0)
        app.key("Tab", "Tab")  # the row of tabs, then "Purrlo"
        wait_until(lambda: self.dots_above(*purrlo) >= 10, timeout=3, what="the focus rectangle round Purrlo")
        app.key("Return")
        self.wait_opened(1, "http://forum.example/forum/member.php?u=1")
        app.key("Tab", "space")  # the FAQ thread
        self.wait_opened(2, "http://forum.example/forum/showthread.php?t=1")
        self.assertEqual(self.dots_above(*purrlo), 0)
        app.key("Tab", "space")  # the rouble purse
        wait_until(lambda: d.clipboard() == "R173846209358", timeout=5, what="the rouble purse on the clipboard")
        wait_until(lambda: confirmed(app), timeout=3, what="the confirmation beside the purse")
        app.key("Tab", "Return")  # the dollar purse
        wait_until(lambda: d.clipboard() == "Z280734165982", timeout=5, what="the dollar purse on the clipboard")
        app.key("Tab", "Return")  # sms2wmr
        self.wait_opened(3, "http://sms2wmr.example/index/0-10")
        # On to the list, whose Down shows the first entry's page.
        app.key("Tab", "Down")
        wait_until(lambda: not confirmed(app), timeout=3, what="the list to show the first entry's page")
        self.assertEqual(self.opened(), ["http://forum.example/forum/member.php?u=1",
                                         "http://forum.example/forum/showthread.php?t=1",
                                         "http://sms2wmr.example/index/0-10"])

    def test_shift_tab_goes_the_other_way(self):
        app = self.app
        app.key("shift+Tab", "Return")  # from the list back to sms2wmr
        self.wait_opened(1, "http://sms2wmr.example/index/0-10")
        app.key("shift+Tab", "shift+Tab", "shift+Tab", "shift+Tab", "space")  # Purrlo
        self.wait_opened(2, "http://forum.example/forum/member.php?u=1")


class TextBlocksByKeyboard(E2ETest):
    """Each page kind: chosen in the list with the keyboard, then Tab from
    block to block (past the diagram, where the page has one)."""

    def blocks(self, position):
        page = catalogue_pages()[position]
        return [(name, text) for name, kind, text in page["elements"] if kind == "TextBlock"]

    def choose(self, position):
        self.app.key("Home", *["Down"] * position)
        time.sleep(0.3)

    def first_line(self, text):
        return text.split(" / ")[0].rstrip()

    def dotted_top(self, name):
        """Dots of a focus rectangle along a block's top row."""
        left, top, width = self.geometry[name]
        shot = self.app.snapshot()
        return sum(shot.pixel(PAGE[0] + left + x, PAGE[1] + top) == DOTS for x in range(width))

    def load_geometry(self, position):
        page = catalogue_pages()[position]
        self.geometry = {}
        with open(CATALOGUE, encoding="utf-8") as f:
            for row in csv.reader(f, delimiter="\t", quoting=csv.QUOTE_NONE):
                if row and row[0] == "element" and row[2] == page["name"]:
                    self.geometry[row[1]] = (int(row[4]), int(row[5]), int(row[6]))

    def select_and_copy_each(self, position, picture):
        app, d = self.app, self.desktop
        self.choose(position)
        app.key("Tab")  # the row of tabs
        if picture:
            app.key("Tab")  # the diagram
        for name, text in self.blocks(position):
            with self.subTest(name):
                for key in ("Tab", "Home", "shift+End", "ctrl+c"):
                    app.key(key)
                wait_until(lambda: d.clipboard().rstrip() == self.first_line(text), timeout=5,
                           what=f"the first line of {name} on the clipboard")

    def test_a_page_with_a_button(self):
        """TK65600B: Memo41 to Memo46, then the button."""
        self.select_and_copy_each(8, picture=False)

    def test_a_page_with_a_diagram(self):
        """EMIF07-LCD02F3: its diagram, then Memo47 to Memo50."""
        self.select_and_copy_each(9, picture=True)

    def test_a_page_that_takes_no_input(self):
        """EMIF10-1K010F2: the Tab key reaches its diagram and each block,
        which shows the focus by a dotted rectangle, but selects and copies
        nothing; the clipboard keeps what it had."""
        app, d = self.app, self.desktop
        self.load_geometry(2)
        d.set_clipboard("before")
        self.choose(2)
        app.key("Tab", "Tab")  # the row of tabs, the diagram
        for name, _ in self.blocks(2):
            with self.subTest(name):
                self.assertEqual(self.dotted_top(name), 0)
                app.key("Tab")
                wait_until(lambda: self.dotted_top(name) >= self.geometry[name][2] // 2 - 2, timeout=3,
                           what=f"the focus rectangle of {name}")
                for key in ("Home", "shift+End", "ctrl+c", "ctrl+a", "ctrl+c"):
                    app.key(key)
                self.assertEqual(d.clipboard(), "before")
