"""The clipboard after the program ends: what it copied is still there to
paste, kept by the program's own keeper where no clipboard manager runs, by
the manager where one does; and nothing stays behind when nothing was
copied."""

import os
import select
import signal
import socket
import struct
import subprocess
import time
import unittest

import harness
from harness import App, Desktop, E2ETest, clipboard_keepers, end_group, end_process, wait_until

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


class KeeperTakesOnlyText(unittest.TestCase):
    """The keeper started by hand, as the program starts it: it keeps only
    valid text handed through a socket, takes the clipboard only from the
    window named or where nobody owns it, and is an ordinary argument when
    typed at a prompt."""

    def setUp(self):
        if not harness.BINARY or not os.path.exists(harness.BINARY):
            self.skipTest("ZELVANOR_BINARY is not set")
        self.desktop = Desktop().__enter__()
        self.addCleanup(self.desktop.__exit__, None, None, None)

    def keeper(self, handed):
        """Starts a keeper, hands it the bytes and shuts the socket's
        sending side; returns the process and whether it said it owns the
        clipboard."""
        ours, theirs = socket.socketpair()
        proc = subprocess.Popen([harness.BINARY, "--keep-clipboard"], stdin=theirs, stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL, env=self.desktop.env())
        self.addCleanup(end_process, proc)
        theirs.close()
        with ours:
            try:
                ours.sendall(handed)
                ours.shutdown(socket.SHUT_WR)
            except OSError:  # it stopped reading: too much
                pass
            ready, _, _ = select.select([ours], [], [], 10)
            return proc, bool(ready) and ours.recv(1) == b"\x01"

    def test_refuses_what_is_not_text_for_it(self):
        d = self.desktop
        d.set_clipboard("held before")
        wait_until(lambda: d.clipboard() == "held before", what="xclip to own the clipboard")
        nobody = struct.pack("=I", 0)
        owner = struct.pack("=I", d.selection_owner("CLIPBOARD"))
        cases = [
            ("nothing", b""),
            ("no text", nobody),
            ("a short owner", b"\x01\x02"),
            ("not UTF-8", nobody + b"R17\xff\xfe"),
            ("a NUL byte", nobody + b"R17\x003846"),
            ("more than 64 KiB", nobody + b"R" * (64 * 1024 + 1)),
            ("another program owns the clipboard", nobody + b"R173846209358"),
        ]
        for name, handed in cases:
            with self.subTest(name):
                proc, owns = self.keeper(handed)
                self.assertFalse(owns)
                self.assertEqual(proc.wait(10), 1)
                self.assertEqual(d.clipboard(), "held before")
        # Named as the owner, it takes the clipboard from that window, and
        # ends with status 0 once another program takes it back.
        proc, owns = self.keeper(owner + "Z280734165982 é".encode())
        self.assertTrue(owns)
        self.assertEqual(d.clipboard(), "Z280734165982 é")
        self.assertEqual(d.clipboard_as("STRING"), "Z280734165982 é".encode("latin-1"))
        self.assertIsNone(proc.poll())
        d.set_clipboard("taken back")
        self.assertEqual(proc.wait(10), 0)

    def test_typed_by_hand_it_is_an_argument_like_any_other(self):
        app = App(self.desktop, args=["--keep-clipboard"])
        self.addCleanup(app.close)
        self.assertIn("zelvanor: ignoring argument '--keep-clipboard'", app.stderr())
