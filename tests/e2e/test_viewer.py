"""The diagram viewer on a real desktop: shown by the button on the TK65600B
page, hidden by every way of closing it, remembered between showings, kept
out of the taskbar and hidden with the minimised main window. Every window
fact is read back from the X server and the window manager."""

import re
import time

import os

from harness import ARTIFACTS, BINARY, App, Desktop, E2ETest, on_every_window_manager, wait_until

FACE = (0xD4, 0xD0, 0xC8)
TITLE = "Просмотр"
TK65600B = 8
# The button "Схема включения" at 288,120 (105x25) on the page, whose client
# area starts at 103+4, 8+24 in the main window.
BUTTON = (103 + 4 + 288 + 50, 8 + 24 + 120 + 12)


# Window managers that take minimise away from windows without a taskbar
# entry (no _NET_WM_ACTION_MINIMIZE, no button, requests ignored): the
# viewer cannot be minimised there.
NO_MINIMISE_WITHOUT_TASKBAR_ENTRY = {"mutter", "xfwm4"}
# Window managers whose Alt+Tab lists a window without a taskbar entry
# (kwin_x11 leaves out only what asks to skip its switcher). openbox lists
# such a window only when it is modal, mutter and xfwm4 never (by default).
ALT_TAB_LISTS_THE_VIEWER = {"kwin_x11"}
# The program's own key between the two windows.
SWITCH_KEY = "F6"


