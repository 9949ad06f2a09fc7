"""The main window's states: it cannot be maximised in any form, whatever
the window manager offers; the launcher's show command on the command line
(--maximized, --minimized, -iconic)."""

import subprocess
import time

import harness
from harness import App, Desktop, E2ETest, end_process, on_every_window_manager, wait_until

NORMAL_SIZE = (594, 373)
MWM_FUNC_MAXIMIZE = 0x10
SIZE_STATES = ("_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ", "_NET_WM_STATE_FULLSCREEN")


def size_states(desktop, window):
    state = desktop.prop(window, "_NET_WM_STATE")
    return [name for name in SIZE_STATES if name in state]


def wmctrl(desktop, window, *args):
    desktop.run(["wmctrl", "-i", "-r", str(window), *args])


@on_every_window_manager
class NoMaximise(E2ETest):
    """Every way a window manager offers to maximise the window, or to make
    it fill the screen, is undone, and undone again when tried twice."""

    def ways(self):
        d, main = self.desktop, self.app.main

        def states(*names):
            return lambda: wmctrl(d, main, "-b", "add," + ",".join(names))

        def title_bar(button, from_right=None, clicks=1):
            def click():
                x, y, w, _ = d.geometry(main)
                at = x + w - from_right if from_right else x + w // 2
                d.xdotool("mousemove", at, y - 10, "click", "--repeat", clicks, "--delay", 80, button)
            return click

        found = [("maximised", states("maximized_vert", "maximized_horz")),
                 ("maximised vertically", states("maximized_vert")),
                 ("maximised horizontally", states("maximized_horz")),
                 ("full screen", states("fullscreen"))]
        found.append(("title bar double-click", title_bar(1, clicks=2)))
        if self.window_manager == "openbox":
            # openbox keeps the maximise button (26 px left of the client
            # area's right edge): a left click maximises, a middle click
            # maximises vertically, a right click horizontally.
            found += [("maximise button", title_bar(1, 26)), ("maximise button, middle click", title_bar(2, 26)),
                      ("maximise button, right click", title_bar(3, 26))]
        return found

    def assert_normal(self, place):
        d, main = self.desktop, self.app.main
        try:
            wait_until(lambda: d.geometry(main) == place and not size_states(d, main), timeout=3,
                       what="the normal window")
        except AssertionError:
            seen = (d.geometry(main), size_states(d, main))
            # Put it back for the next case.
            wmctrl(d, main, "-b", "remove,maximized_vert,maximized_horz")
            wmctrl(d, main, "-b", "remove,fullscreen")
            wmctrl(d, main, "-e", "0,{},{},{},{}".format(*place))
            time.sleep(0.5)
            self.fail(f"still {seen}, not {place}")

    def test_every_maximise_is_undone(self):
        d, main = self.desktop, self.app.main
        place = d.geometry(main)
        self.assertEqual(place[2:], NORMAL_SIZE)
        for name, action in self.ways():
            for attempt in ("first", "second"):
                with self.subTest(way=name, attempt=attempt):
                    action()
                    time.sleep(0.3)
                    self.assert_normal(place)
        # Still resizable: the maximise is refused without a size limit.
        wmctrl(d, main, "-e", "0,-1,-1,700,450")
        wait_until(lambda: d.geometry(main)[2:] == (700, 450), timeout=3, what="the resized window")
        self.assertEqual(size_states(d, main), [])


