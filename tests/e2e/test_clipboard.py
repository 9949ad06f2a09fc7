"""The clipboard after the program ends: what it copied is still there to
paste, kept by the program's own keeper where no clipboard manager runs, by
the manager where one does; and nothing stays behind when nothing was
copied."""

import os
import signal
import subprocess
import time

from harness import App, Desktop, E2ETest, clipboard_keepers, end_group, wait_until

# The About page sits at 107,32 in the main window; GroupBox3 at 16,226 in it.
GROUP = (107 + 16, 32 + 226)
LABEL_WMR = (GROUP[0] + 9 + 30, GROUP[1] + 22 + 6)
LABEL_WMZ = (GROUP[0] + 9 + 30, GROUP[1] + 41 + 6)
# Memo42 on the TK65600B page (list entry 8).
MEMO42 = (107 + 3 + 30, 32 + 70 + 6)
MEMO42_START = "серебристо-стеклянный, 1.50x1.50 мм"


class ClipboardTest(E2ETest):
    def setUp(self):
        super().setUp()
        # Keepers left running by a failed case end with their display; this
        # ends them by their id first.
        self.addCleanup(self.end_keepers)

    def end_keepers(self):
        for pid in clipboard_keepers(self.desktop):
            try:
                os.kill(pid, signal.SIGTERM)
            except ProcessLookupError:
                pass

    def copy_purse(self, point, number):
        self.app.click(*point)
        wait_until(lambda: self.desktop.clipboard() == number, timeout=5, what=f"{number} on the clipboard")

    def close_program(self):
        self.app.key("alt+F4")
        self.assertEqual(self.app.wait_exit(), 0)


class KeptWithoutManager(ClipboardTest):
    """openbox alone: no clipboard manager."""

    def test_copied_purse_outlives_the_program_until_another_owner_takes_it(self):
        d = self.desktop
        self.assertEqual(d.selection_owner("CLIPBOARD_MANAGER"), 0)
        self.copy_purse(LABEL_WMR, "R173846209358")
        self.copy_purse(LABEL_WMZ, "Z280734165982")
        self.close_program()
        # The last number copied, in every form a paste asks for.
        self.assertEqual(d.clipboard(), "Z280734165982")
        self.assertEqual(d.clipboard_as("STRING"), b"Z280734165982")
        self.assertEqual(d.clipboard_as("UTF8_STRING"), b"Z280734165982")
        self.assertEqual(d.clipboard_as("text/plain;charset=utf-8"), b"Z280734165982")
        self.assertLessEqual({"TARGETS", "UTF8_STRING", "STRING"}, set(d.clipboard_targets()))
        self.assertIsNone(d.clipboard_as("image/png"))
        # One keeper, with no window on screen.
        keepers = clipboard_keepers(d)
        self.assertEqual(len(keepers), 1)
        self.assertEqual(d.run(["xdotool", "search", "--onlyvisible", "--name", "zelvanor"], check=False).stdout, "")
        # Another program takes the clipboard: the keeper ends.
        d.set_clipboard("taken over")
        wait_until(lambda: not clipboard_keepers(d), timeout=5, what="the keeper to end")
        self.assertEqual(d.clipboard(), "taken over")

    def test_text_copied_from_a_text_block_outlives_the_program(self):
        app, d = self.app, self.desktop
        app.click(*app.list_entry(8))
        app.click(*MEMO42)
        app.key("ctrl+a", "ctrl+c")
        copied = wait_until(lambda: (d.clipboard() or "").startswith(MEMO42_START) and d.clipboard(), timeout=5,
                            what="Memo42's text on the clipboard")
        self.close_program()
        self.assertEqual(d.clipboard(), copied)
        self.assertEqual(d.clipboard_as("UTF8_STRING"), copied.encode())
        # Cyrillic has no ISO 8859-1 form: not offered as STRING.
        self.assertNotIn("STRING", d.clipboard_targets())
        self.assertEqual(len(clipboard_keepers(d)), 1)

    def test_nothing_stays_when_nothing_was_copied(self):
        self.close_program()
        time.sleep(0.5)
        self.assertEqual(clipboard_keepers(self.desktop), [])
        self.assertIsNone(self.desktop.clipboard())

    def test_nothing_stays_when_another_program_took_the_clipboard(self):
        d = self.desktop
        self.copy_purse(LABEL_WMR, "R173846209358")
        d.set_clipboard("later")
        wait_until(lambda: d.clipboard() == "later", timeout=5, what="xclip to own the clipboard")
        self.close_program()
        time.sleep(0.5)
        self.assertEqual(clipboard_keepers(d), [])
        self.assertEqual(d.clipboard(), "later")

    def test_second_run_takes_the_clipboard_from_the_keeper(self):
        d = self.desktop
        self.copy_purse(LABEL_WMR, "R173846209358")
        self.close_program()
        first = clipboard_keepers(d)
        self.assertEqual(len(first), 1)
        # The program started again copies the other number: the first
        # keeper ends, and the second run's keeper serves the new number.
        self.app = App(d)
        self.addCleanup(self.app.close)
        self.copy_purse(LABEL_WMZ, "Z280734165982")
        wait_until(lambda: not set(first) & set(clipboard_keepers(d)), timeout=5, what="the first keeper to end")
        self.close_program()
        self.assertEqual(d.clipboard(), "Z280734165982")
        self.assertEqual(len(clipboard_keepers(d)), 1)


class KeptByManager(ClipboardTest):
    """Xfce's settings daemon is the clipboard manager: it takes the text as
    the program ends, and no keeper starts."""

    window_manager = "xfwm4"

    def setUp(self):
        self.manager = None
        super().setUp()

    def start_manager(self):
        d = self.desktop
        self.manager = subprocess.Popen(["xfsettingsd", "--disable-wm-check"], env=d.env(), stdin=subprocess.DEVNULL,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
        self.addCleanup(end_group, self.manager)
        wait_until(lambda: d.selection_owner("CLIPBOARD_MANAGER") != 0, timeout=20, what="xfsettingsd's clipboard manager")

    def test_manager_keeps_the_purse_and_no_keeper_starts(self):
        d = self.desktop
        self.start_manager()
        self.copy_purse(LABEL_WMR, "R173846209358")
        self.close_program()
        self.assertEqual(wait_until(lambda: d.clipboard(), timeout=5, what="the manager's clipboard"), "R173846209358")
        self.assertEqual(clipboard_keepers(d), [])
