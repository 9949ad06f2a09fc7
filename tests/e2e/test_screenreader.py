"""What a screen reader gets from the real binary, through AT-SPI: the
program on its own Xvfb + openbox with a session bus and the accessibility
bus (Debian at-spi2-core), read by a helper connected to that bus from
before the program starts, as a screen reader is (atspi_probe.py, under the
system's Python with python3-gi and gir1.2-atspi-2.0). A screen reader
speaks what it is told: a focus moving to an object, a notification
showing; it reads an object by its name, its role, its states and the
labels it is related to."""

import csv
import json
import os
import re
import subprocess
import tempfile
import threading
import time
import tty
import unittest

from harness import BINARY, App, Desktop, end_process, wait_until

HERE = os.path.dirname(os.path.abspath(__file__))
# The Python that Debian's AT-SPI bindings belong to.
SYSTEM_PYTHON = "/usr/bin/python3"
TK65600B = 8
ABOUT = 10
# The rouble purse "R173846209358" in GroupBox3 (16,226 on the About page,
# whose client area starts at 103+4, 8+24 in the main window).
PURSE = (103 + 4 + 16 + 9 + 30, 8 + 24 + 226 + 22 + 6)
# A text block on the TK65600B page: Memo44, 3,170 (476x18).
MEMO44 = (103 + 4 + 3 + 40, 8 + 24 + 170 + 8)
CATALOGUE = os.path.join(HERE, "..", "data", "catalogue.tsv")


def catalogue_pages():
    """The pages of the catalogue's independent listing, in list order:
    list text, and the elements as (name, kind, text), text blocks' lines
    joined by " / "."""
    pages = []
    with open(CATALOGUE, encoding="utf-8") as f:
        for row in csv.reader(f, delimiter="\t", quoting=csv.QUOTE_NONE):
            if not row or row[0].startswith("#"):
                continue
            if row[0] == "page":
                pages.append({"name": row[1], "list": row[3], "elements": []})
            elif row[0] == "element":
                pages[-1]["elements"].append((row[1], row[3], row[10] if len(row) > 10 else ""))
    return pages


def first_words(text, count=3):
    """The first words of a text block's first line that has any."""
    for line in text.split(" / "):
        if line.split():
            return " ".join(line.split()[:count])
    return ""


