"""Both windows within reach on small and high-resolution screens: the main
window built at the largest scale that fits the screen, and the viewer
opened inside the screen, at 53,173 screen pixels wherever it fits there, and
closed by its own title-bar button. The scale comes alike from Xft.dpi,
QT_FONT_DPI and QT_SCALE_FACTOR, and pictures grow with their boxes."""

import os
import time

from harness import BINARY, App, Desktop, E2ETest, wait_until, window_managers
from test_viewer import TITLE, ViewerHelpers


BLACK = (0, 0, 0)
MAXIMISED = {"_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ"}


def ink_box(shot, left, top, right, bottom, colour=BLACK):
    """The bounding box (left, top, right, bottom) of one colour's pixels in
    a region of a snapshot, or None."""
    found = [(x, y) for y in range(top, bottom) for x in range(left, right) if shot.pixel(x, y) == colour]
    if not found:
        return None
    xs, ys = [x for x, _ in found], [y for _, y in found]
    return min(xs), min(ys), max(xs), max(ys)


def ink_gaps(shot, left, top, right, bottom, colour=BLACK):
    """The widths of the empty columns between runs of ink in a region."""
    columns = [any(shot.pixel(x, y) == colour for y in range(top, bottom)) for x in range(left, right)]
    gaps, gap, seen = [], 0, False
    for inked in columns:
        if inked:
            if seen and gap:
                gaps.append(gap)
            seen, gap = True, 0
        elif seen:
            gap += 1
    return gaps


