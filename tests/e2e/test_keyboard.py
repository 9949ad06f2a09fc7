"""The keyboard focus on the real binary: clicks on a page leave it where it
was, and no pixel of any page or of the viewer changed; the About page's
clickable captions are reached with Tab and Shift+Tab and worked with Space
and Enter, and every text block is reached with Tab: selected with Shift
and the arrow keys and copied with Ctrl+C where the mouse can select it,
only read on a page that takes no input."""

import csv
import os
import time

from harness import ARTIFACTS, BrowserRecordingTest, E2ETest, wait_until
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


def page_elements(page):
    """A page's elements, a group box's children included: name, kind and
    box (left, top, width, height) on the page."""
    placed = {}
    with open(CATALOGUE, encoding="utf-8") as f:
        for row in csv.reader(f, delimiter="\t", quoting=csv.QUOTE_NONE):
            if not row or row[0] != "element":
                continue
            name, parent, kind = row[1], row[2], row[3]
            left, top, width, height = (int(v) for v in row[4:8])
            if parent in placed:
                left, top = left + placed[parent][1][0], top + placed[parent][1][1]
            elif parent != page:
                continue
            placed[name] = (kind, (left, top, width, height))
    return [(name, kind, box) for name, (kind, box) in placed.items()]


# What a click runs something on: the links, the purses (a copy changes the
# confirmation beside them) and the viewer's button.
CLICK_HANDLERS = {"Label56", "Label59", "Label_wmr", "Label_wmz", "Label_sms2wmr", "Button1"}
# On the TK65600B page: Memo44 at 3,170, 476x18, a text box.
TK65600B = 8
MEMO44_TEXT = (PAGE[0] + 3 + 10, PAGE[1] + 170 + 6)


class MouseLeavesEveryPageAsItWas(E2ETest):
    """Each page chosen in the list with the mouse, then clicked on its
    background, every caption, picture and text block (and a group box
    inside), a selection dragged in a text box of TK65600B, and its list
    entry clicked again (the list takes the focus back from the text box):
    every pixel of the main window is as it was before the clicks, no
    focus rectangle, caret or selection left. The viewer's picture too."""

    def rest(self):
        """The pointer off both windows: no hover, no hint."""
        self.desktop.xdotool("mousemove", self.desktop.size[0] - 1, self.desktop.size[1] - 1)
        time.sleep(0.5)

    def window_rows(self, window):
        x, y, w, h = self.desktop.geometry(window)
        shot = self.desktop.snapshot()
        return [shot.data[((y + r) * shot.width + x) * 3:((y + r) * shot.width + x + w) * 3] for r in range(h)]

    def assert_unchanged(self, before, window, what):
        after = self.window_rows(window)
        differing = sum(a[i:i + 3] != b[i:i + 3] for a, b in zip(before, after) for i in range(0, len(a), 3))
        if differing:
            self.desktop.screenshot(os.path.join(ARTIFACTS, f"{self.id()}.{what}.png"))
        self.assertEqual(differing, 0, f"pixels changed by mouse use on {what}")

    def test_pages_and_viewer_after_mouse_use(self):
        app = self.app
        for position, page in enumerate(catalogue_pages()):
            with self.subTest(page["list"]):
                app.click(*app.list_entry(position))
                self.rest()
                before = self.window_rows(app.main)
                app.click(PAGE[0] + 470, PAGE[1] + 320)
                for name, kind, (left, top, width, height) in page_elements(page["name"]):
                    if name in CLICK_HANDLERS:
                        continue
                    # Inside a group box, away from what it holds.
                    x, y = (width - 10, height - 5) if kind == "GroupBox" else (min(width // 2, 20), min(height // 2, 6))
                    app.click(PAGE[0] + left + x, PAGE[1] + top + y)
                if position == TK65600B:
                    app.move(*MEMO44_TEXT)
                    self.desktop.xdotool("mousedown", 1)
                    app.move(MEMO44_TEXT[0] + 100, MEMO44_TEXT[1])
                    app.move(MEMO44_TEXT[0] + 200, MEMO44_TEXT[1] + 1)
                    self.desktop.xdotool("mouseup", 1)
                app.click(*app.list_entry(position))
                self.rest()
                self.assert_unchanged(before, app.main, page["list"])
        # The viewer, opened by its button on the TK65600B page.
        app.click(*app.list_entry(TK65600B))
        app.click(PAGE[0] + 288 + 20, PAGE[1] + 120 + 10)
        viewer = wait_until(lambda: (self.desktop.visible_windows("Просмотр") or [None])[0], timeout=10,
                            what="the viewer")
        self.rest()
        before = self.window_rows(viewer)
        x, y, w, h = self.desktop.geometry(viewer)
        for px, py in [(w // 2, h // 2), (10, 10), (w - 10, h - 10)]:
            self.desktop.xdotool("mousemove", x + px, y + py)
            self.desktop.xdotool("click", 1)
            time.sleep(0.15)
        self.rest()
        self.assert_unchanged(before, viewer, "the viewer")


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