class AccessibilityBus:
    """A session bus with the accessibility bus on it, accessibility
    switched on, and the probe listening there."""

    def __init__(self, desktop):
        self.procs = []
        self.runtime = tempfile.mkdtemp(prefix="zelvanor-a11y-")
        try:
            self._start(desktop)
        except BaseException:
            self.close()
            raise

    def _start(self, desktop):
        bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                               stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        self.procs.append(bus)
        address = bus.stdout.readline().strip()
        if not address:
            raise RuntimeError("dbus-daemon did not start")
        self.env = {"DBUS_SESSION_BUS_ADDRESS": address, "XDG_RUNTIME_DIR": self.runtime,
                    "NO_AT_BRIDGE": None, "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": None}
        env = desktop.env(self.env)
        self.procs.append(subprocess.Popen(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"], env=env,
                                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        send = ["dbus-send", "--session", "--print-reply"]
        wait_until(lambda: "org.a11y.Bus" in subprocess.run(
            send + ["--dest=org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus.ListNames"],
            env=env, capture_output=True, text=True).stdout, what="the accessibility bus")
        # What a screen reader's start does: applications then expose
        # themselves on the accessibility bus.
        subprocess.run(send + ["--dest=org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties.Set",
                               "string:org.a11y.Status", "string:IsEnabled", "variant:boolean:true"],
                       env=env, check=True, capture_output=True)
        self.probe = subprocess.Popen([SYSTEM_PYTHON, os.path.join(HERE, "atspi_probe.py")], env=env,
                                      stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                      text=True)
        self.procs.append(self.probe)
        ready = self.probe.stdout.readline()
        if json.loads(ready or "null") != "ready":
            raise RuntimeError(f"the AT-SPI probe did not start: {self.probe.stderr.read()}")
        self.heard = []

    def ask(self, command):
        self.probe.stdin.write(command + "\n")
        self.probe.stdin.flush()
        return json.loads(self.probe.stdout.readline())

    def tree(self):
        return self.ask("tree zelvanor")

    def hear(self, predicate, timeout=15.0, what="a notice"):
        """Waits for a notice that satisfies predicate; returns it."""
        def find():
            self.heard.extend(self.ask("events"))
            return next((e for e in self.heard if predicate(e)), None)
        try:
            return wait_until(find, timeout=timeout, interval=0.2, what=what)
        except AssertionError as error:
            raise AssertionError(f"{error}; heard {self.heard}") from None

    def forget(self):
        self.ask("events")
        self.heard = []

    def close(self):
        for p in reversed(self.procs):
            end_process(p)


def nodes(tree, path=()):
    """Every object of a tree, with its path, depth first."""
    yield path, tree
    for i, child in enumerate(tree["children"]):
        yield from nodes(child, path + (i,))


def at(tree, path):
    for i in path:
        tree = tree["children"][i]
    return tree


class ScreenReaderTest(unittest.TestCase):
    locale = None

    def setUp(self):
        if not BINARY or not os.path.exists(BINARY):
            self.skipTest("ZELVANOR_BINARY is not set")
        self.desktop = Desktop().__enter__()
        self.addCleanup(self.desktop.__exit__, None, None, None)
        self.bus = AccessibilityBus(self.desktop)
        self.addCleanup(self.bus.close)
        env = dict(self.bus.env)
        if self.locale:
            env.update({"LANG": self.locale, "LC_ALL": None, "LC_MESSAGES": None, "LANGUAGE": None})
        self.app = App(self.desktop, env)
        self.addCleanup(self.app.close)
        wait_until(lambda: self.bus.tree(), what="the program on the accessibility bus")

    def frame(self, tree, title):
        found = [i for i, w in enumerate(tree["children"]) if w["role"] == "frame" and w["name"] == title]
        return found[0] if found else None


class TestScreenReader(ScreenReaderTest):
    def test_viewer_picture_is_read_when_the_viewer_opens(self):
        """Opening the viewer moves the focus to its picture, named by the
        circuit's description and showing: a screen reader reads it after
        the window's title."""
        self.bus.forget()
        self.app.press_viewer_button()
        focus = self.bus.hear(lambda e: e["type"] == "focus:" and e["role"] == "image",
                              what="the focus on the viewer's picture")
        self.assertIn("TK65600B", focus["name"])
        self.assertIn("три светодиода", focus["name"])
        tree = self.bus.tree()
        viewer = self.frame(tree, "Просмотр")
        self.assertIsNotNone(viewer)
        self.assertEqual(focus["path"][:1], [viewer])
        picture = at(tree, focus["path"])
        self.assertEqual(picture["name"], focus["name"])
        for state in ("showing", "visible", "focused"):
            self.assertIn(state, picture["states"])

    def test_copy_confirmation_is_spoken(self):
        """Copying a purse shows a notification with the confirmation,
        every time, not only a name change of the caption beside it."""
        self.app.click(*self.app.list_entry(ABOUT))
        for _ in range(2):
            # Apart by more than a double-click's time: its second click
            # would run nothing.
            time.sleep(1)
            self.bus.forget()
            self.app.click(*PURSE)
            notice = self.bus.hear(lambda e: e["type"] == "object:state-changed:showing" and e["detail1"] == 1
                                   and e["role"] == "notification", what="the copy notification")
            self.assertEqual(notice["name"], "скопировано в буфер")
        self.assertEqual(self.desktop.clipboard(), "R173846209358")

    def test_text_blocks_list_and_tabs_are_named_and_stated(self):
        """Every text block is named by its caption, which it is labelled by
        (the description blocks under a title have neither); the list has a
        name; the selected tab is selected, the tabs scrolled out of view
        are not showing, and no object is named in English."""
        tree = self.bus.tree()
        main = at(tree, [self.frame(tree, "ZelvanoR")])
        everything = list(nodes(main))
        texts = [(p, n) for p, n in everything if n["role"] == "text"]
        self.assertEqual(len(texts), 49)
        unnamed = [n for p, n in texts if not n["name"]]
        self.assertEqual(len(unnamed), 3)
        for path, text in texts:
            if not text["name"]:
                self.assertNotIn("labelled-by", text["relations"])
                continue
            labels = text["relations"].get("labelled-by", [])
            self.assertEqual(len(labels), 1, text["name"])
            label = at(tree, labels[0])
            self.assertEqual(label["role"], "label")
            self.assertEqual(label["name"], text["name"])
            # A caption on the block's own page or group box.
            self.assertEqual(labels[0][:-1], [self.frame(tree, "ZelvanoR"), *path[:-1]])
        self.assertIn("Симптомы неисправности:", {n["name"] for p, n in texts})

        lists = [n for p, n in everything if n["role"] == "list"]
        self.assertEqual([n["name"] for n in lists], ["Микросхемы"])

        rows = [n for p, n in everything if n["role"] == "page tab list"]
        self.assertEqual(len(rows), 1)
        tabs = rows[0]["children"]
        self.assertEqual([t["role"] for t in tabs], ["page tab"] * 11)
        self.assertEqual([t["name"] for t in tabs if "selected" in t["states"]], ["About"])
        showing = ["showing" in t["states"] for t in tabs]
        # About, the last tab, is active at start: the row is scrolled to
        # it, and the first tabs are out of view.
        self.assertFalse(showing[0])
        self.assertTrue(showing[-1])
        self.assertEqual(showing, sorted(showing))
        english = [n["name"] for p, n in everything if n["name"].startswith("Scroll")]
        self.assertEqual(english, [])

        # From the list's first entry the row scrolls back to the first tab.
        self.app.key("Home")
        wait_until(lambda: "showing" in [r for p, r in nodes(self.bus.tree()) if r["role"] == "page tab list"][0]
                   ["children"][0]["states"], timeout=10, what="the first tab in view")
        row = [r for p, r in nodes(self.bus.tree()) if r["role"] == "page tab list"][0]
        self.assertEqual([t["name"] for t in row["children"] if "selected" in t["states"]], ["EMIF03-SIM"])
        self.assertNotIn("showing", row["children"][-1]["states"])


class MenuLanguage:
    def context_menu(self):
        """The entries of a text block's context menu, by name (without
        their keys), as a screen reader hears them: a popup menu is no
        child of the application, its entries are told as they take the
        focus."""
        self.app.click(*self.app.list_entry(TK65600B))
        self.bus.forget()
        self.app.click(*MEMO44, button=3)
        self.bus.hear(lambda e: e["role"] == "popup menu" and e["detail1"] == 1, what="the context menu")
        names = []
        for _ in range(2):
            self.bus.heard = []
            self.app.key("Down")
            item = self.bus.hear(lambda e: e["type"] == "focus:" and e["role"] == "menu item", what="a menu entry")
            names.append(item["name"].split("\t")[0])
        return names


class TestRussianMenu(MenuLanguage, ScreenReaderTest):
    locale = "ru_RU.UTF-8"

    def test_context_menu_in_russian(self):
        """Qt's own words follow the user's locale."""
        self.assertEqual(self.context_menu(), ["Копировать", "Выделить всё"])


class TestEnglishMenu(MenuLanguage, ScreenReaderTest):
    locale = "C"

    def test_context_menu_in_english(self):
        self.assertEqual(self.context_menu(), ["Copy", "Select All"])


if __name__ == "__main__":
    unittest.main()


def copy_lines(master, path):
    """Copies what comes from a terminal's master side to a file until the
    other side is closed by all who hold it."""
    with open(path, "wb") as out:
        while True:
            try:
                data = os.read(master, 65536)
            except OSError:  # the other side is closed
                break
            if not data:
                break
            out.write(data)
            out.flush()
    os.close(master)


# What Orca logs whatever happens: from Orca 47 on, its caches are cleared
# every two seconds, and each clearing is a line of the log.
HOUSEKEEPING = re.compile(r"Clearing (local )?cache\.$|SCRIPT MANAGER: Active script is")


def quiet(log, seconds=2.0, limit=60.0):
    """Waits until Orca's log has had nothing but housekeeping for a few
    seconds: Orca may lag well behind on a busy machine."""
    end = time.monotonic() + limit
    read, since = 0, time.monotonic()
    while time.monotonic() < end:
        try:
            with open(log, "rb") as f:
                f.seek(read)
                chunk = f.read()
        except FileNotFoundError:
            chunk = b""
        whole = chunk[:chunk.rfind(b"\n") + 1]
        read += len(whole)
        lines = whole.decode("utf-8", "replace").splitlines()
        if any(line.strip() and not HOUSEKEEPING.search(line) for line in lines):
            since = time.monotonic()
        elif time.monotonic() - since > seconds:
            return
        time.sleep(0.2)


class OrcaTest(unittest.TestCase):
    """The program with Orca (Debian orca) running headless on the session's
    accessibility bus, logging every line it speaks. Steps are marked by
    time; what Orca speaks is read back per step once it has fallen quiet."""

    def setUp(self):
        if not BINARY or not os.path.exists(BINARY):
            self.skipTest("ZELVANOR_BINARY is not set")
        self.desktop = Desktop().__enter__()
        self.addCleanup(self.desktop.__exit__, None, None, None)
        self.bus = AccessibilityBus(self.desktop)
        self.addCleanup(self.bus.close)
        home = tempfile.mkdtemp(prefix="orca-home-")
        self.log = os.path.join(home, "orca.log")
        env = self.desktop.env({**self.bus.env, "HOME": home, "XDG_CONFIG_HOME": os.path.join(home, ".config"),
                                "XDG_DATA_HOME": os.path.join(home, ".local", "share")})
        # Orca writes its log through a buffer, unless the log is a
        # terminal: it gets one, copied line by line to the log file as Orca
        # writes it.
        master, terminal = os.openpty()
        tty.setraw(terminal)
        copier = threading.Thread(target=copy_lines, args=(master, self.log), daemon=True)
        copier.start()
        self.orca = subprocess.Popen(["orca", "--debug-file=" + os.ttyname(terminal)], env=env,
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        # Held open here until Orca has ended: a terminal whose other side
        # no one holds reads as closed.
        self.addCleanup(copier.join, 10)
        self.addCleanup(os.close, terminal)
        self.addCleanup(end_process, self.orca)
        wait_until(lambda: os.path.exists(self.log), timeout=60, what="Orca's log")
        quiet(self.log)
        self.app = App(self.desktop, dict(self.bus.env))
        self.addCleanup(self.app.close)
        # Orca says it is on once it has found a window to present.
        wait_until(lambda: "Screen reader on" in self.speech_text(), timeout=60, what="Orca to start")
        quiet(self.log)
        self.marks = []

    def speech(self):
        """(time stamp, text) of every line Orca spoke so far."""
        if not os.path.exists(self.log):
            return []
        lines = []
        with open(self.log, errors="replace") as f:
            for line in f:
                if "SPEECH OUTPUT:" in line:
                    text = line.split("SPEECH OUTPUT:", 1)[1].split("{'established'")[0].strip()
                    lines.append((line.split(" - ", 1)[0], text.strip("'\"")))
        return lines

    def speech_text(self):
        return " ".join(text for _, text in self.speech())

    def step(self, name, *keys):
        """Presses keys as one step and waits until Orca has said its say."""
        self.marks.append((time.strftime("%H:%M:%S", time.localtime()) + f".{int(time.time() % 1 * 1e6):06d}",
                           name))
        # Each key once Orca has followed the one before: it presents only
        # the last of focus changes that come faster than it speaks.
        for key in keys:
            self.app.key(key)
            time.sleep(0.3)
            quiet(self.log, seconds=0.8, limit=15)
        quiet(self.log)

    def spoken(self):
        """What Orca spoke in each step, by step name, in one string each
        (runs of white space made one space)."""
        said = {name: [] for _, name in self.marks}
        marks = list(self.marks)
        current = None
        for stamp, text in self.speech():
            while marks and marks[0][0] <= stamp:
                current = marks.pop(0)[1]
            if current:
                said[current].append(text)
        return {name: " ".join(" ".join(texts).split()) for name, texts in said.items()}


class TestOrcaReads(OrcaTest):
    def test_every_chip_page_is_read_by_keyboard(self):
        """Each chip page, chosen in the list with the keyboard: Tab goes to
        the tab row, then through every text block and picture of the page
        (and its button), each spoken as the focus comes to it: a text
        block with its caption and its first line, a picture with its
        description. One more Tab comes back to the list, which names its
        selected entry."""
        pages = catalogue_pages()[:10]
        for i, page in enumerate(pages):
            kinds = [kind for _, kind, _ in page["elements"]]
            stops = sum(kind in ("TextBlock", "Picture", "Button") for kind in kinds)
            self.assertLessEqual(1 + stops, 10)
            self.step(f"{page['list']}: chosen", "Home" if i == 0 else "Down")
            self.step(f"{page['list']}: read", *["Tab"] * (1 + stops))
            self.step(f"{page['list']}: back to the list", "Tab")
        said = self.spoken()
        for page in pages:
            with self.subTest(page["list"]):
                read = said[f"{page['list']}: read"]
                for name, kind, text in page["elements"]:
                    if kind == "TextBlock":
                        self.assertTrue(first_words(text), name)
                        self.assertIn(first_words(text), read, f"{name} of {page['list']}")
                pictures = sum(kind == "Picture" for _, kind, _ in page["elements"])
                self.assertEqual(read.count(" image"), pictures, read)
                self.assertIn(page["list"], said[f"{page['list']}: back to the list"])
        # Each text block with its caption.
        self.assertIn("Применяется: read only text", said["EMIF10-COM01F2: read"].replace("  ", " "))

    def test_about_page_is_read_line_by_line_as_the_focus_comes_into_it(self):
        """Tab from the tab row onto "Purrlo" reads the About page's lines in
        reading order, each a sentence of its own (none running into the
        next), the group box's caption between the FAQ line and the box's
        lines, and then the link."""
        self.step("About: chosen", "End")
        self.step("the tab row", "Tab")
        self.step("Purrlo", "Tab")
        # Orca 43 names the page's role ("About panel."), Orca 48 does not.
        said = self.spoken()["Purrlo"].replace("About panel. ", "About ")
        lines = ["ZelvanoR v1.0.0.", "About ", "© 2008.", "Tarvo aka Tarvonik - Программирование.",
                 "Purrlo - Подбор информации.", "По мотивам темы FAQ: СТЕКЛЯШКИ В ТЕЛЕФОНАХ NOKIA.",
                 "Спасибо можно говорить сюда:", "sms2wmr Пополнение Webmoney через смс.", "Purrlo link."]
        at = 0
        for line in lines:
            found = said.find(line, at)
            self.assertGreaterEqual(found, 0, f"{line!r} after {said[:at]!r} in {said!r}")
            at = found + len(line)
        # Each line once.
        self.assertEqual(said.count("Подбор информации"), 1, said)
        self.assertEqual(said.count("Спасибо можно говорить сюда"), 1, said)

    def test_find_speaks_its_field_each_match_and_the_page_shown(self):
        """Ctrl+F speaks the field; typing "6300" speaks how many chips are
        found and the first, each time what is found changes, once; Down
        speaks the match moved to and Return the page shown, while the
        focus stays in the field (no list is spoken); Escape speaks the chip
        list back, on the chosen chip. Opened again, the field is read with
        its whole text."""
        self.step("Ctrl+F", "ctrl+f")
        self.step("6300", *"6300")
        self.step("Down", "Down")
        self.step("Return", "Return")
        self.step("Escape", "Escape")
        self.step("Ctrl+F again", "ctrl+f")
        said = self.spoken()
        self.assertIn("Найти text", said["Ctrl+F"])
        found = "Найдено: 5. EMIF07-LCD02F3: Применяется: Nokia 3110с, 6300"
        self.assertEqual(said["6300"].count(found), 1, said["6300"])
        self.assertNotIn("notification.", said["6300"])
        for step, words in [("Down", "EMIF03-SIM: Применяется: на сегодняшний день"),
                            ("Return", "Показана страница EMIF03-SIM: Применяется:")]:
            with self.subTest(step):
                self.assertIn(words, said[step])
                self.assertEqual(said[step].count("EMIF03-SIM"), 1, said[step])
                self.assertNotIn("List with", said[step])
        # Orca 48 speaks it without the full stops.
        self.assertRegex(said["Escape"], r"Микросхемы\.? List with 11 items\.? EMIF03-SIM")
        self.assertIn("Найти text. 6300 selected", said["Ctrl+F again"])

    def test_purse_is_a_button_that_copies(self):
        """On the About page the purse number is spoken as a push button
        with what pressing it does; Space copies it and the confirmation is
        spoken. Shift+Tab back into the list names its selected entry."""
        self.step("About: chosen", "a")
        self.step("the tab row, Purrlo, the FAQ", "Tab", "Tab", "Tab")
        self.step("the rouble purse", "Tab")
        self.step("copied", "space")
        self.step("back to the list", "shift+Tab", "shift+Tab", "shift+Tab", "shift+Tab", "shift+Tab")
        self.assertEqual(self.desktop.clipboard(), "R173846209358")
        said = self.spoken()
        purse = said["the rouble purse"]
        self.assertIn("R173846209358", purse)
        # "push button" in Orca 43, "button" in Orca 48.
        self.assertRegex(purse, r"R173846209358 (push )?button")
        self.assertIn("copy", purse)
        self.assertIn("скопировано в буфер", said["copied"])
        self.assertIn("About", said["back to the list"].split("List with 11 items", 1)[-1])