class Screens(ViewerHelpers, E2ETest):

    def start(self, width, height, dpi=None, env=None, wm=True):
        if not BINARY or not os.path.exists(BINARY):
            self.skipTest("ZELVANOR_BINARY is not set")
        if wm is not True and wm not in window_managers():
            self.skipTest(f"{wm} not among ZELVANOR_E2E_WINDOW_MANAGERS")
        self.size = (width, height)
        self.desktop = Desktop(width, height, dpi=dpi, wm=wm).__enter__()
        self.addCleanup(self.desktop.__exit__, None, None, None)
        self.app = App(self.desktop, env)
        self.addCleanup(self.app.close)

    def setUp(self):
        # Each test starts its own screen.
        pass

    def open_viewer_by_keyboard(self):
        """The TK65600B page from the list, then Tab to the tab row and on to
        the button, and Space: works at any scale."""
        app = self.app
        self.desktop.xdotool("windowactivate", "--sync", app.main)
        app.press_viewer_button()
        viewer = wait_until(lambda: self.viewer_id() if self.wm_state(self.viewer_id() or 0) else None,
                            what="the viewer")
        self.settle()
        return viewer

    def assert_on_screen(self, rect, what):
        x, y, w, h = rect
        self.assertGreaterEqual(x, 0, what)
        self.assertGreaterEqual(y, 0, what)
        self.assertLessEqual(x + w, self.size[0], what)
        self.assertLessEqual(y + h, self.size[1], what)

    def close_by_title_bar_button(self, viewer):
        # openbox's close button is the rightmost one of the title bar; on a
        # screen narrower than the viewer, the screen's edge cuts the frame.
        x, y, w, _ = self.outer(viewer)
        right = min(x + w, self.size[0])
        self.desktop.xdotool("mousemove", right - 10, y + 10, "click", 1)
        wait_until(lambda: self.wm_state(viewer) is None, what="the viewer hidden by its close button")

    def test_150_percent_on_1366x768_enlarges_windows_and_pictures(self):
        self.start(1366, 768, dpi=144)
        d, app = self.desktop, self.app
        # Client 594x373 x 22/13.
        self.assertEqual(d.geometry(app.main)[2:], (1005, 631))
        self.assert_on_screen(self.outer(app.main), "the main window")
        # EMIF03-SIM: its picture (246x174, drawn 416x294) fills its box
        # (245x175 x 22/13, at 577,101 in the client) down to the box's last
        # two rows, where it was the page's grey beside a picture drawn at its
        # own size.
        d.xdotool("windowactivate", "--sync", app.main)
        app.key("Home")
        self.settle()
        shot = app.snapshot()
        self.assertGreaterEqual(min(shot.pixel(577 + 400, 101 + 280)), 250, "the picture's white, not the page")
        self.assertEqual(shot.pixel(577 + 400, 101 + 295), (212, 208, 200), "the box's empty bottom row")
        viewer = self.open_viewer_by_keyboard()
        self.assertEqual(d.geometry(viewer)[2:], (1086, 614))
        self.assert_on_screen(self.outer(viewer), "the viewer")
        d.screenshot(f"{self.artifacts()}/viewer-144-on-1366x768.png")
        self.close_by_title_bar_button(viewer)
        self.assertEqual(d.visible_windows(TITLE), [])

    def test_font_dpi_and_scale_factor_scale_as_the_desktop_does(self):
        # QT_FONT_DPI=144 is 150 % as Xft.dpi says it; QT_SCALE_FACTOR=1.5
        # too, drawn by the program's own rule (1005x631 screen pixels), not
        # by Qt at a device pixel ratio of 1.5 (891x560).
        for env in ({"QT_FONT_DPI": "144"}, {"QT_SCALE_FACTOR": "1.5"}):
            with self.subTest(env=env):
                self.start(1366, 768, env=env)
                self.assertEqual(self.desktop.geometry(self.app.main)[2:], (1005, 631))
                self.doCleanups()

    def test_150_percent_on_1024x600_builds_the_largest_window_that_fits(self):
        self.start(1024, 600, dpi=144)
        d, app = self.desktop, self.app
        # At 144 ppi the client would be 1005x631; the 120-ppi scale (x19/13)
        # is the largest that fits.
        self.assertEqual(d.geometry(app.main)[2:], (868, 545))
        self.assert_on_screen(self.outer(app.main), "the main window")
        viewer = self.open_viewer_by_keyboard()
        self.assertEqual(d.geometry(viewer)[2:], (938, 531))
        self.assert_on_screen(self.outer(viewer), "the viewer")
        self.assertEqual(self.outer(viewer)[0], 53, "moved up only")
        self.close_by_title_bar_button(viewer)
        self.assertEqual(d.visible_windows(TITLE), [])

    def test_125_percent_on_1024x600_opens_the_viewer_inside_the_screen(self):
        self.start(1024, 600, dpi=120)
        d, app = self.desktop, self.app
        self.assertEqual(d.geometry(app.main)[2:], (868, 545))
        viewer = self.open_viewer_by_keyboard()
        outer = self.outer(viewer)
        self.assert_on_screen(outer, "the viewer")
        d.screenshot(f"{self.artifacts()}/viewer-120-on-1024x600.png")
        self.close_by_title_bar_button(viewer)
        # Opened again (the button kept the focus), it comes back where it was.
        d.xdotool("windowactivate", "--sync", app.main)
        app.key("space")
        wait_until(lambda: self.wm_state(viewer) == "Normal", what="the viewer shown again")
        self.settle()
        self.assertEqual(self.outer(viewer), outer)

    def test_640x480_viewer_larger_than_the_screen_keeps_its_buttons_on_it(self):
        self.start(640, 480)
        d, app = self.desktop, self.app
        self.assertEqual(d.geometry(app.main)[2:], (594, 373))
        self.assert_on_screen(self.outer(app.main), "the main window")
        viewer = self.open_viewer_by_keyboard()
        x, y, w, h = self.outer(viewer)
        # Its frame (644 wide) is wider than the screen: at the left edge,
        # moved up until its bottom is on the screen.
        self.assertEqual((x, y + h), (0, 480))
        self.assertEqual(d.geometry(viewer)[2:], (642, 363))
        self.close_by_title_bar_button(viewer)

    def test_200_percent_place_is_not_doubled(self):
        self.start(1920, 1080, dpi=192)
        d = self.desktop
        viewer = self.open_viewer_by_keyboard()
        x, y, w, h = self.outer(viewer)
        # 53,173 screen pixels, though Qt addresses only even ones at a
        # device pixel ratio of 2; not 106,346.
        self.assertEqual((x, y), (53, 173))
        self.assert_on_screen((x, y, w, h), "the viewer")
        self.close_by_title_bar_button(viewer)

    def test_places_are_whole_screen_pixels_at_whole_factors(self):
        # Qt counts places in device-independent pixels, two or three screen
        # pixels each: the viewer's place is kept in screen pixels all the
        # same, odd ones included, when it first opens and when it comes back.
        for dpi, env, screen in ((192, None, (1920, 1080)), (None, {"QT_SCALE_FACTOR": "2"}, (1920, 1080)),
                                 (288, None, (2880, 1620))):
            with self.subTest(dpi=dpi, env=env):
                self.start(*screen, dpi=dpi, env=env)
                d = self.desktop
                viewer = self.open_viewer_by_keyboard()
                first = self.outer(viewer)
                self.assertEqual(first[:2], (53, 173))
                # Dragged by its title bar to x = 200.
                d.xdotool("mousemove", first[0] + 100, first[1] + 10, "mousedown", 1)
                for step in range(1, 8):
                    d.xdotool("mousemove", first[0] + 100 + (200 - first[0]) * step // 7, first[1] + 10 + 52 * step // 7)
                d.xdotool("mouseup", 1)
                self.settle()
                moved = self.outer(viewer)
                self.assertEqual(moved[0], 200)
                self.assertNotEqual(moved[:2], (53, 173))
                self.close_by_title_bar_button(viewer)
                d.xdotool("windowactivate", "--sync", self.app.main)
                self.app.key("space")
                wait_until(lambda: self.wm_state(viewer) == "Normal", what="the viewer shown again")
                self.settle()
                self.assertEqual(self.outer(viewer), moved)
                self.doCleanups()

    def test_tab_row_arrows_grow_with_the_window(self):
        # The two arrows at the tab row's right end: their glyphs are 8
        # pixels high at 96 ppi, and grow like everything else (x19/13 at
        # 125 %, x22/13 at 150 %, also when asked for by QT_SCALE_FACTOR).
        for dpi, env, factor in ((120, None, 19 / 13), (144, None, 22 / 13), (None, {"QT_SCALE_FACTOR": "1.5"}, 22 / 13)):
            with self.subTest(dpi=dpi, env=env):
                self.start(1366, 768, dpi=dpi, env=env)
                width = self.desktop.geometry(self.app.main)[2]
                # The row lies 8 pixels (scaled) below the client's top, 22 high.
                top, bottom = round(8 * factor), round(30 * factor)
                arrow = ink_box(self.app.snapshot(), width - round(40 * factor), top, width, bottom)
                self.assertIsNotNone(arrow, "no left arrow glyph at the row's right end")
                height = arrow[3] - arrow[1] + 1
                self.assertLessEqual(abs(height - 8 * factor), 0.2 * 8 * factor, f"glyph {height} pixels high")
                self.doCleanups()

    def test_200_percent_too_large_for_the_screen_is_built_at_screen_pixels(self):
        # The doubled window (1188x746 and its frame) does not fit 1280x720:
        # both windows are built at the screen's own pixels by the program's
        # rule, at the largest scale that fits (18-pixel text, x23/13), not
        # drawn by Qt at a device pixel ratio of 2 at a fraction of the size.
        for dpi, env in ((192, None), (None, {"QT_SCALE_FACTOR": "2"})):
            with self.subTest(dpi=dpi, env=env):
                self.start(1280, 720, dpi=dpi, env=env)
                d, app = self.desktop, self.app
                self.assertEqual(d.geometry(app.main)[2:], (1051, 660))
                self.assert_on_screen(self.outer(app.main), "the main window")
                shot = app.snapshot()
                # The list (0,8 97x363, x23/13) with its 2-pixel edge; its
                # entries on a pitch of 23 pixels.
                inner_right = round(97 * 23 / 13) - 2
                first_top = round(8 * 23 / 13) + 2
                for index, name in ((1, "EMIF10-COM01F2"), (5, "EMIF04-MMC02F2"), (7, "IHF Amp"), (10, "About")):
                    top = first_top + 23 * index
                    box = ink_box(shot, 2, top, inner_right, top + 23)
                    self.assertIsNotNone(box, name)
                    # Whole: its last letter ends clear of the list's edge.
                    self.assertLess(box[2], inner_right - 4, f"{name} runs into the list's edge")
                    # Evenly spaced: the gaps between its letters (a word
                    # space aside) differ by at most two pixels.
                    gaps = [g for g in ink_gaps(shot, 2, top, inner_right, top + 23) if g < 6]
                    self.assertLessEqual(max(gaps) - min(gaps), 2, f"{name}: gaps {gaps}")
                viewer = self.open_viewer_by_keyboard()
                self.assertEqual(d.geometry(viewer)[2:], (round(642 * 23 / 13), round(363 * 23 / 13)))
                self.assert_on_screen(self.outer(viewer), "the viewer")
                self.doCleanups()

    # --- the window managers of the big desktops on small screens ---------

    def assert_whole_and_normal(self, window, client, what):
        """Shown at its built client size, not maximised, its frame on the
        screen."""
        self.assertEqual(self.net_state(window) & MAXIMISED, set(), f"{what} maximised")
        self.assertEqual(self.desktop.geometry(window)[2:], client, what)
        self.assert_on_screen(self.outer(window), what)

    def test_200_percent_on_1280x720_fits_each_window_managers_frame(self):
        # The doubled window does not fit: both windows are built at the
        # screen's pixels, at the largest scale at which they fit in the
        # frame the window manager really draws. kwin_x11's Breeze title
        # bar is 73 pixels high at 200 %, so 660 + 73 is too tall: x22/13
        # there (1005x631), where the 40-pixel allowance gave x23/13, which
        # kwin_x11 shrank to 1051x407 and marked maximised.
        for wm, client in (("openbox", (1051, 660)), ("mutter", (1051, 660)), ("xfwm4", (1051, 660)),
                           ("kwin_x11", (1005, 631))):
            if wm not in window_managers():
                continue
            with self.subTest(wm=wm):
                self.start(1280, 720, dpi=192, wm=wm)
                self.settle(1.0)
                self.assert_whole_and_normal(self.app.main, client, "the main window")
                self.doCleanups()

    def test_viewer_nearly_as_large_as_the_screen_opens_normal_on_mutter(self):
        # mutter maximises a new window that covers most of the work area;
        # the viewer opens normal all the same, at its size, at 53 and
        # pulled up into the work area.
        for dpi, env, screen, client in ((192, None, (1280, 720), (1136, 642)),
                                         (None, {"QT_SCALE_FACTOR": "2"}, (1366, 768), (1235, 698))):
            with self.subTest(dpi=dpi, env=env):
                self.start(*screen, dpi=dpi, env=env, wm="mutter")
                viewer = self.open_viewer_by_keyboard()
                self.settle(1.0)
                self.assert_whole_and_normal(viewer, client, "the viewer")
                x, y, _, h = self.outer(viewer)
                self.assertEqual((x, y + h), (53, screen[1]), "pulled up into the work area only")
                self.doCleanups()

    def test_150_percent_on_1024x768_builds_both_windows_to_fit(self):
        # The main window would fit at 144 ppi (1005x631), the viewer would
        # not (1086 wide): both are built at x20/13, the largest scale at
        # which both fit, and each opens whole on the screen.
        self.start(1024, 768, dpi=144)
        self.assert_whole_and_normal(self.app.main, (914, 574), "the main window")
        viewer = self.open_viewer_by_keyboard()
        self.assert_whole_and_normal(viewer, (988, 558), "the viewer")
        x, _, w, _ = self.outer(viewer)
        self.assertEqual(x + w, 1024, "moved left just as far as needed")
        self.close_by_title_bar_button(viewer)

    def test_window_too_tall_for_kwins_frame_keeps_its_size_when_its_maximise_is_given_back(self):
        # Even the 96-ppi window (594x373) is too tall for 420 pixels in
        # kwin_x11's 73-pixel title bar: kwin_x11 maximises it vertically as
        # it takes it in, and restores a size of its own when the program
        # gives the maximise back (207 pixels high). The window is made as
        # tall as its content again, as far as kwin_x11 lets it: the work
        # area's height.
        self.start(800, 420, dpi=192, wm="kwin_x11")
        d, app = self.desktop, self.app
        wait_until(lambda: not (self.net_state(app.main) & MAXIMISED), what="the maximise given back")
        self.settle(1.0)
        self.assertEqual(d.geometry(app.main)[2:], (594, 420 - 73))
        self.assertEqual(self.outer(app.main)[1], 0)