@on_every_window_manager
class ShowCommand(E2ETest):
    """The launcher's show command: --maximized starts the window maximised,
    until the user restores it; --minimized (and -iconic) start the
    application minimised, and the window is first shown, normal, when the
    user restores it."""

    def setUp(self):
        if not harness.BINARY:
            self.skipTest("ZELVANOR_BINARY is not set")
        self.desktop = Desktop(wm=self.window_manager).__enter__()
        self.addCleanup(self.desktop.__exit__, None, None, None)

    def start(self, *args):
        """Starts the binary with args; returns the process."""
        proc = subprocess.Popen([harness.BINARY, *args], env=self.desktop.env(), stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE, text=True)
        self.addCleanup(end_process, proc)
        return proc

    def managed_main_window(self, proc):
        """The main window once the window manager manages it (it has a
        WM_STATE), mapped or not."""
        d = self.desktop

        def find():
            if proc.poll() is not None:
                raise AssertionError(f"zelvanor exited early with {proc.returncode}: {proc.stderr.read()}")
            found = d.program_windows("ZelvanoR", visible=False)
            managed = [w for w in found if "window state" in d.prop(w, "WM_STATE")]
            return managed[0] if managed else None

        return wait_until(find, what="the main window")

    def motif_functions(self, window):
        values = self.desktop.prop(window, "_MOTIF_WM_HINTS").split("=")[1].split(",")
        return int(values[1], 16)

    def test_maximized_until_restored(self):
        d = self.desktop
        app = App(d, args=["--maximized"])
        self.addCleanup(app.close)
        main = app.main
        wait_until(lambda: len(size_states(d, main)) == 2, timeout=3, what="the maximised window")
        time.sleep(0.5)
        self.assertEqual(size_states(d, main), list(SIZE_STATES[:2]), "the launcher's maximise was undone")
        # Meanwhile the window offers the maximise function, so that the
        # window manager offers to restore it (_MOTIF_WM_HINTS functions).
        self.assertTrue(self.motif_functions(main) & MWM_FUNC_MAXIMIZE)
        self.assertGreater(d.geometry(main)[2], NORMAL_SIZE[0])
        self.assertGreater(d.geometry(main)[3], NORMAL_SIZE[1])
        self.assertEqual(d.active_window(), main)
        # The user restores it: from then on it cannot be maximised.
        wmctrl(d, main, "-b", "remove,maximized_vert,maximized_horz")
        wait_until(lambda: d.geometry(main)[2:] == NORMAL_SIZE, timeout=3, what="the restored window")
        place = d.geometry(main)
        wmctrl(d, main, "-b", "add,maximized_vert,maximized_horz")
        time.sleep(0.5)
        wait_until(lambda: d.geometry(main) == place and not size_states(d, main), timeout=3,
                   what="the maximise undone")
        self.assertFalse(self.motif_functions(main) & MWM_FUNC_MAXIMIZE)
        self.assertNotIn("ignoring", app.stderr())

    def check_minimized_until_restored(self, argument):
        d = self.desktop
        proc = self.start(argument)
        main = self.managed_main_window(proc)
        time.sleep(0.5)
        # Minimised (mutter keeps a minimised window mapped, out of sight).
        self.assertIn("Iconic", d.prop(main, "WM_STATE"))
        self.assertIn("_NET_WM_STATE_HIDDEN", d.prop(main, "_NET_WM_STATE"))
        if self.window_manager != "mutter":
            self.assertEqual(d.visible_windows("ZelvanoR"), [])
        self.assertNotEqual(d.active_window(), main)
        # The user restores it from the taskbar: shown normal, active.
        d.xdotool("windowactivate", "--sync", main)
        wait_until(lambda: d.visible_windows("ZelvanoR") == [main], timeout=3, what="the restored window")
        self.assertIn("Normal", d.prop(main, "WM_STATE"))
        self.assertEqual(d.geometry(main)[2:], NORMAL_SIZE)
        self.assertEqual(size_states(d, main), [])
        wait_until(lambda: d.active_window() == main, timeout=3, what="the active window")
        # The About page is painted: dark text of its version line.
        def painted():
            x, y = d.geometry(main)[:2]
            shot = d.snapshot()
            return any(sum(shot.pixel(x + 155 + dx, y + 54)) < 200 for dx in range(70))

        wait_until(painted, timeout=3, interval=0.2, what="the restored window's paint")
        end_process(proc)
        self.assertNotIn("ignoring", proc.stderr.read())

    def test_minimized_until_restored(self):
        self.check_minimized_until_restored("--minimized")

    def test_iconic_is_minimized(self):
        self.check_minimized_until_restored("-iconic")