class ViewerHelpers:
    # --- reading the window manager ---------------------------------------

    def viewer_id(self):
        """The viewer's X window, shown or not."""
        found = self.desktop.program_windows(TITLE, visible=False)
        return found[0] if found else None

    def map_state(self, window):
        out = self.desktop.run(["xwininfo", "-id", str(window)]).stdout
        return re.search(r"Map State:\s+(\S+)", out).group(1)

    def wm_state(self, window):
        """ICCCM state: Normal, Iconic, or None when withdrawn (hidden): the
        property removed (openbox, kwin_x11, xfwm4) or set to Withdrawn (mutter)."""
        if not window:
            return None
        m = re.search(r"window state:\s+(\w+)", self.desktop.prop(window, "WM_STATE"))
        return m.group(1) if m and m.group(1) != "Withdrawn" else None

    def net_state(self, window):
        out = self.desktop.prop(window, "_NET_WM_STATE")
        return set(re.findall(r"_NET_WM_STATE_\w+", out))

    def stacking(self):
        """Managed windows, bottom to top."""
        out = self.desktop.run(["xprop", "-root", "_NET_CLIENT_LIST_STACKING"]).stdout
        return [int(w, 16) for w in re.findall(r"0x[0-9a-f]+", out)]

    def client_list(self):
        out = self.desktop.run(["xprop", "-root", "_NET_CLIENT_LIST"], check=False).stdout
        return [int(w, 16) for w in re.findall(r"0x[0-9a-f]+", out)]

    def above(self, upper, lower):
        order = self.stacking()
        return order.index(upper) > order.index(lower)

    def outer(self, window):
        """The frame's outer rectangle: x, y, width, height."""
        x, y, w, h = self.desktop.geometry(window)
        left, right, top, bottom = self.desktop.frame_extents(window)
        return (x - left, y - top, w + left + right, h + top + bottom)

    def facts(self, window):
        """What must survive a close and a new showing."""
        return (self.desktop.geometry(window), self.net_state(window) - {"_NET_WM_STATE_FOCUSED"},
                self.wm_state(window))

    # --- acting ------------------------------------------------------------

    def settle(self, seconds=0.4):
        time.sleep(seconds)

    def show_page_and_click_button(self):
        app, d = self.app, self.desktop
        # The first click goes to an active main window: a window manager
        # still busy with the new window (kwin_x11 on a loaded machine) may
        # take a click on an inactive one for itself.
        if d.active_window() != app.main:
            d.xdotool("windowactivate", "--sync", app.main)
            wait_until(lambda: d.active_window() == app.main, what="the main window active")
        app.click(*app.list_entry(TK65600B))
        self.settle(0.2)
        app.click(*BUTTON)
        self.settle()

    def click_main_window(self, viewer):
        """Clicks the main window's title bar where the viewer does not cover
        it (on openbox; other window managers' buttons lie there: the main
        window is activated as a taskbar does)."""
        d, app = self.desktop, self.app
        if self.window_manager != "openbox":
            d.xdotool("windowactivate", "--sync", app.main)
            wait_until(lambda: d.active_window() == app.main, what="the main window active")
            self.settle(0.2)
            return
        mx, my, mw, _ = d.geometry(app.main)
        spot = (mx + mw - 80, my - 8)
        vx, vy, vw, vh = self.outer(viewer)
        if self.wm_state(viewer) == "Normal":
            self.assertFalse(vx <= spot[0] < vx + vw and vy <= spot[1] < vy + vh, "spot covered by the viewer")
        d.xdotool("mousemove", *spot, "click", 1)
        wait_until(lambda: d.active_window() == app.main, what="the main window active")
        self.settle(0.2)

    def click_button(self):
        self.app.click(*BUTTON)
        self.settle()

    def open_viewer(self):
        self.show_page_and_click_button()
        viewer = wait_until(lambda: self.viewer_id() if self.wm_state(self.viewer_id() or 0) else None,
                            what="the viewer")
        wait_until(lambda: self.desktop.active_window() == viewer, what="the viewer active")
        return viewer

    def wmctrl(self, window, *args):
        self.desktop.run(["wmctrl", "-i", "-r", hex(window), *args])
        self.settle()

    def close_viewer(self, viewer, how="alt+F4"):
        d = self.desktop
        if how == "alt+F4":
            d.xdotool("windowactivate", "--sync", viewer)
            self.press_with_alt("F4")
        elif how == "menu":
            d.xdotool("windowactivate", "--sync", viewer)
            d.xdotool("key", "--clearmodifiers", "alt+space")
            self.settle(0.3)
            d.xdotool("key", "c")
        elif how == "button":
            # openbox's close button is the rightmost one of the title bar.
            x, y, w, _ = self.outer(viewer)
            d.xdotool("mousemove", x + w - 10, y + 10, "click", 1)
        elif how == "wm":
            d.run(["wmctrl", "-i", "-c", hex(viewer)])
        elif how == "Escape":
            d.xdotool("windowactivate", "--sync", viewer)
            d.xdotool("key", "--clearmodifiers", "Escape")
        wait_until(lambda: self.wm_state(viewer) is None, what=f"the viewer hidden ({how})")
        self.settle(0.2)

    def settled_facts(self, window, expected, timeout=3.0):
        """The window's facts once they equal the expected ones, or as they
        are when the time is up."""
        seen = [None]

        def settled():
            seen[0] = self.facts(window)
            return seen[0] == expected

        try:
            wait_until(settled, timeout=timeout, interval=0.1, what="the window's facts")
        except AssertionError:
            pass
        self.settle(0.3)
        return self.facts(window)

    def press_with_alt(self, key):
        """Alt held as a user holds it, around the key: some window managers
        (mutter, kwin_x11) miss a combination sent at once, and switchers act
        on the release of Alt."""
        d = self.desktop
        d.xdotool("keydown", "alt")
        self.settle(0.1)
        d.xdotool("key", key)
        self.settle(0.15)
        d.xdotool("keyup", "alt")

    def can_minimise(self, viewer):
        """Whether the window manager lets the viewer be minimised: all but
        those that take minimise away from windows without a taskbar entry."""
        offered = "_NET_WM_ACTION_MINIMIZE" in self.desktop.prop(viewer, "_NET_WM_ALLOWED_ACTIONS")
        self.assertEqual(offered, self.window_manager not in NO_MINIMISE_WITHOUT_TASKBAR_ENTRY)
        return offered

    def artifacts(self):
        os.makedirs(ARTIFACTS, exist_ok=True)
        return ARTIFACTS


