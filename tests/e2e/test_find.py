"""The find on the real binary: Ctrl+F in the main window, a model typed,
Return showing its chip's page with the model marked, Escape closing the
find; and `zelvanor --find` on the command line without a display, found,
not found and given bad text."""

import os
import shutil
import subprocess
import tempfile
import unittest

import harness
from harness import E2ETest, wait_until
from test_screenreader import ScreenReaderTest

# Pages sit at 107,32 in the main window; on the EMIF07-LCD02F3 page the
# phone list (Memo49, "Nokia 3110с, 6300") at 3,169, 121×19.
PAGE = (107, 32)
MEMO49 = (PAGE[0] + 3, PAGE[1] + 169, 121, 19)
HIGHLIGHT = (0x0A, 0x24, 0x6A)
WHITE = (0xFF, 0xFF, 0xFF)
EMIF07 = 9
# Where the find's field lies while open: over the list, below its caption.
FIELD = (0, 8 + 16, 97, 21)


def pixels(shot, rect):
    x0, y0, w, h = rect
    return [shot.pixel(x, y) for y in range(y0, y0 + h) for x in range(x0, x0 + w)]


class FindInTheWindow(E2ETest):
    def test_ctrl_f_model_return_marks_it_and_escape_closes(self):
        app = self.app
        list_before = pixels(app.snapshot(), FIELD)
        app.key("ctrl+f")
        # The field takes the list's place.
        wait_until(lambda: pixels(app.snapshot(), FIELD) != list_before, timeout=5, what="the find's field")
        app.type("6300")
        app.key("Return")
        # The chip's page, with "6300" (the block's right half) in the selection colours.
        marked = wait_until(lambda: pixels(app.snapshot(), MEMO49).count(HIGHLIGHT), timeout=5,
                            what="6300 marked on the EMIF07-LCD02F3 page")
        self.assertGreater(marked, 30)
        shot = app.snapshot()
        x0, y0, w, h = MEMO49
        self.assertNotIn(HIGHLIGHT, [shot.pixel(x, y) for y in range(y0, y0 + h) for x in range(x0, x0 + 60)],
                         "more than 6300 is marked")
        app.key("Escape")
        # The list is back with the chip selected; the mark is gone.
        wait_until(lambda: app.snapshot().pixel(*app.list_entry(EMIF07)) == HIGHLIGHT, timeout=5,
                   what="EMIF07-LCD02F3 selected in the list")
        self.assertNotIn(HIGHLIGHT, pixels(app.snapshot(), MEMO49))
        self.assertEqual(app.snapshot().pixel(FIELD[0] + 90, FIELD[1] + 5), WHITE)
        # The list has the keys again: its type-ahead shows the About page.
        app.key("a")
        wait_until(lambda: app.snapshot().pixel(*app.list_entry(10)) == HIGHLIGHT, timeout=5,
                   what="About selected by the list's type-ahead")

    def test_ctrl_f_from_the_tab_row_of_a_page_without_input(self):
        app = self.app
        app.click(*app.list_entry(0))
        app.key("Tab")
        app.key("ctrl+f")
        app.type("k700")
        app.key("Return")
        # EMIF10-COM01F2 (a page without input) with K700 marked in its phone list.
        wait_until(lambda: HIGHLIGHT in pixels(app.snapshot(), (PAGE[0] + 3, PAGE[1] + 128, 249, 79)), timeout=5,
                   what="K700 marked on the EMIF10-COM01F2 page")
        app.key("Escape")
        wait_until(lambda: app.snapshot().pixel(*app.list_entry(1)) != WHITE, timeout=5,
                   what="EMIF10-COM01F2 selected in the list")