class Viewer(ViewerHelpers, E2ETest):
    """The viewer's rules that need openbox's own title bar, menu and maximise."""

    def test_button_on_a_covered_viewer_changes_nothing(self):
        d, app = self.desktop, self.app
        viewer = self.open_viewer()
        self.click_main_window(viewer)
        self.assertTrue(self.above(app.main, viewer), "the main window covers the viewer")
        before = (self.stacking(), self.facts(viewer))
        self.click_button()
        self.assertEqual(d.active_window(), app.main)
        self.assertEqual((self.stacking(), self.facts(viewer)), before)

    def test_maximised_viewer_comes_back_maximised(self):
        d, app = self.desktop, self.app
        viewer = self.open_viewer()
        normal = d.geometry(viewer)
        self.wmctrl(viewer, "-b", "add,maximized_vert,maximized_horz")
        maximised = d.geometry(viewer)
        self.assertGreater(maximised[2], normal[2])
        self.assertLessEqual({"_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ"}, self.net_state(viewer))
        # The picture box stays at its size: bare background right and below.
        x, y, w, h = maximised
        shot = d.snapshot()
        d.screenshot(f"{self.artifacts()}/viewer-maximised.png")
        self.assertEqual(shot.pixel(x + 700, y + 100), FACE)
        self.assertEqual(shot.pixel(x + 100, y + 400), FACE)
        self.assertEqual(shot.pixel(x + w - 1, y + h - 1), FACE)

        self.close_viewer(viewer)
        self.assertEqual(d.active_window(), app.main)
        self.click_button()
        wait_until(lambda: self.wm_state(viewer) == "Normal", what="the viewer shown")
        self.assertLessEqual({"_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ",
                              "_NET_WM_STATE_SKIP_TASKBAR"}, self.net_state(viewer))
        self.assertEqual(d.geometry(viewer), maximised)
        self.assertEqual(d.active_window(), viewer)
        self.assertEqual(self.stacking()[-1], viewer)
        # Restoring it gives back the size it had before maximising.
        self.wmctrl(viewer, "-b", "remove,maximized_vert,maximized_horz")
        self.assertEqual(d.geometry(viewer), normal)

    def test_closing_the_main_window_with_the_viewer_visible_ends_the_program(self):
        d, app = self.desktop, self.app
        viewer = self.open_viewer()
        d.xdotool("windowactivate", "--sync", app.main)
        d.xdotool("key", "--clearmodifiers", "alt+F4")
        self.assertEqual(app.wait_exit(), 0)
        self.assertEqual(d.visible_windows(TITLE), [])
        self.assertEqual(d.visible_windows("ZelvanoR"), [])
        self.assertNotIn(viewer, self.client_list())
        self.assertEqual(self.client_list(), [])


@on_every_window_manager
class ViewerOnEveryWindowManager(ViewerHelpers, E2ETest):
    """The viewer's window rules as GNOME's, KDE's and Xfce's window
    managers apply them, and openbox."""

    def test_first_click_shows_the_viewer_at_its_place_in_front_and_active(self):
        d, app = self.desktop, self.app
        self.assertEqual(d.visible_windows(TITLE), [])
        viewer = self.open_viewer()
        self.assertEqual(self.map_state(viewer), "IsViewable")
        self.assertEqual(self.outer(viewer)[:2], (53, 173), "outer top-left corner")
        self.assertEqual(d.geometry(viewer)[2:], (642, 363), "client size")
        self.assertIn("user specified location: 53, 173", d.prop(viewer, "WM_NORMAL_HINTS"))
        self.assertEqual(d.active_window(), viewer)
        self.assertEqual(self.stacking()[-1], viewer, "in front")
        self.assertTrue(self.above(viewer, app.main))
        # Caption, icon, a normal sizeable window of its own.
        self.assertIn(f'"{TITLE}"', d.prop(viewer, "_NET_WM_NAME"))
        self.assertIn("Icon (", d.prop(viewer, "_NET_WM_ICON"))
        self.assertIn("_NET_WM_WINDOW_TYPE_NORMAL", d.prop(viewer, "_NET_WM_WINDOW_TYPE"))
        self.assertIn("not found", d.prop(viewer, "WM_TRANSIENT_FOR"))
        actions = d.prop(viewer, "_NET_WM_ALLOWED_ACTIONS")
        for action in ("RESIZE", "MAXIMIZE_HORZ", "MAXIMIZE_VERT", "CLOSE"):
            self.assertIn(f"_NET_WM_ACTION_{action}", actions)
        self.can_minimise(viewer)
        self.assertEqual(self.net_state(viewer) & {"_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_HIDDEN"}, set())
        # No taskbar or pager entry of its own; the main window keeps its own.
        self.assertLessEqual({"_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"}, self.net_state(viewer))
        self.assertNotIn("_NET_WM_STATE_SKIP_TASKBAR", self.net_state(app.main))
        # The picture box ends one column before the right edge and two rows
        # before the bottom: the background shows there.
        x, y, w, h = d.geometry(viewer)
        shot = d.snapshot()
        d.screenshot(f"{self.artifacts()}/viewer-first-show.png")
        for px in range(0, w, 7):
            self.assertEqual(shot.pixel(x + px, y + h - 1), FACE, f"bottom row at {px}")
            self.assertEqual(shot.pixel(x + px, y + h - 2), FACE, f"second row from the bottom at {px}")
        for py in range(0, h, 7):
            self.assertEqual(shot.pixel(x + w - 1, y + py), FACE, f"right column at {py}")

    def test_moved_and_resized_viewer_comes_back_with_place_and_size(self):
        d, app = self.desktop, self.app
        viewer = self.open_viewer()
        d.xdotool("windowmove", "--sync", viewer, 300, 120)
        d.xdotool("windowsize", "--sync", viewer, 400, 250)
        self.settle()
        moved = d.geometry(viewer)
        outer = self.outer(viewer)
        self.assertNotEqual(outer[:2], (53, 173))
        self.assertEqual(moved[2:], (400, 250))
        # openbox's title bar and window menu are known; everywhere Alt+F4,
        # a close request as a taskbar sends it, and Escape.
        ways = ("alt+F4", "button", "menu", "wm", "Escape") if self.window_manager == "openbox" else (
            "alt+F4", "wm", "Escape")
        for how in ways:
            with self.subTest(close=how):
                self.close_viewer(viewer, how)
                self.assertEqual(d.active_window(), app.main, "the activation passes to the main window")
                self.assertEqual(d.visible_windows(TITLE), [])
                self.click_button()
                wait_until(lambda: self.wm_state(viewer) == "Normal", what="the viewer shown")
                self.assertEqual(d.geometry(viewer), moved)
                self.assertEqual(self.outer(viewer), outer)
                self.assertEqual(d.active_window(), viewer)
                self.assertEqual(self.stacking()[-1], viewer)
                self.assertIn("_NET_WM_STATE_SKIP_TASKBAR", self.net_state(viewer))

    def test_the_keyboard_gets_back_to_a_shown_viewer(self):
        d, app = self.desktop, self.app
        viewer = self.open_viewer()

        def switch(keys, to, what):
            if keys == "alt+Tab":
                self.press_with_alt("Tab")
            else:
                d.xdotool("key", "--clearmodifiers", keys)
            wait_until(lambda: d.active_window() == to, timeout=5, what=what)
            self.settle(0.2)

        # Alt+Tab reaches the main window everywhere.
        switch("alt+Tab", app.main, "the main window active by Alt+Tab")
        if self.window_manager in ALT_TAB_LISTS_THE_VIEWER:
            switch("alt+Tab", viewer, "the viewer active by Alt+Tab")
            switch("alt+Tab", app.main, "the main window active by Alt+Tab again")
        # The program's own key, on every desktop, both ways.
        switch(SWITCH_KEY, viewer, f"the viewer active by {SWITCH_KEY}")
        self.assertEqual(self.stacking()[-1], viewer, "in front")
        switch(SWITCH_KEY, app.main, f"the main window active by {SWITCH_KEY}")
        self.assertEqual(self.wm_state(viewer), "Normal")
        self.assertIn("_NET_WM_STATE_SKIP_TASKBAR", self.net_state(viewer))
        # Escape closes it; the key does not bring a hidden viewer back.
        switch(SWITCH_KEY, viewer, f"the viewer active by {SWITCH_KEY} once more")
        d.xdotool("key", "--clearmodifiers", "Escape")
        wait_until(lambda: self.wm_state(viewer) is None, what="the viewer hidden by Escape")
        wait_until(lambda: d.active_window() == app.main, what="the main window active after Escape")
        d.xdotool("key", "--clearmodifiers", SWITCH_KEY)
        self.settle()
        self.assertIsNone(self.wm_state(viewer))
        self.assertEqual(d.active_window(), app.main)

    def test_minimised_viewer_stays_minimised(self):
        d, app = self.desktop, self.app
        viewer = self.open_viewer()
        if not self.can_minimise(viewer):
            self.skipTest(f"{self.window_manager} does not minimise windows without a taskbar entry")
        d.xdotool("windowminimize", "--sync", viewer)
        wait_until(lambda: self.wm_state(viewer) == "Iconic", what="the viewer minimised")
        self.settle()
        # It minimises alone.
        self.assertEqual(self.wm_state(app.main), "Normal")
        self.assertEqual(self.map_state(app.main), "IsViewable")
        d.xdotool("windowactivate", "--sync", app.main)
        self.settle()
        before = (self.stacking(), self.facts(viewer))
        self.click_button()
        self.assertEqual(self.wm_state(viewer), "Iconic", "the button does not restore it")
        self.assertEqual(d.active_window(), app.main)
        self.assertEqual((self.stacking(), self.facts(viewer)), before)
        # Closed while minimised, it comes back minimised, not activated.
        self.close_viewer(viewer, "wm")
        self.click_button()
        wait_until(lambda: self.wm_state(viewer) == "Iconic", what="the viewer shown minimised")
        self.assertEqual(self.map_state(viewer), "IsUnMapped")
        self.assertIn("_NET_WM_STATE_SKIP_TASKBAR", self.net_state(viewer))
        self.assertEqual(d.active_window(), app.main)

    def test_minimising_the_main_window_takes_the_viewer_along(self):
        d, app = self.desktop, self.app
        viewer = self.open_viewer()
        cases = [("in front", None), ("behind", None), ("maximised", "maximise")]
        # Minimised by its own button where there is one, and everywhere by
        # a pager's request (xdotool), which xfwm4 obeys for a window
        # without a taskbar entry although it offers no button for it.
        cases.append(("minimised", "minimise") if self.can_minimise(viewer) else ("minimised by a request", "minimise"))
        for name, action in cases:
            with self.subTest(viewer=name):
                if name == "behind":
                    self.click_main_window(viewer)
                if action == "maximise":
                    d.xdotool("windowactivate", "--sync", viewer)
                    self.wmctrl(viewer, "-b", "add,maximized_vert,maximized_horz")
                if action == "minimise":
                    d.xdotool("windowminimize", "--sync", viewer)
                    deadline = time.monotonic() + 3
                    while self.wm_state(viewer) != "Iconic" and time.monotonic() < deadline:
                        self.settle(0.1)
                    if self.wm_state(viewer) != "Iconic":
                        self.assertNotEqual(name, "minimised", "the viewer minimised")
                        continue  # the request is not obeyed here (mutter)
                self.settle()
                before = self.facts(viewer)
                viewer_above = self.above(viewer, app.main)
                d.xdotool("windowminimize", "--sync", app.main)
                if action == "minimise":
                    # Off the screen already: it stays minimised.
                    wait_until(lambda: self.wm_state(app.main) == "Iconic", what="the main window minimised")
                    self.settle()
                    self.assertEqual(self.wm_state(viewer), "Iconic")
                else:
                    wait_until(lambda: self.wm_state(viewer) is None, what="the viewer hidden with the main window")
                self.assertEqual(self.wm_state(app.main), "Iconic")
                self.assertEqual(d.visible_windows(TITLE), [])
                d.xdotool("windowactivate", "--sync", app.main)
                wait_until(lambda: self.wm_state(viewer) is not None, what="the viewer back")
                # Settled within a moment (some window managers restack and
                # flag a window a little after they show it), then kept.
                self.assertEqual(self.settled_facts(viewer, before), before)
                self.assertEqual(d.active_window(), app.main)
                if action != "minimise":
                    self.assertEqual(self.above(viewer, app.main), viewer_above, "stacking order kept")
                # Back to a normal, active viewer for the next case.
                self.wmctrl(viewer, "-b", "remove,maximized_vert,maximized_horz")
                d.xdotool("windowactivate", "--sync", viewer)
                self.settle()