class FindIsHeard(ScreenReaderTest):
    def told(self, start, what):
        """Waits for a notification that begins with start; returns its text."""
        return self.bus.hear(lambda e: e["type"] == "object:state-changed:showing" and e["detail1"] == 1
                             and e["role"] == "notification" and e["name"].startswith(start), what=what)["name"]

    def test_field_matches_and_result_are_told(self):
        """A screen reader hears the field take the focus, how many chips
        the text typed finds and the first, the match moved to, and the page
        shown."""
        self.bus.forget()
        self.app.key("ctrl+f")
        field = self.bus.hear(lambda e: e["type"] in ("focus:", "object:state-changed:focused")
                              and e.get("detail1", 1) == 1 and e["role"] == "text", what="the field focused")
        self.assertEqual(field["name"], "Найти")
        self.app.type("6300")
        self.told("Найдено: 5. EMIF07-LCD02F3: Применяется: Nokia 3110с, 6300", "the matches told")
        self.app.key("Down")
        self.told("EMIF03-SIM: Применяется: ", "the match moved to")
        self.app.key("Return")
        self.told("Показана страница EMIF03-SIM: Применяется: ", "the page shown")


    def test_the_focus_stays_in_the_field_until_escape(self):
        """The field is told as focused before anything else of it (a caret
        told first would have a screen reader take the focus there without
        a word). Moving through the matches and choosing one leave the focus
        in the field: no entry of the matches or of the chip list behind the
        find is told as focused, until Escape gives the focus back to the
        chip list, on the chosen chip."""
        self.bus.forget()
        self.app.key("ctrl+f")
        focus = self.bus.hear(lambda e: e["type"] == "focus:" and e["role"] == "text", what="the field focused")
        # Pages' texts built meanwhile move carets of their own; the field's
        # is the one that matters.
        before = self.bus.heard[:self.bus.heard.index(focus)]
        self.assertEqual([e for e in before if e["type"] == "object:text-caret-moved" and e["name"] == "Найти"], [])
        since = self.bus.heard.index(focus) + 1
        self.app.type("6300")
        self.told("Найдено: 5. EMIF07-LCD02F3", "the matches told")
        self.app.key("Down")
        self.told("EMIF03-SIM: ", "the match moved to")
        self.app.key("Return")
        self.told("Показана страница EMIF03-SIM: ", "the page shown")
        focused = [e for e in self.bus.heard[since:] if e["type"] == "focus:" or
                   (e["type"] == "object:state-changed:focused" and e.get("detail1") == 1)]
        self.assertLessEqual({(e.get("role"), e.get("name")) for e in focused}, {("text", "Найти")})
        self.bus.forget()
        self.app.key("Escape")
        entry = self.bus.hear(lambda e: e["type"] == "focus:" and e["role"] == "list item", what="the chip list's entry")
        self.assertEqual(entry["name"], "EMIF03-SIM")


class FindOnTheCommandLine(unittest.TestCase):
    def setUp(self):
        if not harness.BINARY or not os.path.exists(harness.BINARY):
            self.skipTest("ZELVANOR_BINARY is not set")
        runtime = tempfile.mkdtemp(prefix="zelvanor-e2e-")
        self.addCleanup(shutil.rmtree, runtime, True)
        # No display, no platform, no bus.
        self.env = {k: v for k, v in os.environ.items()
                    if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "DBUS_SESSION_BUS_ADDRESS")}
        self.env["XDG_RUNTIME_DIR"] = runtime

    def find(self, *words):
        args = [w if isinstance(w, bytes) else w.encode() for w in words]
        r = subprocess.run([harness.BINARY.encode(), b"--find", *args], env=self.env, capture_output=True,
                           timeout=30)
        return r.returncode, r.stdout.decode(), r.stderr.decode()

    def test_found_best_first_without_a_display(self):
        status, out, err = self.find("Nokia", "6300")
        self.assertEqual((status, err), (0, ""))
        lines = out.splitlines()
        self.assertEqual(lines[0], "EMIF07-LCD02F3\tПрименяется: Nokia 3110с, 6300")
        self.assertEqual([line.split("\t")[0] for line in lines],
                         ["EMIF07-LCD02F3", "EMIF03-SIM", "EMIF04-MMC02F2", "LP3928TLX-1828", "TK65600B-G"])
        self.assertIn("присутствует в каждом телефоне Nokia", lines[1])
        status, out, err = self.find("не видит симку")
        self.assertEqual((status, out.split("\t")[0], err), (0, "EMIF03-SIM", ""))

    def test_nothing_found_and_bad_text(self):
        for name, words, expected in [
                ("nothing found", ["утюг"], 1),
                ("another brand's model", ["Siemens", "6300"], 1),
                ("10,000 characters", ["ж" * 10000], 1),
                ("control characters only", [b"\x01\x1b\x07\x7f"], 2),
                ("a word between control characters", [b"\x1b\xd1\x83\x07"], 1),
                ("invalid UTF-8", [b"\xff\xfe\xc3"], 2),
                ("empty", [""], 2),
                ("nothing after --find", [], 2),
                ("blank", ["  \t"], 2)]:
            with self.subTest(name):
                status, out, err = self.find(*words)
                self.assertEqual((status, out), (expected, ""))
                self.assertEqual(err.count("\n"), 1, err)
                self.assertTrue(err.startswith("zelvanor: "), err)
                self.assertLess(len(err), 200)
                self.assertNotIn("\x1b", err)