def outer_after_monitor_move(outer, source, target):
    """Where the viewer's outer rectangle lands on the target monitor: offset
    kept, then pulled left or up so that it ends on the monitor."""
    x = outer[0] - source[0] + target[0]
    y = outer[1] - source[1] + target[1]
    x -= max(0, x + outer[2] - (target[0] + target[2]))
    y -= max(0, y + outer[3] - (target[1] + target[3]))
    return (x, y, outer[2], outer[3])


class TwoMonitors(ViewerHelpers, E2ETest):
    """A desktop of two monitors side by side: 1024x768 and 800x600."""

    LEFT = (0, 0, 1024, 768)
    RIGHT = (1024, 0, 800, 600)

    def setUp(self):
        if not BINARY or not os.path.exists(BINARY):
            self.skipTest("ZELVANOR_BINARY is not set")
        self.desktop = Desktop(1824, 768).__enter__()
        self.addCleanup(self.desktop.__exit__, None, None, None)
        d = self.desktop
        d.run(["xrandr", "--setmonitor", "left", "1024/270x768/203+0+0", "screen"])
        d.run(["xrandr", "--setmonitor", "right", "800/211x600/158+1024+0", "none"])
        self.assertEqual(d.run(["xrandr", "--listmonitors"]).stdout.splitlines()[0], "Monitors: 2")
        self.app = App(self.desktop)
        self.addCleanup(self.app.close)

    def move_main(self, x, y):
        d, app = self.desktop, self.app
        d.xdotool("windowmove", "--sync", app.main, x, y)
        self.settle(0.3)
        app.origin = d.geometry(app.main)[:2]
        d.xdotool("windowactivate", "--sync", app.main)
        self.settle(0.2)

    def test_button_brings_the_hidden_viewer_to_the_main_windows_monitor(self):
        d, app = self.desktop, self.app
        self.assertLess(d.geometry(app.main)[0], 1024, "the main window starts on the left monitor")
        viewer = self.open_viewer()
        self.assertEqual(self.outer(viewer)[:2], (53, 173))
        # Placed low on the left monitor: on the smaller right one it would
        # pass both the right and the bottom edge.
        d.xdotool("windowmove", "--sync", viewer, 700, 500)
        self.settle()
        outer = self.outer(viewer)
        self.close_viewer(viewer)

        self.move_main(1100, 100)
        self.click_button()
        wait_until(lambda: self.wm_state(viewer) == "Normal", what="the viewer shown")
        expected = outer_after_monitor_move(outer, self.LEFT, self.RIGHT)
        self.assertEqual(self.outer(viewer), expected)
        self.assertNotEqual(expected[:2], (outer[0] + 1024, outer[1]), "the case pulls it in")
        d.screenshot(f"{self.artifacts()}/viewer-two-monitors.png")

        # A visible viewer stays where it is, even on another monitor.
        self.move_main(100, 100)
        self.click_button()
        self.assertEqual(self.outer(viewer), expected)
        self.assertEqual(d.active_window(), app.main)

        # Hidden again, it follows to the left monitor, offset kept.
        self.close_viewer(viewer)
        self.click_button()
        wait_until(lambda: self.wm_state(viewer) == "Normal", what="the viewer shown")
        self.assertEqual(self.outer(viewer), outer_after_monitor_move(expected, self.RIGHT, self.LEFT))

    def test_maximised_viewer_comes_back_maximised_on_the_main_windows_monitor(self):
        d, app = self.desktop, self.app
        viewer = self.open_viewer()
        normal = self.outer(viewer)
        self.wmctrl(viewer, "-b", "add,maximized_vert,maximized_horz")
        self.assertEqual(d.geometry(viewer)[2], 1024)
        self.close_viewer(viewer)
        self.move_main(1100, 100)
        self.click_button()
        wait_until(lambda: self.wm_state(viewer) == "Normal", what="the viewer shown")
        self.assertLessEqual({"_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ"}, self.net_state(viewer))
        x, y, w, h = self.outer(viewer)
        self.assertEqual((x, w), (1024, 800))
        self.assertLessEqual(y + h, 600)
        # Restored, it lies where the monitor rule put its normal place.
        self.wmctrl(viewer, "-b", "remove,maximized_vert,maximized_horz")
        self.assertEqual(self.outer(viewer), outer_after_monitor_move(normal, self.LEFT, self.RIGHT))
